#pragma once

// The tutor from start-up to exit, on whatever terminal backend the console
// has: banner, strong verb list, main menu, exit sequence.

#include "progress/progress_recorder.h"
#include "quiz/quiz_verb_list.h"
#include "shell/main_menu.h"

namespace zentrivo {

// The tutor's menu: every item, its label and what it runs, recording what
// the student does, and with a review source, each quiz batch starting with
// the verbs due. The quizzes draw from the random source given (kept by
// reference), or from the clock; without a recorder, nothing is recorded.
MenuEntries TutorMenuEntries(ProgressRecorder& recorder, ReviewSource* review, QuizRandom& random);
MenuEntries TutorMenuEntries(ProgressRecorder& recorder, ReviewSource* review = nullptr);
MenuEntries TutorMenuEntries(QuizRandom& random);
MenuEntries TutorMenuEntries();

// Returns after the exit sequence (light grey on black, screen cleared).
// A key wait with no more input throws EndOfInput through it.
void RunTutor(const MenuEntries& entries);
void RunTutor();

}  // namespace zentrivo
