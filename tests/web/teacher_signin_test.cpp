// The teacher's sign-in: the token file, the server's own token, the line
// that gives it, the comparison, the cookie and the two things a browser
// sends for it.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "web/teacher_signin.h"

namespace zentrivo {
namespace {

using namespace std::string_literals;

// Moves on by one character after a match, so overlapping matches count too: "aa" is found twice
// in "aaa".
std::size_t Occurrences(std::string_view text, std::string_view part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// Gives each test a new folder of its own and removes it with everything in it afterwards.
class TokenFileTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = testing::TempDir() + "zentrivo_token_XXXXXX";
    // mkdtemp writes the chosen name over the six X's in place, which is why the pattern is a
    // string that can be changed and is copied to folder_ only after the call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = folder_ + "/" + name;
    // Binary mode keeps line ends and NUL bytes exactly as the case gives them. The stream is a
    // temporary, closed at the end of this statement, so the file is complete before its path is
    // returned. Writing the same name again replaces the old text.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  std::string folder_;
};

TEST_F(TokenFileTest, ReadsOneLineWithoutItsNewline) {
  struct Case {
    std::string text;
    std::string token;
  };
  // Only one line end is taken off, either "\n" or "\r\n"; leading blanks belong to the token. "
  // sixteen chars!" is exactly 16 characters with its two blanks, the shortest length accepted.
  // The last case is 1023 characters and a newline, so the file is exactly at its limit of 1024
  // bytes and the newline counts towards it.
  const Case cases[] = {
      {"correct horse battery", "correct horse battery"},
      {"correct horse battery\n", "correct horse battery"},
      {"correct horse battery\r\n", "correct horse battery"},
      {"  sixteen chars!", "  sixteen chars!"},
      {std::string(MaxTeacherTokenFileBytes - 1, 'k') + "\n", std::string(MaxTeacherTokenFileBytes - 1, 'k')},
  };
  for (const Case& c : cases) {
    const std::string path = Write("token", c.text);
    std::string token;
    std::string error;
    EXPECT_TRUE(ReadTeacherTokenFile(path, token, error)) << error;
    EXPECT_EQ(token, c.token);
  }
}

TEST_F(TokenFileTest, RefusesWithAMessageThatNeverHoldsTheText) {
  struct Case {
    std::string text;
    std::string message;  // after the file's path
  };
  const std::string big(MaxTeacherTokenFileBytes + 1, 's');
  // In the case that ends in two newlines the first one left after trimming is a control
  // character, so the file is refused although its text is 16 characters long.
  const Case cases[] = {
      {"", " is empty"},
      {"\n", " is empty"},
      {"\r\n", " is empty"},
      {"secret-but-short\n\n", " holds more than one line or a control character"},
      {"secret-line-one\nsecret-line-two\n", " holds more than one line or a control character"},
      {"secret\twith a tab inside", " holds more than one line or a control character"},
      {"secret-with-nul\0inside"s, " holds more than one line or a control character"},
      {big, " is larger than 1024 bytes"},
  };
  for (const Case& c : cases) {
    const std::string path = Write("token", c.text);
    // Starts with text in it to show that a refusal clears the token rather than leaving the
    // caller an old value.
    std::string token = "left over";
    std::string error;
    EXPECT_FALSE(ReadTeacherTokenFile(path, token, error));
    EXPECT_EQ(error, "the teacher's token file " + path + c.message);
    EXPECT_EQ(token, "");
    // Every text with words in it contains "secret", so this search would find file contents
    // quoted in the message.
    EXPECT_EQ(error.find("secret"), std::string::npos);
  }
  // The text is 15 characters, and 16 with its newline, so the length must be measured after the
  // newline is taken off. It stands apart from the table because its message has the path in the
  // middle.
  const std::string path = Write("token", "secret15chars!!\n");
  std::string token;
  std::string error;
  EXPECT_FALSE(ReadTeacherTokenFile(path, token, error));
  EXPECT_EQ(error, "the token in " + path + " is too short: it needs at least 16 characters");
}

TEST_F(TokenFileTest, TakesOnlyARegularFile) {
  const std::string fifo = folder_ + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // The FIFO has no writer: reading it would hang, so it must be refused unread.
  for (const std::string& path : {fifo, folder_, "/dev/null"s}) {
    std::string token;
    std::string error;
    EXPECT_FALSE(ReadTeacherTokenFile(path, token, error));
    EXPECT_EQ(error, "the teacher's token file " + path + " is not a regular file");
  }
  const std::string missing = folder_ + "/missing";
  std::string token;
  std::string error;
  EXPECT_FALSE(ReadTeacherTokenFile(missing, token, error));
  // The end of the message is the system's own text for the error, so a missing file can be told
  // from one of the wrong kind.
  EXPECT_EQ(error, "cannot read the teacher's token file " + missing + ": No such file or directory");
}

TEST(RandomSecretTest, GivesAHundredAndTwentyEightBitsOfHexEachTimeAnew) {
  // Sets drop duplicates, so a secret given twice would leave fewer than 200 here. The 128 bits
  // are 32 hex digits of 4 bits each.
  std::set<std::string> seen;
  std::set<char> digits;
  for (int i = 0; i < 200; ++i) {
    const std::optional<std::string> secret = MakeRandomSecret();
    ASSERT_TRUE(secret);
    EXPECT_EQ(secret->size(), 32U);
    EXPECT_TRUE(LooksLikeRandomSecret(*secret)) << *secret;
    digits.insert(secret->begin(), secret->end());
    seen.insert(*secret);
  }
  EXPECT_EQ(seen.size(), 200U);
  // 6,400 digits drawn: every one of the sixteen shows up.
  EXPECT_EQ(digits.size(), 16U);
}

// The form is exactly 32 digits, in lower case only. The refusals are one capital run, 31 digits,
// 33 digits, a "g" at the right length, and nothing at all.
TEST(RandomSecretTest, KnowsItsOwnForm) {
  EXPECT_TRUE(LooksLikeRandomSecret("0123456789abcdef0123456789abcdef"));
  EXPECT_FALSE(LooksLikeRandomSecret("0123456789ABCDEF0123456789abcdef"));
  EXPECT_FALSE(LooksLikeRandomSecret("0123456789abcdef0123456789abcde"));
  EXPECT_FALSE(LooksLikeRandomSecret("0123456789abcdef0123456789abcdef0"));
  EXPECT_FALSE(LooksLikeRandomSecret("0123456789abcdef0123456789abcdeg"));
  EXPECT_FALSE(LooksLikeRandomSecret(""));
}

TEST(SignInLineTest, HoldsTheServersOwnTokenOnceAndAFilesNever) {
  const std::string token = *MakeRandomSecret();
  const std::string own = TeacherSignInLine("http://127.0.0.1:8025", token, "");
  EXPECT_EQ(own, "zentrivo-web: teachers sign in at http://127.0.0.1:8025/teacher/signin with the token " + token +
                     "\n");
  EXPECT_EQ(Occurrences(own, token), 1U);
  EXPECT_EQ(Occurrences(own, "\n"), 1U);

  // With a path as the last argument the line names the file. The comparison below covers the
  // whole line, so the token passed in cannot appear anywhere in it.
  const std::string fromFile = TeacherSignInLine("http://[::1]:8025", "file token 12345", "/etc/zentrivo/token");
  EXPECT_EQ(fromFile,
            "zentrivo-web: teachers sign in at http://[::1]:8025/teacher/signin with the token in "
            "/etc/zentrivo/token\n");
}

TEST(SecretsMatchTest, OnlyTheSameBytesMatch) {
  struct Case {
    std::string given;
    std::string expected;
    bool match;
  };
  // Lengths count as well as bytes: one character less or more is no match. The cases with a NUL
  // need the s suffix to keep it; a comparison that stopped at the NUL would take "correct\0horse"
  // and "correct" for equal.
  const Case cases[] = {
      {"correct horse battery", "correct horse battery", true},
      {"", "", true},
      {"correct horse batterY", "correct horse battery", false},
      {"Correct horse battery", "correct horse battery", false},
      {"correct horse batter", "correct horse battery", false},
      {"correct horse battery!", "correct horse battery", false},
      {"", "correct horse battery", false},
      {"correct horse battery", "", false},
      {"correct\0horse"s, "correct"s, false},
      {"correct"s, "correct\0"s, false},
      {"\xff\xfe", "\xff\xfe", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SecretsMatch(c.given, c.expected), c.match) << testing::PrintToString(c.given);
  }
}

// The second argument is the cookie's life in seconds, 43200 being 12 hours, and the third adds
// Secure at the end. The strings are compared whole, so the order of the attributes matters to
// this test.
TEST(TeacherCookieTest, IsHttpOnlyStrictAndForTeacherPathsOnly) {
  EXPECT_EQ(TeacherSessionCookie("0123456789abcdef0123456789abcdef", 43200, false),
            "zentrivo_teacher=0123456789abcdef0123456789abcdef; Max-Age=43200; Path=/teacher; HttpOnly; "
            "SameSite=Strict");
  EXPECT_EQ(TeacherSessionCookie("0123456789abcdef0123456789abcdef", 60, true),
            "zentrivo_teacher=0123456789abcdef0123456789abcdef; Max-Age=60; Path=/teacher; HttpOnly; "
            "SameSite=Strict; Secure");
}

TEST(TeacherCookieTest, FindsTheSessionIdAmongOtherCookies) {
  const std::string id = "0123456789abcdef0123456789abcdef";
  const std::string other = "fedcba9876543210fedcba9876543210";
  struct Case {
    std::string header;
    std::optional<std::string> found;
  };
  // Blanks around a name or value are ignored, and the name must match whole and in the same case.
  // The first value in the form of a session id wins: "forged" is passed over for the good one
  // after it, but of two good ones the first is taken. In "theme=zentrivo_teacher=..." the first
  // "=" ends the name, so the cookie is called theme. The last case holds a good cookie, but the
  // header is over its limit and nothing in it is used.
  const Case cases[] = {
      {"zentrivo_teacher=" + id, id},
      {"theme=dark; zentrivo_teacher=" + id + "; lang=en", id},
      {"theme=dark;zentrivo_teacher=" + id, id},
      {" ; ;zentrivo_teacher = " + id + " ;", id},
      {"flag; =; zentrivo_teacher=" + id, id},
      {"zentrivo_teacher=" + id + "; zentrivo_teacher=" + other, id},
      {"zentrivo_teacher=forged; zentrivo_teacher=" + other, other},
      {"", std::nullopt},
      {"theme=dark", std::nullopt},
      {"zentrivo_teacher", std::nullopt},
      {"zentrivo_teacher=", std::nullopt},
      {"zentrivo_teacher=" + id + "0", std::nullopt},
      {"zentrivo_teacher=\"" + id + "\"", std::nullopt},
      {"zentrivo_teacher=" + id.substr(0, 31) + "G", std::nullopt},
      {"Zentrivo_Teacher=" + id, std::nullopt},
      {"xzentrivo_teacher=" + id, std::nullopt},
      {"theme=zentrivo_teacher=" + id, std::nullopt},
      {std::string(MaxCookieHeaderBytes, ' ') + "; zentrivo_teacher=" + id, std::nullopt},
  };
  for (const Case& c : cases) {
    // The result is a view and owns no bytes; c.header outlives it, where a temporary string would
    // not.
    const std::optional<std::string_view> found = TeacherSessionIdFromCookies(c.header);
    EXPECT_EQ(found.has_value(), c.found.has_value()) << c.header.substr(0, 80);
    // A mismatch in presence is already reported above, and comparing then would read an empty
    // optional.
    if (found && c.found) {
      EXPECT_EQ(*found, *c.found) << c.header;
    }
  }
}

TEST(SignInBodyTest, DecodesTheTokenField) {
  struct Case {
    std::string body;
    SignInBody result;
    std::string token;
  };
  // "token=" is 6 bytes, so this body is exactly at the limit and one more "a" makes it too long.
  const std::string longest = "token=" + std::string(MaxSignInBodyBytes - 6, 'a');
  // Fields are split at "&" and at their first "=" before escapes are decoded, so "%26" gives an
  // "&" inside the token and "a=b" stays whole. Names are decoded before they are compared, which
  // makes "%74oken" the token field. A broken escape spoils the whole body, even in another field,
  // and so does a second token, even an equal one. An empty token counts as none.
  const Case cases[] = {
      {"token=0123456789abcdef", SignInBody::Token, "0123456789abcdef"},
      {"token=correct+horse%20battery", SignInBody::Token, "correct horse battery"},
      {"token=%2B%26%3d%25", SignInBody::Token, "+&=%"},
      {"token=a%00b", SignInBody::Token, "a\0b"s},
      {"submit=Sign+in&token=abc&x=", SignInBody::Token, "abc"},
      {"&&token=abc&", SignInBody::Token, "abc"},
      {"%74oken=abc", SignInBody::Token, "abc"},
      {"token=a=b", SignInBody::Token, "a=b"},
      {longest, SignInBody::Token, std::string(MaxSignInBodyBytes - 6, 'a')},
      {longest + "a", SignInBody::TooLong, ""},
      {"", SignInBody::NoToken, ""},
      {"token=", SignInBody::NoToken, ""},
      {"tokens=abc", SignInBody::NoToken, ""},
      {"Token=abc", SignInBody::NoToken, ""},
      {"password=abc", SignInBody::NoToken, ""},
      {"token", SignInBody::Malformed, ""},
      {"token=abc&token=abc", SignInBody::Malformed, ""},
      {"token=abc%", SignInBody::Malformed, ""},
      {"token=abc%4", SignInBody::Malformed, ""},
      {"token=abc%4g", SignInBody::Malformed, ""},
      {"token=%%41", SignInBody::Malformed, ""},
      {"to%ken=abc", SignInBody::Malformed, ""},
      {"x=%zz&token=abc", SignInBody::Malformed, ""},
  };
  for (const Case& c : cases) {
    // Results other than Token must empty this string, so a caller cannot go on with text from
    // before.
    std::string token = "left over";
    EXPECT_EQ(ParseSignInBody(c.body, token), c.result) << c.body.substr(0, 80);
    EXPECT_EQ(token, c.token) << c.body.substr(0, 80);
  }
}

}  // namespace
}  // namespace zentrivo
