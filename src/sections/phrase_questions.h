#pragma once

// The questions both phrase sections ask, on either phrase form. Each asks
// in the prompt area, writes the answer into its cell and clears the prompt
// area again.

#include "base/bounded_string.h"
#include "phrase/vocabulary.h"

namespace zentrivo {

// Where the questions stand on one form.
struct PhraseFormRows {
  int promptFirst;     // the prompt area ClearPromptArea blanks
  int promptLast;
  int aspectPrompt;    // the row of "Enter Aspect"
  int questionPrompt;  // the first row of the negation, pronoun and separable part prompts
  int aspect;          // the answer rows; NEGATED stands on the voice row,
  int voice;           // the separable part on the pronoun row
  int pronoun;
};

inline constexpr PhraseFormRows ConstructionFormRows = {3, 9, 3, 5, 5, 9, 11};
inline constexpr PhraseFormRows TensesFormRows = {4, 8, 4, 6, 6, 8, 10};

// Clears the prompt area first: it still holds the verb prompt.
Aspect AskAspect(const PhraseFormRows& rows);
// The construction form's tense, on row 7.
Tense AskTense();
// The construction form's modal, after ": " on row 7, asked until it is one.
Word AskModal();
// True for active. The passive of a verb that has none is refused on row
// 24, and the voice asked again.
Voice AskVoice(const PhraseFormRows& rows, const Word& verb);
bool AskNegation(const PhraseFormRows& rows);
// Normalised.
Word AskPronoun(const PhraseFormRows& rows);
// As typed; empty when Return alone is typed.
Word AskSeparablePart(const PhraseFormRows& rows);

}  // namespace zentrivo
