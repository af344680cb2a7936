// The name a student gives before the tutor starts: what is taken as typed,
// what is trimmed, and the reason the page shows for each refusal.

#include <gtest/gtest.h>

#include <string>

#include "web/student_name.h"

namespace zentrivo {
namespace {

constexpr std::string_view Empty = "Please type your name.";
constexpr std::string_view TooLong = "A name is at most 40 characters long.";
constexpr std::string_view Control = "A name cannot hold tabs, line breaks or other control characters.";
constexpr std::string_view NotAToZ = "A name takes the letters A to Z only, without accents or other scripts.";
constexpr std::string_view OtherSign = "A name takes only letters, digits, blanks, \"-\", \".\" and \"'\".";

TEST(StudentNameTest, TakesTrimmedNamesOfTheAllowedCharacters) {
  struct Case {
    std::string typed;
    std::string name;
  };
  const Case cases[] = {
      {"Ana", "Ana"},
      {"  Ben  ", "Ben"},
      {"Mary-Jane O'Neil", "Mary-Jane O'Neil"},
      {"J. R. 2", "J. R. 2"},
      {"x", "x"},
      {"'", "'"},
      {std::string(40, 'a'), std::string(40, 'a')},
      {"   " + std::string(40, 'b') + "   ", std::string(40, 'b')},
      {"Ana  Lee", "Ana  Lee"},
  };
  for (const Case& c : cases) {
    std::string name = "left over";
    EXPECT_EQ(CheckStudentName(c.typed, name), "") << c.typed;
    EXPECT_EQ(name, c.name) << c.typed;
  }
}

TEST(StudentNameTest, RefusesWithTheReasonThePageShows) {
  using namespace std::string_literals;
  struct Case {
    std::string typed;
    std::string_view refusal;
  };
  const Case cases[] = {
      {"", Empty},
      {"     ", Empty},
      {std::string(41, 'a'), TooLong},
      {" " + std::string(41, 'a') + " ", TooLong},
      {std::string(100000, 'a'), TooLong},
      {"Ana\tLee", Control},
      {"\tAna", Control},
      {"Ana\n", Control},
      {"Ana\r\nSet-Cookie: x", Control},
      {"Ana\0Ben"s, Control},
      {"\x1b[31mAna", Control},
      {"Ana\x7f", Control},
      {"Jos\xc3\xa9", NotAToZ},
      {"\xd0\x90na", NotAToZ},              // a Cyrillic capital A
      {"Ana\xc2\xa0Lee", NotAToZ},          // a no-break space
      {"Ana\xff\xfe", NotAToZ},             // not UTF-8 at all
      {"\xc3", NotAToZ},                    // a cut-off sequence
      {"<script>", OtherSign},
      {"Ana&Ben", OtherSign},
      {"Ana_Lee", OtherSign},
      {"\"Ana\"", OtherSign},
      {"a/b", OtherSign},
      {std::string(50, 'a') + "!", OtherSign},  // the character is named before the length
  };
  for (const Case& c : cases) {
    std::string name = "left over";
    EXPECT_EQ(CheckStudentName(c.typed, name), c.refusal) << testing::PrintToString(c.typed.substr(0, 60));
    EXPECT_EQ(name, "") << testing::PrintToString(c.typed.substr(0, 60));
  }
}

}  // namespace
}  // namespace zentrivo
