#pragma once

// The P-form screen: a framed page with a band for each of P1 to P5, each
// headed by the form's name. The RULES screen shows a verb's forms through
// the rules that made them; the P-form quiz asks for the forms on it.
//
// Rows, all from column 5 inside the frame (2, 2)-(79, 23):
//   1          title or instruction line (free)
//   3          "P1, verb stem"; the verb at (20, 3)
//   5 6 7      P2 name, free reply row, answer / rule row
//   9 10 11 12 P3 name, free reply row, answer / rule line 1, rule line 2
//   14 .. 17   P4 likewise
//   19 .. 22   P5 likewise
//   24         the caller's prompt line
// Rows 4, 8, 13 and 18 hold dividers, so P2 has no second rule row.
//
// How a quiz uses it:
//   DrawPFormScreen();                        // white on blue afterwards
//   WriteAt(3, 1, instruction);
//   SaveScreen(SectionSnapshot);
//   for each verb: RestoreScreen(SectionSnapshot); WriteAt(20, 3, verb); ...
// and writes a rule line of form Pn on PFormRuleRows[n - 2] (the second
// line one row below) with WriteInCell(5, row, line, PFormLastColumn) from
// "sections/section_steps.h", which keeps it off the frame.

#include <string_view>

#include "rules/pform_rules.h"

namespace zentrivo {

// Clears the screen and draws the empty page: frame, dividers and the five
// names in cyan; leaves the foreground white. Nothing is written on row 1.
void DrawPFormScreen();

// The first row of each band's rule lines, P2 to P5, and the last column a
// line of the page may use: text past it would cover the frame.
inline constexpr int PFormRuleRows[] = {7, 11, 16, 21};
inline constexpr int PFormLastColumn = 78;

// The RULES screen of one verb (cut to 15): a fresh page with "RULES" on
// row 1, the verb, and each form's rule without its tag. Rule lines are cut
// at the frame.
void ShowPFormRules(std::string_view verb, PFormRules rules);

// Derives the verb's forms and rules (FinalSyllableStressed must already hold
// its stress), shows its RULES screen and hands the forms back.
void ExplainPForms(std::string_view verb, PForms& forms);

}  // namespace zentrivo
