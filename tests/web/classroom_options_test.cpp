// The classroom's part of zentrivo-web's command line.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "web/web_options.h"

namespace zentrivo {
namespace {

// An empty argument list is a good command line, so these are the values a server runs with when
// nothing is asked for.
TEST(ClassroomOptionsTest, DefaultsToARandomTokenFourTeachersAndNamedTabs) {
  WebOptions options;
  std::string error;
  ASSERT_TRUE(ParseWebOptions({}, options, error));
  EXPECT_EQ(options.teacherTokenFile, "");
  EXPECT_EQ(options.maxTeachers, 4);
  EXPECT_FALSE(options.anonymous);
  EXPECT_EQ(options.store, "");
  EXPECT_EQ(options.serverName, "");
}

TEST(ClassroomOptionsTest, ReadsEachOption) {
  WebOptions options;
  std::string error;
  // Each value is an argument of its own after its option. Only --anonymous takes none, so the
  // --store that follows it must be read as an option again.
  ASSERT_TRUE(ParseWebOptions({"--teacher-token-file", "/etc/zentrivo/token", "--max-teachers", "2", "--anonymous",
                               "--store", "/srv/class.sqlite", "--max-sessions", "30", "--server-name", "lab-pc:8025"},
                              options, error))
      << error;
  EXPECT_EQ(options.teacherTokenFile, "/etc/zentrivo/token");
  EXPECT_EQ(options.maxTeachers, 2);
  EXPECT_TRUE(options.anonymous);
  EXPECT_EQ(options.store, "/srv/class.sqlite");
  EXPECT_EQ(options.maxSessions, 30);
  EXPECT_EQ(options.serverName, "lab-pc:8025");
}

TEST(ClassroomOptionsTest, RefusesWhatItCannotUseNamingTheArgument) {
  struct Case {
    std::vector<std::string> arguments;
    std::string error;
  };
  // An option at the end of the line lacks its value, while an empty one is a bad value, and the
  // messages differ. For --max-teachers both 0 and 65 are refused, so what is accepted lies within
  // 1 to 64. The last case must name the unknown option alone, without the word after it, which
  // could be a token.
  const Case cases[] = {
      {{"--teacher-token-file"}, "--teacher-token-file needs a value"},
      {{"--teacher-token-file", ""}, "bad value \"\" for --teacher-token-file"},
      {{"--max-teachers", "0"}, "bad value \"0\" for --max-teachers"},
      {{"--max-teachers", "65"}, "bad value \"65\" for --max-teachers"},
      {{"--max-teachers", "two"}, "bad value \"two\" for --max-teachers"},
      {{"--max-teachers"}, "--max-teachers needs a value"},
      {{"--store", ""}, "bad value \"\" for --store"},
      {{"--store"}, "--store needs a value"},
      {{"--server-name", ""}, "bad value \"\" for --server-name"},
      {{"--server-name", "lab pc"}, "bad value \"lab pc\" for --server-name"},
      {{"--server-name", "<b>lab</b>"}, "bad value \"<b>lab</b>\" for --server-name"},
      {{"--anonymous=yes"}, "unknown argument \"--anonymous=yes\""},
      {{"--teacher-token", "secret"}, "unknown argument \"--teacher-token\""},
  };
  for (const Case& c : cases) {
    // Fresh options and a fresh error for each case, so that no message left by the case before
    // can satisfy this one.
    WebOptions options;
    std::string error;
    EXPECT_FALSE(ParseWebOptions(c.arguments, options, error)) << c.arguments[0];
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
}  // namespace zentrivo
