#pragma once

// The questions both phrase sections ask, on either phrase form. Each asks
// in the prompt area, writes the answer into its cell and clears the prompt
// area again.

#include "base/bounded_string.h"
#include "phrase/vocabulary.h"
#include "sections/phrase_panels.h"

namespace zentrivo {

// Clears the prompt area first: it still holds the verb prompt.
Aspect AskAspect(const PhraseFormCells& form);
// The construction form's tense, on row 7.
Tense AskTense();
// The construction form's modal, after ": " on row 7, asked until it is one.
Word AskModal();
// True for active. The passive of a verb that has none is refused on row
// 24, and the voice asked again.
Voice AskVoice(const PhraseFormCells& form, const Word& verb);
bool AskNegation(const PhraseFormCells& form);
// Normalised.
Word AskPronoun(const PhraseFormCells& form);
// As typed; empty when Return alone is typed.
Word AskSeparablePart(const PhraseFormCells& form);

}  // namespace zentrivo
