/*
 * Asks the student for the parts of a verb phrase, one function for each part. A question writes
 * its prompt in the area at the right of the form, reads the answer in the form's own cell, then
 * clears the prompt area for the next question. Most take the form as a parameter and so work on
 * different layouts, while the tense and modal questions are tied to the construction form.
 */
#include "sections/phrase_questions.h"

#include <array>
#include <string_view>

#include "console/console.h"
#include "console/drawing.h"
#include "phrase/verb_phrase.h"
#include "rules/pform_rules.h"
#include "rules/stress.h"
#include "sections/phrase_panels.h"
#include "sections/section_steps.h"

namespace zentrivo {

namespace {

constexpr int PromptColumn = 55;
// The construction form's tense cell and the modal after it.
constexpr FormCell TenseCell = {19, 7, 50};
constexpr int ModalColumn = 34;

void ClearPrompts(const PhraseFormCells& form) { ClearPromptArea(form.promptFirstRow, form.promptLastRow); }

// Reads a choice into the cell.
char ReadChoice(const FormCell& cell, std::string_view accepted, bool upperCase) {
  return ReadChoiceAnswer(cell.column, cell.row, cell.lastColumn, accepted, upperCase);
}

// "1  simple" and so on, from row 5 of the prompt area.
template <std::size_t N>
void WriteNumberedChoices(const std::array<std::string_view, N>& names) {
  for (std::size_t i = 0; i < N; ++i) {
    // For i = 2 this writes "3  " on row 7, and the name follows at the cursor. Four choices end
    // on row 8, the last prompt row of TensesForm; a fifth would fall outside the area
    // ClearPrompts blanks there. The single digit holds for at most nine names.
    const int row = 5 + static_cast<int>(i);
    const char number[] = {static_cast<char>('1' + i), ' ', ' ', '\0'};
    WriteAt(PromptColumn, row, number);
    WriteText(names[i]);
  }
}

}  // namespace

Aspect AskAspect(const PhraseFormCells& form) {
  ClearPrompts(form);
  WriteAt(59, form.promptFirstRow, "Enter Aspect");
  WriteNumberedChoices(AspectNames);
  const char digit = ReadChoice(form.aspect, "1234", false);
  // The digit itself is the enum value, '2' giving 2, so the enumerators must count from 1 in the
  // order in which the names are listed.
  const auto aspect = static_cast<Aspect>(digit - '0');
  WriteAt(form.aspect.column, form.aspect.row, AspectName(aspect));
  ClearPrompts(form);
  return aspect;
}

Tense AskTense() {
  WriteAt(57, 3, "Enter tense");
  WriteNumberedChoices(TenseNames);
  const char digit = ReadChoice(TenseCell, "123", false);
  const auto tense = static_cast<Tense>(digit - '0');
  WriteAt(TenseCell.column, TenseCell.row, TenseName(tense));
  ClearPrompts(ConstructionForm);
  return tense;
}

Word AskModal() {
  constexpr int AnswerColumn = ModalColumn + 2;
  WriteAt(PromptColumn, TenseCell.row, "Enter modal auxillary");
  WriteAt(ModalColumn, TenseCell.row, ": ");
  Word typed = ReadWordAnswer(AnswerColumn, TenseCell.row, TenseCell.lastColumn);
  Word modal = NormaliseWord(typed);
  // The check uses the normalised word, so capitals are accepted. An empty answer is tested like
  // any other word, and the loop ends only on a word IsModalVerb accepts.
  while (!IsModalVerb(modal)) {
    ShowRefusal(modal.str() + " is not a modal verb.  Press Return.");
    WriteAt(PromptColumn, TenseCell.row, "Enter modal auxillary");
    // The width comes from the word as typed, because normalising may have dropped characters that
    // are still on the screen; the 2 covers the ": " before it.
    EraseAnswer(ModalColumn, TenseCell.row, 2 + typed.size());
    WriteAt(ModalColumn, TenseCell.row, ": ");
    typed = ReadWordAnswer(AnswerColumn, TenseCell.row, TenseCell.lastColumn);
    modal = NormaliseWord(typed);
  }
  ClearPrompts(ConstructionForm);
  return modal;
}

Voice AskVoice(const PhraseFormCells& form, const Word& verb) {
  WriteAt(PromptColumn, 5, "Enter voice");
  WriteAt(PromptColumn, 7, "(A)ctive or (P)assive");
  bool active = ReadChoice(form.voice, "AP", true) == 'A';
  // A verb without a passive can leave this loop only through the answer A, so the function never
  // returns passive for it.
  while (!active && !HasPassiveVoice(verb)) {
    ShowRefusal("Be has no passive voice. Press Return.");
    active = ReadChoice(form.voice, "AP", true) == 'A';
  }
  EraseAnswer(form.voice.column, form.voice.row, 0);
  WriteAt(form.voice.column, form.voice.row, VoiceName(active));
  ClearPrompts(form);
  return active;
}

bool AskNegation(const PhraseFormCells& form) {
  WriteAt(PromptColumn, form.questionRow, "Negate Phrase? (Y/N)");
  const bool negated = ReadChoice(form.negated, "YN", true) == 'Y';
  EraseAnswer(form.negated.column, form.negated.row, 0);
  // A phrase that isn't negated gets no text in this cell.
  if (negated) WriteAt(form.negated.column, form.negated.row, "NEGATED");
  ClearPrompts(form);
  return negated;
}

Word AskPronoun(const PhraseFormCells& form) {
  WriteAt(PromptColumn, form.questionRow, "Enter pronoun");
  const Word pronoun = ReadWordAnswer(form.pronoun.column, form.pronoun.row, form.pronoun.lastColumn);
  ClearPrompts(form);
  // Normalised for the caller after reading, so the cell may still show capitals that the returned
  // word lacks.
  return NormaliseWord(pronoun);
}

Word AskSeparablePart(const PhraseFormCells& form) {
  WriteAt(PromptColumn, form.questionRow, "Enter separable part");
  WriteAt(PromptColumn, form.questionRow + 1, "if any.");
  WriteAt(PromptColumn, form.questionRow + 2, "Return if none.");
  const Word part =
      ReadWordAnswer(form.separablePart.column, form.separablePart.row, form.separablePart.lastColumn);
  ClearPrompts(form);
  // Returned as read, unlike the pronoun, without passing through NormaliseWord.
  return part;
}

}  // namespace zentrivo
