#pragma once

// Menu item 4: the student types P2 to P5 of verbs drawn from the quiz verb
// list, on the P-form screen, and is shown the rule of every form missed.

#include "quiz/quiz_verb_list.h"

namespace zentrivo {

// Until an empty answer, or N at the end of a batch. L as an answer opens the
// strong verb look-up and asks the same form again.
void RunPFormQuiz();
// The same with the random source given, so tests can fix the seed, and each
// form answered recorded.
void RunPFormQuiz(QuizRandom& random, const QuizProgress& progress = {});

}  // namespace zentrivo
