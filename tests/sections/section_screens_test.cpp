// The empty forms of the display sections, drawn alone: whole screens against
// golden dumps, and the crossings and colours where the drawing order matters.

#include <gtest/gtest.h>

#include "console/box_glyphs.h"
#include "console/console.h"
#include "console/drawing.h"
#include "console/scripted_backend.h"
#include "sections/conjugation_chart.h"
#include "sections/phrase_panels.h"
#include "sections/pform_display.h"
#include "support/golden_screen.h"

namespace zentrivo {
namespace {

using testing::MatchesGolden;

// Calls the drawing procedures directly, with no keys queued, and reads the result back from the
// screen model.
class SectionScreensTest : public ::testing::Test {
 protected:
  ScriptedConsole console;
};

TEST_F(SectionScreensTest, EmptyFormsMatchTheirLayouts) {
  struct Case {
    const char* golden;
    void (*draw)();
  };
  const Case cases[] = {
      {"pform_screen", DrawPFormScreen},
      {"conjugation_chart", DrawConjugationChart},
      {"construction_form", DrawPhraseConstructionScreen},
      {"tenses_form", DrawTensesScreen},
      {"tenses_section_form", DrawTensesSectionScreen},
  };
  for (const Case& c : cases) {
    ResetConsole();
    // Stray text makes the draw prove that it starts from a clean screen: if it neither cleared
    // nor overwrote row 1, the text would turn up in the comparison with the golden dump.
    WriteAt(1, 1, "what the screen held before");
    c.draw();
    EXPECT_TRUE(MatchesGolden(std::string(ZENTRIVO_TEST_DIR "/golden/") + c.golden + ".txt")) << c.golden;
    EXPECT_EQ(CurrentForeground(), PcColour::White) << c.golden << " leaves white for the values";
    EXPECT_EQ(CurrentBackground(), PcColour::Blue) << c.golden;
  }
}

// The glyph that wins a crossing depends on the order of the strokes.
TEST_F(SectionScreensTest, JunctionsWhereDividersCross) {
  // One cell that two strokes share or that a stroke runs through, with the glyph that has to be
  // left there once the form is complete.
  struct Case {
    void (*draw)();
    int column;
    int row;
    BoxGlyph glyph;
  };
  // The construction form shows how to read the table: the divider in column 51 starts at row 2
  // with a tee down, is met from the left at rows 4, 6 and 8, and ends at row 10 with a tee up. In
  // row 10 another divider starts at column 36 and ends at row 12.
  const Case cases[] = {
      {DrawPhraseConstructionScreen, 51, 2, DoubleTeeDown},  {DrawPhraseConstructionScreen, 51, 4, DoubleTeeLeft},
      {DrawPhraseConstructionScreen, 51, 6, DoubleTeeLeft},  {DrawPhraseConstructionScreen, 51, 8, DoubleTeeLeft},
      {DrawPhraseConstructionScreen, 51, 10, DoubleTeeUp}, {DrawPhraseConstructionScreen, 36, 10, DoubleTeeDown},
      {DrawPhraseConstructionScreen, 36, 12, DoubleTeeUp}, {DrawPhraseConstructionScreen, 2, 10, DoubleTeeRight},
      {DrawPhraseConstructionScreen, 79, 10, DoubleTeeLeft}, {DrawTensesScreen, 2, 13, DoubleVerticalSingleRight},
      {DrawTensesScreen, 79, 13, DoubleVerticalSingleLeft},             {DrawTensesScreen, 40, 13, SingleHorizontal},
      {DrawTensesScreen, 2, 19, DoubleVerticalSingleRight},              {DrawTensesScreen, 79, 19, DoubleVerticalSingleLeft},
      {DrawTensesScreen, 51, 3, DoubleTeeDown},              {DrawTensesScreen, 51, 9, DoubleTeeUp},
      {DrawTensesSectionScreen, 36, 9, DoubleTeeDown},       {DrawTensesSectionScreen, 36, 10, DoubleVertical},
      {DrawTensesSectionScreen, 36, 11, DoubleTeeUp},      {DrawConjugationChart, 42, 3, DoubleTeeDown},
      {DrawConjugationChart, 15, 23, DoubleTeeUp},         {DrawConjugationChart, 42, 5, DoubleCross},
      {DrawConjugationChart, 15, 13, DoubleCross},         {DrawConjugationChart, 15, 15, DoubleCross},
      {DrawConjugationChart, 42, 8, DoubleVerticalSingleCross},          {DrawConjugationChart, 15, 20, DoubleVerticalSingleCross},
      {DrawConjugationChart, 79, 11, DoubleVerticalSingleLeft},         {DrawConjugationChart, 2, 13, DoubleTeeRight},
      {DrawPFormScreen, 2, 4, DoubleTeeRight},                {DrawPFormScreen, 79, 18, DoubleTeeLeft},
  };
  for (const Case& c : cases) {
    // Without the reset, strokes of the form drawn before could supply a glyph that this form
    // fails to draw.
    ResetConsole();
    c.draw();
    // The whole cell is compared, so the right glyph in a colour other than cyan on blue fails
    // too.
    EXPECT_EQ(CellAt(c.column, c.row), (Cell{c.glyph, AttributeOf(PcColour::Cyan, PcColour::Blue)})) << "(" << c.column << ", " << c.row << ")";
  }
}

TEST_F(SectionScreensTest, ClearingThePromptAreaSparesTheDividerAndTheFrame) {
  DrawPhraseConstructionScreen();
  // The Xs begin right after the divider in column 51. The clear must blank columns 53 to 78,
  // which are the 26 read back below, and leave the X in 52 and the frame in 79.
  for (int row = 3; row <= 9; ++row) WriteAt(52, row, "XXXXXXXXXXXXXXXXXXXXXXXXXXX");
  ClearPromptArea(3, 9);
  for (int row = 3; row <= 9; ++row) {
    EXPECT_EQ(CellAt(52, row).character, 'X') << "column 52 is left to the caller, row " << row;
    EXPECT_EQ(TextAt(53, row, 26), std::string(26, ' ')) << "row " << row;
    EXPECT_EQ(CellAt(79, row).character, DoubleVertical) << "row " << row;
  }
  // The second form is checked by its own strokes, without Xs: the tee at row 5 and the frame at
  // row 4 both lie in the cleared rows 4 to 8 and must survive.
  ResetConsole();
  DrawTensesSectionScreen();
  ClearPromptArea(4, 8);
  EXPECT_EQ(CellAt(51, 5).character, DoubleTeeLeft);
  EXPECT_EQ(CellAt(79, 4).character, DoubleVertical);
}

}  // namespace
}  // namespace zentrivo
