// The server's decisions before it serves anything: which paths exist,
// which upgrades are ours, and what the command line means.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "web/close_frames.h"
#include "web/http_checks.h"
#include "web/pending_connections.h"
#include "web/web_options.h"
#include "web/web_page.h"

namespace zentrivo {
namespace {

// The cases show three rules: the query from '?' on plays no part in the choice, upper and lower
// case differ, and a path must match whole. Teacher paths are the one family with subpaths, and
// the word must end there or be followed by '/' or '?', so "/teacher/signin" is Teacher while
// "/teacherx" is Unknown.
TEST(RouteTest, OnlyThePageTheSessionAndTheTeachersPathsExist) {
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
      {"/teacher", Route::Teacher},     {"/teacher/signin", Route::Teacher},
      {"/teacher/progress.csv?x", Route::Teacher}, {"/teacherx", Route::Unknown},
      {"/Teacher/signin", Route::Unknown},
  };
  for (const Case& c : cases) EXPECT_EQ(RouteFor(c.target), c.route) << c.target;
}

// A name field with nothing after '=' counts as found, which keeps an empty name apart from a
// missing one. The first of two name fields wins, '+' becomes a space, and an escape that lacks
// two hex digits stays as typed: "50%" comes back as "50%".
TEST(QueryNameTest, DecodesTheFirstNameField) {
  struct Case {
    const char* target;
    bool found;
    // A std::string rather than a C string, because the "%00x" case expects a NUL followed by 'x',
    // which a C string would cut to nothing.
    std::string typed;
  };
  const Case cases[] = {
      {"/session", false, ""},
      {"/session?", false, ""},
      {"/session?lang=en", false, ""},
      {"/session?nam=Ana", false, ""},
      {"/session?name=", true, ""},
      {"/session?name=Ana", true, "Ana"},
      {"/session?x=1&name=Ana%20Mar%C3%ADa", true, "Ana Mar\xC3\xAD" "a"},
      {"/session?name=O%27Neil+Jr.", true, "O'Neil Jr."},
      {"/session?name=Ana&name=Ben", true, "Ana"},
      {"/session?name=50%", true, "50%"},
      {"/session?name=%2", true, "%2"},
      {"/session?name=%zz", true, "%zz"},
      {"/session?name=%00x", true, std::string("\0x", 2)},
      {"/session?name=a=b", true, "a=b"},
  };
  for (const Case& c : cases) {
    // Starting from text that no case expects proves that QueryName empties its output even when
    // it returns false.
    std::string typed = "left over";
    EXPECT_EQ(QueryName(c.target, typed), c.found) << c.target;
    EXPECT_EQ(typed, c.typed) << c.target;
  }
}

// Loopback on 8025, the teacher's lab name, and a proxy's name on 8443.
const AllowedHosts Lab{"127.0.0.1", 8025, {"lab-pc", "tutor.school.example:8443"}};

// A literal address must agree with the listening address and port. A name must be listed: one
// listed without a port, such as lab-pc, passes with port 8025 or with none, while one listed with
// a port passes with just that port.
TEST(HostTest, OnlyNamesOfThisServerAreServed) {
  struct Case {
    // A reference, so the objects named in the table must outlive it; Lab is at namespace scope
    // and the others are locals declared before the table.
    const AllowedHosts& allowed;
    const char* host;
    bool served;
  };
  // Listening on every address lets a client arrive through an address the server was not told of,
  // so a literal address passes if its port is right. The empty list means that a name like
  // teacher-pc does not.
  const AllowedHosts everywhere{"0.0.0.0", 8025, {}};
  const AllowedHosts onV6{"::", 80, {}};
  const AllowedHosts onAddress{"192.168.1.5", 8025, {}};
  const Case cases[] = {
      {Lab, "127.0.0.1:8025", true},
      {Lab, "localhost:8025", true},
      {Lab, "LocalHost:8025", true},
      {Lab, "[::1]:8025", true},
      {Lab, "lab-pc:8025", true},
      {Lab, "LAB-PC", true},  // as a proxy on the default port sends it
      {Lab, "tutor.school.example:8443", true},
      {Lab, "127.0.0.1:8026", false},
      {Lab, "127.0.0.1", false},  // the port is not 80
      {Lab, "evil.example:8025", false},
      {Lab, "lab-pc.evil.example:8025", false},
      {Lab, "lab-pc:8026", false},
      {Lab, "tutor.school.example:8025", false},
      {Lab, "tutor.school.example", false},
      {Lab, "192.168.1.5:8025", false},  // listening on loopback only
      {Lab, "127.0.0.1:8025:8025", false},
      {Lab, "127.0.0.1:", false},
      {Lab, "127.0.0.1:08025x", false},
      {Lab, "[::1", false},
      {Lab, "", false},
      {Lab, ":8025", false},
      {everywhere, "192.168.1.5:8025", true},
      {everywhere, "[fe80::1]:8025", true},
      {everywhere, "192.168.1.5:8026", false},
      {everywhere, "teacher-pc:8025", false},  // a name must be given
      {everywhere, "192.168.1.5.evil.example:8025", false},
      {onV6, "10.0.0.7", true},
      {onV6, "[::1]", true},
      {onAddress, "192.168.1.5:8025", true},
      {onAddress, "192.168.1.6:8025", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HostAllowed(c.allowed, c.host), c.served) << c.host << " for " << c.allowed.listenAddress;
  }
}

// Foreign is the answer for one readable host that is not ours; Unusable is for a request whose
// host cannot be settled at all, being absent, empty or repeated.
TEST(HostTest, ARequestNeedsExactlyOneHost) {
  using Fields = std::vector<std::string_view>;
  EXPECT_EQ(JudgeHost(Lab, Fields{"127.0.0.1:8025"}), HostVerdict::Allowed);
  EXPECT_EQ(JudgeHost(Lab, Fields{"evil.example:8025"}), HostVerdict::Foreign);
  EXPECT_EQ(JudgeHost(Lab, Fields{}), HostVerdict::Unusable);
  EXPECT_EQ(JudgeHost(Lab, Fields{""}), HostVerdict::Unusable);
  // Two fields are refused even when they agree and are both allowed: the count decides before the
  // values do.
  EXPECT_EQ(JudgeHost(Lab, Fields{"127.0.0.1:8025", "127.0.0.1:8025"}), HostVerdict::Unusable);
  EXPECT_EQ(JudgeHost(Lab, Fields{"127.0.0.1:8025", "evil.example"}), HostVerdict::Unusable);
}

// An origin is a scheme and a host with an optional port, and the host part follows the rules of
// the Host tests. Only http and https pass, in either case of letters. Even a trailing '/' makes
// it no match, as does "null", which browsers send for a page without a usable origin.
TEST(OriginTest, OnlyPagesOfThisServerMayOpenASession) {
  struct Case {
    const char* origin;
    bool matches;
  };
  const Case cases[] = {
      {"http://127.0.0.1:8025", true},
      {"http://localhost:8025", true},
      {"HTTP://LAB-PC:8025", true},
      {"https://tutor.school.example:8443", true},
      {"http://lab-pc", true},
      {"http://127.0.0.1:8026", false},
      {"http://evil.example", false},
      {"http://evil.example:8025", false},
      {"http://127.0.0.1:8025.evil.example", false},
      {"null", false},
      {"", false},
      {"http://", false},
      {"ftp://127.0.0.1:8025", false},
      {"http://127.0.0.1:8025/", false},
      {"127.0.0.1:8025", false},
  };
  for (const Case& c : cases) EXPECT_EQ(OriginAllowed(Lab, c.origin), c.matches) << c.origin;
}

// The accepted text comes back in lower case, so that hosts can be compared without regard to case
// later.
TEST(HostTest, TakesAllowedHostsThatAreNames) {
  const std::vector<std::pair<std::string, std::string>> good = {
      {"lab-pc", "lab-pc"}, {"Lab-PC.School.Example", "lab-pc.school.example"},
      {"tutor.example:8443", "tutor.example:8443"}, {"192.168.1.5", "192.168.1.5"}, {"[fe80::1]:80", "[fe80::1]:80"}};
  for (const auto& [text, expected] : good) {
    std::string name;
    EXPECT_TRUE(ParseAllowedHost(text, name)) << text;
    EXPECT_EQ(name, expected);
  }
  // Ports 0 and 99999 fall outside 1 to 65535. A bare "fe80::1" is refused because its colons
  // cannot be told from a port's, and brackets are accepted around an IPv6 address but not around
  // a word like "lab".
  for (const char* bad : {"", ":80", "lab pc", "lab/pc", "lab-pc:", "lab-pc:0", "lab-pc:99999", "fe80::1", "[lab]",
                          "http://lab-pc", "lab-pc:80:80"}) {
    std::string name;
    EXPECT_FALSE(ParseAllowedHost(bad, name)) << bad;
  }
}

// Admits connections named by number from the given addresses; closed
// lists the numbers that were closed, in order.
struct PendingFixture {
  explicit PendingFixture(PendingConnections::Bounds bounds) : pending(bounds) {}
  std::uint64_t Admit(int number, const std::string& address) {
    // The callback keeps a pointer to this fixture, so the fixture must stay where it is while
    // connections are pending. The returned id is what Leave and Rebind take.
    return pending.Admit(address, [this, number] { closed.push_back(number); });
  }
  PendingConnections pending;
  std::vector<int> closed;
};

TEST(PendingConnectionsTest, PastABoundTheOldestGoFirst) {
  // The bounds are the total first, then the share of one address: 5 in all, 3 from any one.
  PendingFixture fixture({5, 3});
  for (int number = 1; number <= 3; ++number) fixture.Admit(number, "10.0.0.1");
  fixture.Admit(4, "10.0.0.2");
  EXPECT_TRUE(fixture.closed.empty());
  fixture.Admit(5, "10.0.0.1");  // its address at the bound: its own oldest goes
  EXPECT_EQ(fixture.closed, std::vector<int>{1});
  fixture.Admit(6, "10.0.0.3");
  EXPECT_EQ(fixture.closed, std::vector<int>{1});
  fixture.Admit(7, "10.0.0.4");  // all at the bound: the oldest of all goes
  EXPECT_EQ(fixture.closed, (std::vector<int>{1, 2}));
  EXPECT_EQ(fixture.pending.Count(), 5U);
  // Numbers 3, 4, 5, 6 and 7 remain, and of these 3 and 5 came from 10.0.0.1.
  EXPECT_EQ(fixture.pending.CountFrom("10.0.0.1"), 2U);
  EXPECT_EQ(fixture.pending.CountFrom("10.0.0.2"), 1U);
}

// Leaving frees a place without running the close callback, since the connection lives on
// elsewhere.
TEST(PendingConnectionsTest, OneThatLeftIsNeitherCountedNorClosed) {
  PendingFixture fixture({2, 2});
  const auto first = fixture.Admit(1, "10.0.0.1");
  const auto second = fixture.Admit(2, "10.0.0.1");
  fixture.pending.Leave(first);  // became a session
  fixture.Admit(3, "10.0.0.1");
  EXPECT_TRUE(fixture.closed.empty());
  // Rebinding swaps the callback but keeps the connection's age. Number 2 is still the oldest when
  // number 4 arrives, and 20 in the list shows that the new callback ran instead of the old one.
  fixture.pending.Rebind(second, [&fixture] { fixture.closed.push_back(20); });
  fixture.Admit(4, "10.0.0.1");
  EXPECT_EQ(fixture.closed, std::vector<int>{20});
  fixture.pending.Leave(second);  // closed already: nothing happens
  // Still numbers 3 and 4: leaving with the id of a closed connection must not lower the count a
  // second time.
  EXPECT_EQ(fixture.pending.Count(), 2U);
  EXPECT_EQ(fixture.pending.CountFrom("10.0.0.9"), 0U);
}

// The totals agree with the limit less 64 and less three for each seat: 1024 - 64 - 300 = 660 and
// 1024 - 64 - 6 = 954. The result is held between 16 and 4096. The share of an address agrees with
// three for each seat, at least 64, and then no more than the total.
TEST(PendingConnectionsTest, BoundsLeaveDescriptorsForTheSeats) {
  struct Case {
    int seats;
    std::uint64_t limit;
    std::size_t total;
    std::size_t perAddress;
  };
  const Case cases[] = {
      {100, 1024, 660, 300},   // the default seats under the usual limit
      {2, 1024, 954, 64},      // a lab of few seats still takes 64 from one address
      {100, 1u << 20, 4096, 300},
      {400, 1024, 16, 16},     // more seats than descriptors: a floor, and never above the total
  };
  for (const Case& c : cases) {
    const auto bounds = PendingBoundsFor(c.seats, c.limit);
    EXPECT_EQ(bounds.total, c.total) << c.seats << " seats, limit " << c.limit;
    EXPECT_EQ(bounds.perAddress, c.perAddress) << c.seats << " seats, limit " << c.limit;
  }
}

// Frames as the server writes them: unmasked, with 7-, 16- and 64-bit lengths.
std::string Frame(unsigned char head, std::string_view payload) {
  std::string frame(1, static_cast<char>(head));
  const std::uint64_t size = payload.size();
  // A length below 126 fits in the second byte itself. The values 126 and 127 there announce a
  // length in the next two or eight bytes, highest byte first, so a payload of 300 is written as
  // 7e 01 2c.
  if (size < 126) {
    frame.push_back(static_cast<char>(size));
  } else if (size < 65536) {
    frame += {'\x7e', static_cast<char>(size >> 8), static_cast<char>(size & 0xFF)};
  } else {
    frame.push_back('\x7f');
    for (int shift = 56; shift >= 0; shift -= 8) frame.push_back(static_cast<char>((size >> shift) & 0xFF));
  }
  return frame + std::string(payload);
}

// The stream holds five frames: two binary ones with misleading payloads, a long binary one, an
// empty ping and the bare close. Between them they use the three length forms and a frame with no
// payload at all.
TEST(CloseFramesTest, FollowsFrameStartsThroughAnyCut) {
  const std::string bare = Frame(0x88, std::string("\x03\xef", 2));  // 1007, no reason
  // Payloads that hold a bare close's bytes must not be taken for one.
  const std::string stream = Frame(0x82, "S" + bare) + Frame(0x82, std::string(300, '\x88')) +
                             Frame(0x82, std::string(70000, 'x')) + Frame(0x89, "") + bare;
  for (const std::size_t cut : {1, 2, 3, 7, 4096, 100000}) {
    OutgoingFrames frames;
    std::size_t starts = 0;
    for (std::size_t at = 0; at < stream.size(); at += cut) {
      const std::string_view piece = std::string_view(stream).substr(at, cut);
      for (std::size_t i = 0; i < piece.size(); ++i) {
        // Asked before the byte is passed on, so a yes means that this byte is a frame's first. A
        // payload byte mistaken for a head, or a misread length, would move the count away from 5.
        if (frames.AtFrameStart()) ++starts;
        frames.Passed(piece.substr(i, 1));
      }
    }
    // The close has been passed whole, so the next byte would begin a new frame.
    EXPECT_TRUE(frames.AtFrameStart()) << "cut " << cut;
    EXPECT_EQ(starts, 5U) << "cut " << cut;
  }
}

// The result is a complete replacement frame, or an empty string when the frame given should go
// out as it is.
TEST(CloseFramesTest, ABareCloseGetsTheReasonForItsCode) {
  const std::string named = NamedCloseFrame(Frame(0x88, std::string("\x03\xef", 2)));
  EXPECT_EQ(named, Frame(0x88, std::string("\x03\xef", 2) + "A message from the page was not valid UTF-8."));
  // The bytes 03 f1 are code 1009. The first four bytes skipped are the two of the header and the
  // two of the code.
  EXPECT_EQ(NamedCloseFrame(Frame(0x88, std::string("\x03\xf1", 2))).substr(4), "A message from the page was too long.");
  // A close that has a reason, or no code, another frame, too few bytes: left alone.
  EXPECT_EQ(NamedCloseFrame(Frame(0x88, std::string("\x03\xe8", 2) + "Bye.")), "");
  EXPECT_EQ(NamedCloseFrame(Frame(0x88, "")), "");
  EXPECT_EQ(NamedCloseFrame(Frame(0x82, "ab")), "");
  // The header promises two payload bytes and one is there, so no code can be read yet.
  EXPECT_EQ(NamedCloseFrame(std::string("\x88\x02\x03", 3)), "");
  for (std::uint16_t code = 1000; code < 5000; ++code) {
    const std::string reason = CloseReasonFor(code);
    EXPECT_FALSE(reason.empty()) << code;
    // The code takes two of those bytes, which leaves 123 for the reason.
    EXPECT_LE(reason.size(), 123U) << code;  // a control frame's payload is at most 125 bytes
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
  // The brackets serve only to part an IPv6 address from its port and are gone from the parsed
  // address. A repeated --allowed-host adds to the list in the order given.
  ASSERT_TRUE(ParseWebOptions({"--listen", "[::1]:9000", "--lists", "/srv/verbs", "--max-sessions", "30",
                               "--idle-minutes", "0.5", "--allowed-host", "Lab-PC", "--allowed-host", "lab.example:443"},
                              options, error))
      << error;
  EXPECT_EQ(options.address, "::1");
  EXPECT_EQ(options.port, 9000);
  EXPECT_EQ(options.listsFolder, "/srv/verbs");
  EXPECT_EQ(options.maxSessions, 30);
  // Half a minute must survive as 30 seconds, so the idle time cannot be cut to whole minutes.
  EXPECT_EQ(options.idleTime, std::chrono::seconds(30));
  EXPECT_EQ(options.allowedHosts, (std::vector<std::string>{"lab-pc", "lab.example:443"}));
}

// The cases cover values out of range, text after a number, an option without its value, and
// unknown or stray words. "nan" and "inf" are there because common number parsers accept them,
// though neither is a usable time.
TEST(WebOptionsTest, RefusesWhatItCannotUse) {
  const std::vector<std::vector<std::string>> cases = {
      {"--listen", "localhost:8025"},  // names are not resolved
      {"--listen", "127.0.0.1"},      {"--listen", "127.0.0.1:65536"}, {"--listen", "127.0.0.1:-1"},
      {"--listen", "::1:8025"},       {"--listen", "[127.0.0.1]:80"},  {"--listen", "1.2.3.4:80x"},
      {"--max-sessions", "0"},        {"--max-sessions", "ten"},       {"--idle-minutes", "0"},
      {"--idle-minutes", "-1"},       {"--idle-minutes", "nan"},       {"--idle-minutes", "inf"},
      {"--lists", ""},                {"--lists"},                     {"--port", "80"},
      {"--allowed-host", "lab pc"},   {"--allowed-host"},
      {"stray"},
  };
  for (const auto& arguments : cases) {
    WebOptions options;
    std::string error;
    EXPECT_FALSE(ParseWebOptions(arguments, options, error)) << arguments[0] << " " << arguments.back();
    // A refusal must also say why, as the error text is what the caller has to show.
    EXPECT_FALSE(error.empty());
  }
}

// The page's tables come from the terminal's: blue is PC 1 but terminal 4.
TEST(TutorPageTest, TakesItsTablesFromTheTerminalBackend) {
  const std::string page = BuildTutorPage();
  EXPECT_EQ(page.find("/*GLYPHS*/"), std::string::npos);
  EXPECT_EQ(page.find("/*PALETTE*/"), std::string::npos);
  // The order is the point: in the terminal's order red would stand at index 1, where this expects
  // blue.
  EXPECT_NE(page.find(R"(const Palette = ["#000000","#0000aa","#00aa00","#00aaaa","#aa0000")"), std::string::npos);
  EXPECT_NE(page.find(R"("\u2554")"), std::string::npos) << "byte 201, the frame's corner";
  // A bare quote would end the script's string early and break the table.
  EXPECT_NE(page.find(R"("\u0022")"), std::string::npos) << "quotes escaped";
  EXPECT_EQ(page.find("http://"), std::string::npos) << "nothing from another host";
  EXPECT_EQ(page.find("https://"), std::string::npos) << "nothing from another host";
}

}  // namespace
}  // namespace zentrivo
