#include "sections/phrase_panels.h"

#include <array>
#include <span>
#include <string_view>

#include "console/console.h"
#include "console/drawing.h"

namespace zentrivo {

namespace {

// Each label on the row of its cell.
constexpr std::array<PlacedText, 10> ConstructionLabels = {{
    {4, ConstructionForm.verb.row, "VERB STEM"},
    {4, ConstructionForm.aspect.row, "ASPECT"},
    {4, 7, "TENSE"},
    {4, ConstructionForm.voice.row, "VOICE"},
    {4, ConstructionForm.pronoun.row, "PRONOUN"},
    {39, ConstructionForm.separablePart.row, "SEPARABLE PART"},
    {4, 16, "P-FORM RULE"},
    {4, 13, "VERB PHRASE RULE"},
    {4, 20, "CONJUGATED VERB PHRASE"},
    {27, 1, "VERB PHRASE CONJUGATION"},
}};

constexpr std::array<PlacedText, 9> TensesLabels = {{
    {4, TensesForm.verb.row, "VERB STEM"},
    {4, TensesForm.aspect.row, "ASPECT"},
    {4, TensesForm.voice.row, "VOICE"},
    {4, TensesForm.pronoun.row, "PRONOUN"},
    {4, 12, "RULE"},
    {4, 18, "CONJUGATED VERB PHRASE"},
    {4, TensesForm.firstPhraseRow, "PRESENT :"},
    {4, TensesForm.firstPhraseRow + 1, "PAST    :"},
    {4, TensesForm.firstPhraseRow + 2, "FUTURE  :"},
}};

constexpr std::array<PlacedText, 4> TensesSectionLabels = {{
    {39, TensesForm.separablePart.row, "SEPARABLE PART"},
    {4, TensesForm.firstRuleRow, "PRESENT :"},
    {4, TensesForm.firstRuleRow + 1, "PAST    :"},
    {4, TensesForm.firstRuleRow + 2, "FUTURE  :"},
}};

// One divider of a form: the primitive and its three arguments, in call
// order (left, row, right for a row divider; column, top, bottom for a
// column divider).
struct Divider {
  void (*draw)(int, int, int);
  int first;
  int second;
  int third;
};

// Each column divider comes after the row dividers it ends on, and each row
// divider that ends on a column divider after it: the later glyph is the
// junction that stands at the crossing. A line of a table is one step: the
// rows below the upper cells, their column divider, the rows between the
// cells, then each band's.
constexpr std::array<Divider, 9> ConstructionDividers = {{
    {DrawDoubleDivider, 2, 10, 79},
    {DrawColumnDivider, 51, 2, 10},
    {DrawDoubleDivider, 2, 4, 51}, {DrawDoubleDivider, 2, 6, 51}, {DrawDoubleDivider, 2, 8, 51},
    {DrawDoubleDivider, 2, 12, 79},
    {DrawColumnDivider, 36, 10, 12},
    {DrawDoubleDivider, 2, 15, 79},
    {DrawDoubleDivider, 2, 19, 79},
}};

constexpr std::array<Divider, 8> TensesDividers = {{
    {DrawDoubleDivider, 2, 9, 79},
    {DrawColumnDivider, 51, 3, 9},
    {DrawDoubleDivider, 2, 5, 51}, {DrawDoubleDivider, 2, 7, 51},
    {DrawDoubleDivider, 2, 11, 79},
    {DrawSingleDivider, 2, 13, 79},
    {DrawDoubleDivider, 2, 17, 79},
    {DrawSingleDivider, 2, 19, 79},
}};

constexpr std::array<Divider, 1> TensesSectionDividers = {{
    {DrawColumnDivider, 36, 9, 11},  // splits row 10 into the pronoun and separable part cells
}};

// The dividers and labels in cyan over what is drawn; white afterwards.
void DrawOnForm(std::span<const Divider> dividers, std::span<const PlacedText> labels) {
  SetForeground(PcColour::Cyan);
  for (const Divider& divider : dividers) divider.draw(divider.first, divider.second, divider.third);
  WriteAt(labels);
  SetForeground(PcColour::White);
}

constexpr int PromptAreaLeft = 53;
constexpr std::string_view PromptAreaBlanks = "                          ";  // columns 53 to 78

}  // namespace

void DrawPhraseConstructionScreen() {
  ClearScreen();
  DrawFrame(2, 2, 79, 23);
  DrawOnForm(ConstructionDividers, ConstructionLabels);
}

void DrawTensesScreen() {
  ClearScreen();
  DrawFrame(2, 3, 79, 23);
  DrawOnForm(TensesDividers, TensesLabels);
}

void DrawTensesSectionScreen() {
  DrawTensesScreen();
  DrawOnForm(TensesSectionDividers, TensesSectionLabels);
}

void ClearPromptArea(int firstRow, int lastRow) {
  for (int row = firstRow; row <= lastRow; ++row) WriteAt(PromptAreaLeft, row, PromptAreaBlanks);
}

}  // namespace zentrivo
