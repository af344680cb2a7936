#pragma once

#include "progress/progress_recorder.h"

namespace zentrivo {

// Menu item 1: a verb, optionally with a separable part ("give up"), then its
// RULES screen and, after Return, its conjugation chart; until an entry of
// fewer than two characters. Each verb shown is recorded as looked at.
void RunPFormSection(ProgressRecorder& recorder);
void RunPFormSection();

}  // namespace zentrivo
