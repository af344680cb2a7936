/*
 * Pins the smallest usable terminal at 80 columns by 25 rows, both bounds included, and checks
 * that the message for a smaller one names both sizes and keeps within the columns there are.
 */
#include <gtest/gtest.h>

#include "console/terminal/terminal_size.h"

namespace zentrivo {
namespace {

TEST(TerminalSizeTest, NeedsEightyByTwentyFive) {
  EXPECT_TRUE(TerminalFits(80, 25));
  EXPECT_TRUE(TerminalFits(200, 60));
  EXPECT_FALSE(TerminalFits(79, 25));
  EXPECT_FALSE(TerminalFits(80, 24));
}

TEST(TerminalSizeTest, TheMessageSaysHowBigItIsAndMustBe) {
  const auto lines = TooSmallMessage(70, 20);
  ASSERT_FALSE(lines.empty());
  std::string all;
  for (const auto& line : lines) all += line + "\n";
  EXPECT_NE(all.find("70 x 20"), std::string::npos) << all;
  EXPECT_NE(all.find("80 x 25"), std::string::npos) << all;
}

TEST(TerminalSizeTest, TheMessageNeverOverrunsANarrowTerminal) {
  // With 0 columns a line may hold nothing at all.
  for (const int columns : {0, 1, 12, 30}) {
    for (const auto& line : TooSmallMessage(columns, 5)) {
      EXPECT_LE(line.size(), static_cast<std::size_t>(columns)) << "'" << line << "'";
    }
  }
}

}  // namespace
}  // namespace zentrivo
