/*
 * Draws frames, panels and dividers, then reads cells back from the simulated screen to check
 * glyphs, colours and extent. The tests count on starting with white on blue, and the drawing
 * calls share the current colours with their caller. Frames and panels come out in cyan over the
 * current background and leave the caller's foreground as it was, while dividers use the caller's
 * colours.
 */
#include <gtest/gtest.h>

#include <string>

#include "console/box_glyphs.h"
#include "console/console.h"
#include "console/drawing.h"
#include "console/scripted_backend.h"

namespace zentrivo {
namespace {

constexpr std::uint8_t CyanOnBlue = AttributeOf(PcColour::Cyan, PcColour::Blue);
constexpr std::uint8_t CyanOnMagenta = AttributeOf(PcColour::Cyan, PcColour::Magenta);

// The count must be zero or more: the cast would turn a negative one into a huge size, and the
// string constructor would throw.
std::string Repeated(const BoxGlyph& glyph, int count) { return std::string(static_cast<std::size_t>(count), glyph.byte); }

class DrawingTest : public ::testing::Test {
 protected:
  ScriptedConsole console;
};

TEST_F(DrawingTest, FrameOfTheWholeMenuScreen) {
  const ScreenSnapshot before = ScreenMemory();
  DrawFrame(2, 1, 79, 25);
  EXPECT_EQ(CellAt(2, 1), (Cell{DoubleDownRight, CyanOnBlue}));
  EXPECT_EQ(CellAt(79, 1), (Cell{DoubleDownLeft, CyanOnBlue}));
  EXPECT_EQ(CellAt(2, 25), (Cell{DoubleUpRight, CyanOnBlue}));
  EXPECT_EQ(CellAt(79, 25), (Cell{DoubleUpLeft, CyanOnBlue}));
  for (int column = 3; column <= 78; ++column) {
    ASSERT_EQ(CellAt(column, 1), (Cell{DoubleHorizontal, CyanOnBlue})) << column;
    ASSERT_EQ(CellAt(column, 25), (Cell{DoubleHorizontal, CyanOnBlue})) << column;
  }
  for (int row = 2; row <= 24; ++row) {
    ASSERT_EQ(CellAt(2, row), (Cell{DoubleVertical, CyanOnBlue})) << row;
    ASSERT_EQ(CellAt(79, row), (Cell{DoubleVertical, CyanOnBlue})) << row;
  }
  // Columns 1 and 80 and the interior are untouched, and nothing scrolled.
  for (int row = 1; row <= 25; ++row) {
    for (int column : {1, 3, 40, 78, 80}) {
      // On rows 1 and 25, columns 3, 40 and 78 belong to the frame's edges, so only columns 1 and
      // 80 are compared there.
      if ((row == 1 || row == 25) && column != 1 && column != 80) continue;
      ASSERT_EQ(CellAt(column, row), before.CellAt(column, row)) << column << "," << row;
    }
  }
  EXPECT_EQ(CurrentForeground(), PcColour::White);
}

TEST_F(DrawingTest, PanelClearsItsInteriorToTheCurrentBackground) {
  MoveCursor(1, 7);
  // Eighty characters fill row 7 from edge to edge, so columns 30 to 75 must be cleared while 28
  // and 77 keep their x on the old blue.
  WriteText(std::string(80, 'x'));
  SetBackground(PcColour::Magenta);
  DrawPanel(30, 6, 75, 8);
  // The arguments of DrawPanel give the interior, so the frame lies one cell outside it: columns
  // 29 and 76, rows 5 and 9, with 75 - 30 + 1 = 46 cells between the corners.
  EXPECT_EQ(CellAt(29, 5), (Cell{DoubleDownRight, CyanOnMagenta}));
  EXPECT_EQ(CellAt(76, 5), (Cell{DoubleDownLeft, CyanOnMagenta}));
  EXPECT_EQ(CellAt(29, 9), (Cell{DoubleUpRight, CyanOnMagenta}));
  EXPECT_EQ(CellAt(76, 9), (Cell{DoubleUpLeft, CyanOnMagenta}));
  EXPECT_EQ(TextAt(30, 5, 46), Repeated(DoubleHorizontal, 46));
  EXPECT_EQ(TextAt(30, 9, 46), Repeated(DoubleHorizontal, 46));
  for (int row = 6; row <= 8; ++row) {
    EXPECT_EQ(CellAt(29, row), (Cell{DoubleVertical, CyanOnMagenta}));
    EXPECT_EQ(CellAt(76, row), (Cell{DoubleVertical, CyanOnMagenta}));
    for (int column = 30; column <= 75; ++column) ASSERT_EQ(CellAt(column, row).character, ' ');
    EXPECT_EQ(CellAt(30, row).Background(), PcColour::Magenta);
  }
  EXPECT_EQ(CellAt(28, 7), (Cell{'x', AttributeOf(PcColour::White, PcColour::Blue)})) << "outside the frame stays";
  EXPECT_EQ(CellAt(77, 7), (Cell{'x', AttributeOf(PcColour::White, PcColour::Blue)}));
  EXPECT_EQ(CurrentForeground(), PcColour::White);
  EXPECT_EQ(CurrentBackground(), PcColour::Magenta);
}

TEST_F(DrawingTest, DividersDrawInTheCallersColours) {
  SetForeground(PcColour::Cyan);
  DrawDoubleDivider(2, 10, 79);
  DrawSingleDivider(2, 13, 79);
  // Drawn after the double divider because both write (51, 10) and the later glyph stays. The rule
  // on row 10 is left with 48 cells in columns 3 to 50 and 27 in columns 52 to 78.
  DrawColumnDivider(51, 2, 10);
  EXPECT_EQ(CellAt(2, 10), (Cell{DoubleTeeRight, CyanOnBlue}));
  EXPECT_EQ(CellAt(79, 10), (Cell{DoubleTeeLeft, CyanOnBlue}));
  EXPECT_EQ(TextAt(3, 10, 48), Repeated(DoubleHorizontal, 48));
  EXPECT_EQ(CellAt(51, 10).character, DoubleTeeUp) << "the column divider's junction replaces the rule";
  EXPECT_EQ(TextAt(52, 10, 27), Repeated(DoubleHorizontal, 27));
  EXPECT_EQ(CellAt(2, 13), (Cell{DoubleVerticalSingleRight, CyanOnBlue}));
  EXPECT_EQ(TextAt(3, 13, 76), Repeated(SingleHorizontal, 76));
  EXPECT_EQ(CellAt(79, 13), (Cell{DoubleVerticalSingleLeft, CyanOnBlue}));
  EXPECT_EQ(CellAt(51, 2).character, DoubleTeeDown);
  for (int row = 3; row <= 9; ++row) EXPECT_EQ(CellAt(51, row).character, DoubleVertical);
  EXPECT_EQ(CurrentForeground(), PcColour::Cyan);
}

// With the ends in adjacent cells, 11 - 10 - 1 = 0 cells lie between them. Reading three cells
// from column 10 also covers column 12, whose blank shows that nothing ran past the right end.
TEST_F(DrawingTest, ShortestShapesHaveNoEdges) {
  DrawDoubleDivider(10, 2, 11);
  DrawSingleDivider(10, 3, 11);
  EXPECT_EQ(TextAt(10, 2, 3), (std::string{DoubleTeeRight.byte, DoubleTeeLeft.byte, ' '}));
  EXPECT_EQ(TextAt(10, 3, 3), (std::string{DoubleVerticalSingleRight.byte, DoubleVerticalSingleLeft.byte, ' '}));
  DrawFrame(20, 5, 21, 6);
  EXPECT_EQ(TextAt(20, 5, 3), (std::string{DoubleDownRight.byte, DoubleDownLeft.byte, ' '}));
  EXPECT_EQ(TextAt(20, 6, 3), (std::string{DoubleUpRight.byte, DoubleUpLeft.byte, ' '}));
  DrawColumnDivider(40, 8, 9);
  EXPECT_EQ(CellAt(40, 8).character, DoubleTeeDown);
  EXPECT_EQ(CellAt(40, 9).character, DoubleTeeUp);
  EXPECT_EQ(CellAt(40, 10).character, ' ');
}

}  // namespace
}  // namespace zentrivo
