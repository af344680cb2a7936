#pragma once

#include "progress/progress_recorder.h"

namespace zentrivo {

// Menu item 2: one verb phrase at a time from the student's choices (aspect,
// tense and modal, voice, negation, pronoun, separable part), shown with its
// rule pattern, the P-form rule and the phrase; until no verb is entered.
// Each verb shown is recorded as looked at.
void RunPhraseConstructionSection(ProgressRecorder& recorder);
void RunPhraseConstructionSection();

}  // namespace zentrivo
