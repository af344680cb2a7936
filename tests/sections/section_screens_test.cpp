// The empty forms of the display sections, drawn alone: whole screens against
// golden dumps, and the crossings and colours where the drawing order matters.

#include <gtest/gtest.h>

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
    WriteAt(1, 1, "what the screen held before");
    c.draw();
    EXPECT_TRUE(MatchesGolden(std::string(ZENTRIVO_TEST_DIR "/golden/") + c.golden + ".txt")) << c.golden;
    EXPECT_EQ(CurrentForeground(), 15) << c.golden << " leaves white for the values";
    EXPECT_EQ(CurrentBackground(), 1) << c.golden;
  }
}

// The glyph that wins a crossing depends on the order of the strokes.
TEST_F(SectionScreensTest, JunctionsWhereDividersCross) {
  struct Case {
    void (*draw)();
    int column;
    int row;
    std::uint8_t glyph;
  };
  const Case cases[] = {
      {DrawPhraseConstructionScreen, 51, 2, 203},  {DrawPhraseConstructionScreen, 51, 4, 185},
      {DrawPhraseConstructionScreen, 51, 6, 185},  {DrawPhraseConstructionScreen, 51, 8, 185},
      {DrawPhraseConstructionScreen, 51, 10, 202}, {DrawPhraseConstructionScreen, 36, 10, 203},
      {DrawPhraseConstructionScreen, 36, 12, 202}, {DrawPhraseConstructionScreen, 2, 10, 204},
      {DrawPhraseConstructionScreen, 79, 10, 185}, {DrawTensesScreen, 2, 13, 199},
      {DrawTensesScreen, 79, 13, 182},             {DrawTensesScreen, 40, 13, 196},
      {DrawTensesScreen, 2, 19, 199},              {DrawTensesScreen, 79, 19, 182},
      {DrawTensesScreen, 51, 3, 203},              {DrawTensesScreen, 51, 9, 202},
      {DrawTensesSectionScreen, 36, 9, 203},       {DrawTensesSectionScreen, 36, 10, 186},
      {DrawTensesSectionScreen, 36, 11, 202},      {DrawConjugationChart, 42, 3, 203},
      {DrawConjugationChart, 15, 23, 202},         {DrawConjugationChart, 42, 5, 206},
      {DrawConjugationChart, 15, 13, 206},         {DrawConjugationChart, 15, 15, 206},
      {DrawConjugationChart, 42, 8, 215},          {DrawConjugationChart, 15, 20, 215},
      {DrawConjugationChart, 79, 11, 182},         {DrawConjugationChart, 2, 13, 204},
      {DrawPFormScreen, 2, 4, 204},                {DrawPFormScreen, 79, 18, 185},
  };
  for (const Case& c : cases) {
    ResetConsole();
    c.draw();
    EXPECT_EQ(CellAt(c.column, c.row), (Cell{c.glyph, 0x13})) << "(" << c.column << ", " << c.row << ")";
  }
}

TEST_F(SectionScreensTest, ClearingThePromptAreaSparesTheDividerAndTheFrame) {
  DrawPhraseConstructionScreen();
  for (int row = 3; row <= 9; ++row) WriteAt(52, row, "XXXXXXXXXXXXXXXXXXXXXXXXXXX");
  ClearPromptArea(3, 9);
  for (int row = 3; row <= 9; ++row) {
    EXPECT_EQ(CellAt(52, row).character, 'X') << "column 52 is left to the caller, row " << row;
    EXPECT_EQ(TextAt(53, row, 26), std::string(26, ' ')) << "row " << row;
    EXPECT_EQ(CellAt(79, row).character, 186) << "row " << row;
  }
  ResetConsole();
  DrawTensesSectionScreen();
  ClearPromptArea(4, 8);
  EXPECT_EQ(CellAt(51, 5).character, 185);
  EXPECT_EQ(CellAt(79, 4).character, 186);
}

}  // namespace
}  // namespace zentrivo
