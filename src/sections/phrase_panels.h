#pragma once

// The framed forms of the verb phrase sections and the verb phrase quiz, and
// their cells. The forms only draw: every form leaves the foreground white on
// the current background, and the callers write the values into the cells.

#include "sections/section_steps.h"

namespace zentrivo {

// The cells the phrase questions answer into on a form, and its prompt area
// (columns 53 to 78).
struct PhraseFormCells {
  FormCell verb;
  FormCell aspect;
  FormCell voice;
  FormCell negated;        // NEGATED, on the voice row
  FormCell pronoun;
  FormCell separablePart;  // on the pronoun row
  int promptFirstRow;      // "Enter Aspect" stands on the first
  int promptLastRow;
  int questionRow;         // the first row of the negation, pronoun and separable part prompts
};

// The construction form's; its tense cell, the modal and the result bands
// are the construction section's own.
inline constexpr PhraseFormCells ConstructionForm = {
    {19, 3, 50}, {19, 5, 50}, {19, 9, 50}, {36, 9, 50}, {19, 11, 35}, {57, 11, 78}, 3, 9, 5};

// The three-tense form's: the questions' cells, then three rule rows and
// three phrase rows, one a tense (present, past, future), each written from
// the same column.
struct TensesFormCells : PhraseFormCells {
  int firstRuleRow;    // the tenses section's patterns; the quiz's rule area
  int firstPhraseRow;  // beside "PRESENT :", "PAST    :" and "FUTURE  :"
  int lineColumn;
  int lineLastColumn;
  constexpr FormCell RuleLine(int index) const { return {lineColumn, firstRuleRow + index, lineLastColumn}; }
  constexpr FormCell PhraseLine(int index) const { return {lineColumn, firstPhraseRow + index, lineLastColumn}; }
};

inline constexpr TensesFormCells TensesForm = {
    {{19, 4, 50}, {19, 6, 50}, {19, 8, 50}, {36, 8, 50}, {19, 10, 35}, {57, 10, 78}, 4, 8, 6}, 14, 20, 14, 78};

// The construction form: one tense at a time, titled on row 1; its cells are
// ConstructionForm's, the tense at (19, 7) with the modal at (34, 7); the
// rule pattern goes on row 14, the P-form rule on rows 17 and 18, the phrase
// on row 22, messages on row 24.
void DrawPhraseConstructionScreen();

// The three-tense form, untitled (rows 1 and 2 stay blank), for a quiz or the
// tenses section; its cells are TensesForm's, its rule rows unlabelled;
// messages go on row 24.
void DrawTensesScreen();

// DrawTensesScreen with the tenses section's own additions: the pronoun row
// split by the separable part cell, and the labels of the three rule rows.
void DrawTensesSectionScreen();

// Blanks columns 53 to 78 of the rows, in the current colours; the divider
// at column 51 and the frame at column 79 stay.
void ClearPromptArea(int firstRow, int lastRow);

}  // namespace zentrivo
