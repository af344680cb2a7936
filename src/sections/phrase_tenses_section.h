#pragma once

namespace zentrivo {

// Menu item 3: one phrase from the student's choices (aspect, voice,
// negation, pronoun, separable part) in the present, the past and the future
// at once, each with its rule pattern; until no verb is entered.
void RunPhraseTensesSection();

}  // namespace zentrivo
