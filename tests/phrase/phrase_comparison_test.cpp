#include "phrase/phrase_comparison.h"

#include <gtest/gtest.h>

#include <string>

namespace zentrivo {
namespace {

struct NormaliseCase {
  std::string text;
  std::string normalised;
};

TEST(NormalisePhrase, DropsOuterBlanksShrinksInnerRunsAndLowersCapitals) {
  const NormaliseCase cases[] = {
      {"  He   HAS  walked ", "he has walked"},
      {"", ""},
      {" ", ""},
      {"     ", ""},
      {"I'm  Walking.", "i'm walking."},
      {"we 2 ran", "we 2 ran"},
      // Only the blank is a space, and only A to Z change.
      {"he\t\twalks", "he\t\twalks"},
      {"\x8E" "BC", "\x8E" "bc"},
      {"x", "x"},
      {" X ", "x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("text \"" + c.text + "\"");
    EXPECT_EQ(NormalisePhrase(c.text).str(), c.normalised);
  }
}

TEST(NormalisePhrase, CutsTheTextToFiftyBeforeNormalising) {
  // 48 letters, two blanks, then "YZ" beyond the bound: the cut leaves only
  // blanks after the letters, so nothing of "yz" may appear.
  const std::string letters(48, 'x');
  EXPECT_EQ(NormalisePhrase(letters + "  YZ").str(), letters);

  // Blanks in front still count towards the 50.
  EXPECT_EQ(NormalisePhrase(std::string(45, ' ') + "abcdefgh").str(), "abcde");
}

struct DifferenceCase {
  std::string answer;
  std::string expected;
  std::size_t position;
  std::string answerAfter;
};

TEST(FindPhraseDifference, FindsTheFirstWrongCharacterAndMarksWhatIsMissing) {
  const DifferenceCase cases[] = {
      {"he walked", "he walks", 8, "he walked"},
      {"he walk", "he walks", 8, "he walk."},
      {"I have", "I have been walking", 7, "I have .... ......."},
      {"he walks fast", "he walks", 9, "he walks fast"},
      {"I walk", "i walks", 7, "I walk."},
      {"we walk", "he walks", 1, "we walk"},
      {"h", "he walks", 2, "h. ....."},
      // The expected phrase is normalised before it is compared or copied.
      {"he", "  HE   walks ", 3, "he ....."},
      // A wrong last character is wrong, not missing.
      {"he walkz", "he walks", 8, "he walkz"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("answer \"" + c.answer + "\", expected \"" + c.expected + "\"");
    Phrase answer(c.answer);
    EXPECT_EQ(FindPhraseDifference(answer, Phrase(c.expected)), c.position);
    EXPECT_EQ(answer.str(), c.answerAfter);
  }
}

TEST(FindPhraseDifference, OutsideItsContractStaysWithinBothPhrases) {
  // Callers never pass an empty answer or one equal to the expected phrase;
  // even so nothing is read beyond either phrase.
  Phrase empty;
  EXPECT_EQ(FindPhraseDifference(empty, Phrase("he walks")), 1u);
  EXPECT_EQ(empty.str(), ".. .....");

  Phrase same("He Walks");
  EXPECT_EQ(FindPhraseDifference(same, Phrase("he walks")), 9u);
  EXPECT_EQ(same.str(), "He Walks");

  Phrase nothingExpected("he");
  EXPECT_EQ(FindPhraseDifference(nothingExpected, Phrase("")), 1u);
  EXPECT_EQ(nothingExpected.str(), "he");
}

}  // namespace
}  // namespace zentrivo
