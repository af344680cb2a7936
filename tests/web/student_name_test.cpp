// The name a student gives before the tutor starts: what is taken as typed,
// what is trimmed, and the reason the page shows for each refusal.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "web/student_name.h"

namespace zentrivo {
namespace {

constexpr std::string_view Empty = "Please type your name.";
constexpr std::string_view TooLong = "A name is at most 40 characters long.";
constexpr std::string_view Control = "A name cannot hold tabs, line breaks or other control characters.";
constexpr std::string_view NotLatin = "A name takes the letters of the Latin alphabet only, with or without accents.";
constexpr std::string_view OtherSign = "A name takes only letters, digits, blanks, \"-\", \".\" and \"'\".";

std::string Repeated(std::string_view text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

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
      {"Ana-Maria O'Neil 2", "Ana-Maria O'Neil 2"},
      {"Jos\xc3\xa9", "Jos\xc3\xa9"},                        // é
      {" Zo\xc3\xab M\xc3\xbcller ", "Zo\xc3\xab M\xc3\xbcller"},  // ë, ü
      {"\xc3\x80", "\xc3\x80"},                              // À, the first accented letter
      {"\xc5\x81ukasz", "\xc5\x81ukasz"},                    // Ł
      {"\xc9\x8f", "\xc9\x8f"},                              // U+024F, the last
      // 40 characters are 80 bytes when each has an accent.
      {Repeated("\xc3\xa9", 40), Repeated("\xc3\xa9", 40)},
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
      {Repeated("\xc3\xa9", 41), TooLong},
      {"Ana\tLee", Control},
      {"\tAna", Control},
      {"Ana\n", Control},
      {"Ana\r\nSet-Cookie: x", Control},
      {"Ana\0Ben"s, Control},
      {"\x1b[31mAna", Control},
      {"Ana\x7f", Control},
      {"\xd0\x90na", NotLatin},              // a Cyrillic capital A
      {"\xce\x91na", NotLatin},              // a Greek capital alpha
      {"\xc9\x90", NotLatin},                // U+0250, past the Latin letters
      {"2\xc3\x97" "3", NotLatin},              // the sign "×" among the letters
      {"\xc2\xaa" "Ana", NotLatin},             // "ª", below them
      {"Jose\xcc\x81", NotLatin},            // a combining accent, not a letter
      {"\xc3\xa9\xc3", NotLatin},            // a letter, then one cut off
      {"Ana\xc2\xa0Lee", NotLatin},          // a no-break space
      {"Ana\xff\xfe", NotLatin},             // not UTF-8 at all
      {"\xc3", NotLatin},                    // a cut-off sequence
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

// The class table's order of names: by letter, whatever the case or the
// accents, as a teacher reads a list.
TEST(StudentNameTest, NamesSortByLetterWhateverTheirCaseOrAccents) {
  const std::vector<std::string> sorted = {
      "Ana",
      "ana",                    // ties with "Ana" by letter, then by bytes: capitals first
      "\xc3\x81ngel",           // Ángel
      "Ben",
      "Ben Ali",
      "\xc3\x89mile",           // Émile, among the E's
      "Eva",
      "\xc5\x81ukasz",          // Łukasz, among the L's
      "Mia",
      "O'Neil",
      "\xc3\x98ystein",         // Øystein, among the O's
      "Zo\xc3\xab",             // Zoë
      "zoe",
  };
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    for (std::size_t j = 0; j < sorted.size(); ++j) {
      EXPECT_EQ(StudentNameBefore(sorted[i], sorted[j]), i < j) << sorted[i] << " and " << sorted[j];
    }
  }
}

}  // namespace
}  // namespace zentrivo
