#pragma once

// The tutor from start-up to exit, on whatever terminal backend the console
// has: banner, strong verb list, main menu, exit sequence.

#include "progress/progress_recorder.h"
#include "shell/main_menu.h"

namespace zentrivo {

// The sections and quizzes the tutor's menu offers, recording what the
// student does, and with a review source, each quiz batch starting with the
// verbs due; without a recorder, nothing is recorded.
MenuEntries TutorMenuEntries(ProgressRecorder& recorder, ReviewSource* review = nullptr);
MenuEntries TutorMenuEntries();

// Returns after the exit sequence (light grey on black, screen cleared).
// A key wait with no more input throws EndOfInput through it.
void RunTutor(const MenuEntries& entries);
void RunTutor();

}  // namespace zentrivo
