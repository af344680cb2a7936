#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "console/drawing.h"
#include "console/scripted_backend.h"

namespace zentrivo {
namespace {

constexpr std::uint8_t CyanOnBlue = 0x13;
constexpr std::uint8_t CyanOnMagenta = 0x53;

class DrawingTest : public ::testing::Test {
 protected:
  ScriptedConsole console;
};

TEST_F(DrawingTest, FrameOfTheWholeMenuScreen) {
  const ScreenSnapshot before = ScreenMemory();
  DrawFrame(2, 1, 79, 25);
  EXPECT_EQ(CellAt(2, 1), (Cell{201, CyanOnBlue}));
  EXPECT_EQ(CellAt(79, 1), (Cell{187, CyanOnBlue}));
  EXPECT_EQ(CellAt(2, 25), (Cell{200, CyanOnBlue}));
  EXPECT_EQ(CellAt(79, 25), (Cell{188, CyanOnBlue}));
  for (int column = 3; column <= 78; ++column) {
    ASSERT_EQ(CellAt(column, 1), (Cell{205, CyanOnBlue})) << column;
    ASSERT_EQ(CellAt(column, 25), (Cell{205, CyanOnBlue})) << column;
  }
  for (int row = 2; row <= 24; ++row) {
    ASSERT_EQ(CellAt(2, row), (Cell{186, CyanOnBlue})) << row;
    ASSERT_EQ(CellAt(79, row), (Cell{186, CyanOnBlue})) << row;
  }
  // Columns 1 and 80 and the interior are untouched, and nothing scrolled.
  for (int row = 1; row <= 25; ++row) {
    for (int column : {1, 3, 40, 78, 80}) {
      if ((row == 1 || row == 25) && column != 1 && column != 80) continue;
      const std::size_t at = 2 * ((row - 1) * 80 + (column - 1));
      ASSERT_EQ(CellAt(column, row), (Cell{before.bytes[at], before.bytes[at + 1]})) << column << "," << row;
    }
  }
  EXPECT_EQ(CurrentForeground(), 15);
}

TEST_F(DrawingTest, PanelClearsItsInteriorToTheCurrentBackground) {
  MoveCursor(1, 7);
  WriteText(std::string(80, 'x'));
  SetBackground(5);
  DrawPanel(30, 6, 75, 8);
  EXPECT_EQ(CellAt(29, 5), (Cell{201, CyanOnMagenta}));
  EXPECT_EQ(CellAt(76, 5), (Cell{187, CyanOnMagenta}));
  EXPECT_EQ(CellAt(29, 9), (Cell{200, CyanOnMagenta}));
  EXPECT_EQ(CellAt(76, 9), (Cell{188, CyanOnMagenta}));
  EXPECT_EQ(TextAt(30, 5, 46), std::string(46, '\xCD'));
  EXPECT_EQ(TextAt(30, 9, 46), std::string(46, '\xCD'));
  for (int row = 6; row <= 8; ++row) {
    EXPECT_EQ(CellAt(29, row), (Cell{186, CyanOnMagenta}));
    EXPECT_EQ(CellAt(76, row), (Cell{186, CyanOnMagenta}));
    for (int column = 30; column <= 75; ++column) ASSERT_EQ(CellAt(column, row).character, ' ');
    EXPECT_EQ(CellAt(30, row).Background(), 5);
  }
  EXPECT_EQ(CellAt(28, 7), (Cell{'x', 0x1F})) << "outside the frame stays";
  EXPECT_EQ(CellAt(77, 7), (Cell{'x', 0x1F}));
  EXPECT_EQ(CurrentForeground(), 15);
  EXPECT_EQ(CurrentBackground(), 5);
}

TEST_F(DrawingTest, DividersDrawInTheCallersColours) {
  SetForeground(3);
  DrawDoubleDivider(2, 10, 79);
  DrawSingleDivider(2, 13, 79);
  DrawColumnDivider(51, 2, 10);
  EXPECT_EQ(CellAt(2, 10), (Cell{204, CyanOnBlue}));
  EXPECT_EQ(CellAt(79, 10), (Cell{185, CyanOnBlue}));
  EXPECT_EQ(TextAt(3, 10, 48), std::string(48, '\xCD'));
  EXPECT_EQ(CellAt(51, 10).character, 202) << "the column divider's junction replaces the rule";
  EXPECT_EQ(TextAt(52, 10, 27), std::string(27, '\xCD'));
  EXPECT_EQ(CellAt(2, 13), (Cell{199, CyanOnBlue}));
  EXPECT_EQ(TextAt(3, 13, 76), std::string(76, '\xC4'));
  EXPECT_EQ(CellAt(79, 13), (Cell{182, CyanOnBlue}));
  EXPECT_EQ(CellAt(51, 2).character, 203);
  for (int row = 3; row <= 9; ++row) EXPECT_EQ(CellAt(51, row).character, 186);
  EXPECT_EQ(CurrentForeground(), 3);
}

TEST_F(DrawingTest, ShortestShapesHaveNoEdges) {
  DrawDoubleDivider(10, 2, 11);
  DrawSingleDivider(10, 3, 11);
  EXPECT_EQ(TextAt(10, 2, 3), "\xCC\xB9 ");
  EXPECT_EQ(TextAt(10, 3, 3), "\xC7\xB6 ");
  DrawFrame(20, 5, 21, 6);
  EXPECT_EQ(TextAt(20, 5, 3), "\xC9\xBB ");
  EXPECT_EQ(TextAt(20, 6, 3), "\xC8\xBC ");
  DrawColumnDivider(40, 8, 9);
  EXPECT_EQ(CellAt(40, 8).character, 203);
  EXPECT_EQ(CellAt(40, 9).character, 202);
  EXPECT_EQ(CellAt(40, 10).character, ' ');
}

}  // namespace
}  // namespace zentrivo
