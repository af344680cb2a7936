/*
 * Draws the page of principal forms and puts a verb's derived rules on it. ExplainPForms derives
 * forms and rules together, passes the rules on for display and leaves the forms in the caller's
 * array, so a later chart needs no second derivation.
 */
#include "sections/pform_display.h"

#include <cstddef>

#include "base/bounded_string.h"
#include "console/console.h"
#include "console/drawing.h"
#include "phrase/section_texts.h"
#include "phrase/vocabulary.h"
#include "sections/section_steps.h"

namespace zentrivo {

namespace {

constexpr int NameColumn = 5;
constexpr int PFormNameRows[] = {3, 5, 9, 14, 19};
constexpr int DividerRows[] = {4, 8, 13, 18};

}  // namespace

void DrawPFormScreen() {
  ClearScreen();
  DrawFrame(2, 2, 79, 23);
  SetForeground(PcColour::Cyan);
  for (const int row : DividerRows) DrawDoubleDivider(2, row, 79);
  for (int pForm = 1; pForm <= 5; ++pForm) WriteAt(NameColumn, PFormNameRows[pForm - 1], PFormName(pForm));
  SetForeground(PcColour::White);
}

void ShowPFormRules(std::string_view verb, PFormRules rules) {
  const Word shown = verb;
  DrawPFormScreen();
  WriteAt(37, 1, "RULES");
  WriteAt(20, 3, shown);
  const auto rows = RulesScreenRows(shown, rules);
  for (std::size_t band = 0; band < rows.size(); ++band) {
    // Bands count from P2, so band 1 is P3, with its lines on rows 11 and 12.
    const int row = PFormRuleRows[band];
    WriteInCell(NameColumn, row, rows[band].first, PFormLastColumn);
    // P2's second row is its band's divider.
    if (band > 0) WriteInCell(NameColumn, row + 1, rows[band].second, PFormLastColumn);
  }
}

void ExplainPForms(std::string_view verb, PForms& forms) {
  const Word stem = verb;
  PFormRules rules;
  // The rules depend on FinalSyllableStressed as it stands at this call.
  DerivePForms(stem, forms, rules);
  ShowPFormRules(stem, rules);
}

}  // namespace zentrivo
