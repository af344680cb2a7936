/*
 * Compares dumps of the screen taken before and after a few writes, and checks the exact text
 * reported for the rows that changed.
 */
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "console/scripted_backend.h"
#include "support/golden_screen.h"

namespace zentrivo {
namespace {

TEST(GoldenScreen, AMismatchShowsOnlyTheRowsThatDiffer) {
  ScriptedConsole console;
  const std::string expected = testing::GoldenDump(ScreenMemory());
  MoveCursor(3, 7);
  WriteText("x");
  SetForeground(PcColour::Yellow);
  MoveCursor(80, 20);
  // A blank written in yellow changes only the attribute of column 80, so both text lines of row
  // 20 look alike and just the runs differ: 1F*80 becomes 1F*79 1E*1.
  WriteText(" ");
  const std::string differences = testing::DumpDifferences(expected, testing::GoldenDump(ScreenMemory()));

  const std::string blank(80, ' ');
  EXPECT_EQ(differences,
            "row 7:\n"
            "  expected |" + blank + "|\n"
            "  actual   |  x" + std::string(77, ' ') + "|\n"
            "  expected 1F*80\n"
            "  actual   1F*80\n"
            "row 20:\n"
            "  expected |" + blank + "|\n"
            "  actual   |" + blank + "|\n"
            "  expected 1F*80\n"
            "  actual   1F*79 1E*1\n");
}

TEST(GoldenScreen, SomethingThatIsNoDumpIsShownWhole) {
  EXPECT_EQ(testing::DumpDifferences("garbage\n", "other\n"), "expected:\ngarbage\nactual:\nother\n");
}

}  // namespace
}  // namespace zentrivo
