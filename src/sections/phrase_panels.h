#pragma once

// The framed forms of the verb phrase sections and the verb phrase quiz. They
// only draw: every form leaves the foreground white on the current
// background, and the callers write the values into the cells.

namespace zentrivo {

// The construction form: one tense at a time, titled on row 1. Cells: verb
// stem (19, 3), aspect (19, 5), tense (19, 7) with the modal at (34, 7),
// voice (19, 9) and NEGATED at (36, 9), pronoun (19, 11), separable part
// (57, 11); the prompt area is rows 3 to 9; the rule pattern goes on row 14,
// the P-form rule on rows 17 and 18, the phrase on row 22, messages on row 24.
void DrawPhraseConstructionScreen();

// The three-tense form, untitled (rows 1 and 2 stay blank), for a quiz or the
// tenses section. Cells: verb stem (19, 4), aspect (19, 6), voice (19, 8) with
// NEGATED at (36, 8), pronoun (19, 10); the prompt area is rows 4 to 8,
// columns 53 to 78; rule rows 14 to 16 are free; the phrases of the present,
// past and future go on rows 20, 21 and 22 from column 14, beside the labels
// "PRESENT :", "PAST    :" and "FUTURE  :"; messages on row 24.
//
// How a quiz uses it:
//   DrawTensesScreen();                       // white on blue afterwards
//   WriteAt(3, 2, title); WriteAt(55, 4, help) ...
//   SaveScreen(SectionSnapshot);
//   for each verb: RestoreScreen(SectionSnapshot); WriteAt(19, 4, verb); ...
// and reads each answer on row 19 + tense from column 14. WriteInCell from
// "sections/section_steps.h" keeps a long text off the frame (last column 78).
void DrawTensesScreen();

// DrawTensesScreen with the tenses section's own additions: the pronoun row
// split by a separable part cell (written at (57, 10)), and the labels of the
// three rule rows 14 to 16 (written from column 14).
void DrawTensesSectionScreen();

// Blanks columns 53 to 78 of the rows, in the current colours; the divider
// at column 51 and the frame at column 79 stay.
void ClearPromptArea(int firstRow, int lastRow);

}  // namespace zentrivo
