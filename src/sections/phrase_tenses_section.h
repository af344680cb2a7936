#pragma once

#include "progress/progress_recorder.h"

namespace zentrivo {

// Menu item 3: one phrase from the student's choices (aspect, voice,
// negation, pronoun, separable part) in the present, the past and the future
// at once, each with its rule pattern; until no verb is entered.
// Each verb shown is recorded as looked at.
void RunPhraseTensesSection(ProgressRecorder& recorder);
void RunPhraseTensesSection();

}  // namespace zentrivo
