// The server's decisions before it serves anything: which paths exist,
// which upgrades are ours, and what the command line means.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "web/http_checks.h"
#include "web/web_options.h"
#include "web/web_page.h"

namespace zentrivo {
namespace {

TEST(RouteTest, OnlyThePageAndTheSessionExist) {
  struct Case {
    const char* target;
    Route route;
  };
  const Case cases[] = {
      {"/", Route::TutorPage},          {"/?lang=en", Route::TutorPage},
      {"/session", Route::Session},     {"/session?x", Route::Session},
      {"", Route::Unknown},             {"/index.html", Route::Unknown},
      {"/sverbs.dat", Route::Unknown},  {"/../sverbs.dat", Route::Unknown},
      {"//", Route::Unknown},          {"/session/", Route::Unknown},
      {"/Session", Route::Unknown},     {"http://host/", Route::Unknown},
      {"/%2e%2e/etc/passwd", Route::Unknown},
  };
  for (const Case& c : cases) EXPECT_EQ(RouteFor(c.target), c.route) << c.target;
}

TEST(OriginTest, OnlyThePagesOwnHostMayOpenASession) {
  struct Case {
    const char* origin;
    const char* host;
    bool matches;
  };
  const Case cases[] = {
      {"http://127.0.0.1:8025", "127.0.0.1:8025", true},
      {"https://lab.example:443", "lab.example:443", true},
      {"http://LAB.example:8025", "lab.EXAMPLE:8025", true},
      {"http://127.0.0.1:8026", "127.0.0.1:8025", false},
      {"http://evil.example", "127.0.0.1:8025", false},
      {"http://127.0.0.1:8025.evil.example", "127.0.0.1:8025", false},
      {"null", "127.0.0.1:8025", false},
      {"", "127.0.0.1:8025", false},
      {"http://", "", false},
      {"ftp://127.0.0.1:8025", "127.0.0.1:8025", false},
      {"http://127.0.0.1:8025/", "127.0.0.1:8025", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OriginMatchesHost(c.origin, c.host), c.matches) << c.origin << " for " << c.host;
  }
}

TEST(WebOptionsTest, DefaultsServeThisMachineOnly) {
  WebOptions options;
  std::string error;
  ASSERT_TRUE(ParseWebOptions({}, options, error));
  EXPECT_EQ(options.address, "127.0.0.1");
  EXPECT_EQ(options.port, DefaultListenPort);
  EXPECT_EQ(options.maxSessions, 100);
  EXPECT_EQ(options.idleTime, std::chrono::minutes(30));
}

TEST(WebOptionsTest, ReadsEveryOption) {
  WebOptions options;
  std::string error;
  ASSERT_TRUE(ParseWebOptions({"--listen", "[::1]:9000", "--lists", "/srv/verbs", "--max-sessions", "30",
                               "--idle-minutes", "0.5"},
                              options, error))
      << error;
  EXPECT_EQ(options.address, "::1");
  EXPECT_EQ(options.port, 9000);
  EXPECT_EQ(options.listsFolder, "/srv/verbs");
  EXPECT_EQ(options.maxSessions, 30);
  EXPECT_EQ(options.idleTime, std::chrono::seconds(30));
}

TEST(WebOptionsTest, RefusesWhatItCannotUse) {
  const std::vector<std::vector<std::string>> cases = {
      {"--listen", "localhost:8025"},  // names are not resolved
      {"--listen", "127.0.0.1"},      {"--listen", "127.0.0.1:65536"}, {"--listen", "127.0.0.1:-1"},
      {"--listen", "::1:8025"},       {"--listen", "[127.0.0.1]:80"},  {"--listen", "1.2.3.4:80x"},
      {"--max-sessions", "0"},        {"--max-sessions", "ten"},       {"--idle-minutes", "0"},
      {"--idle-minutes", "-1"},       {"--idle-minutes", "nan"},       {"--idle-minutes", "inf"},
      {"--lists", ""},                {"--lists"},                     {"--port", "80"},
      {"stray"},
  };
  for (const auto& arguments : cases) {
    WebOptions options;
    std::string error;
    EXPECT_FALSE(ParseWebOptions(arguments, options, error)) << arguments[0] << " " << arguments.back();
    EXPECT_FALSE(error.empty());
  }
}

// The page's tables come from the terminal's: blue is PC 1 but terminal 4.
TEST(TutorPageTest, TakesItsTablesFromTheTerminalBackend) {
  const std::string page = BuildTutorPage();
  EXPECT_EQ(page.find("/*GLYPHS*/"), std::string::npos);
  EXPECT_EQ(page.find("/*PALETTE*/"), std::string::npos);
  EXPECT_NE(page.find(R"(const Palette = ["#000000","#0000aa","#00aa00","#00aaaa","#aa0000")"), std::string::npos);
  EXPECT_NE(page.find(R"("\u2554")"), std::string::npos) << "byte 201, the frame's corner";
  EXPECT_NE(page.find(R"("\u0022")"), std::string::npos) << "quotes escaped";
  EXPECT_EQ(page.find("http://"), std::string::npos) << "nothing from another host";
  EXPECT_EQ(page.find("https://"), std::string::npos) << "nothing from another host";
}

}  // namespace
}  // namespace zentrivo
