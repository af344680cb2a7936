#pragma once

// The stress question as a pop-up panel over whatever screen is showing.

#include "base/bounded_string.h"

namespace zentrivo {

// Asks until the student answers Y or N (either case); true for Y. Screen
// and cursor are as before when it returns, and the colours are the
// default white on blue, as after every dialog. The verb is not shown: the
// student sees it where it was typed, behind the panel.
bool AskFinalStressOnScreen(const Word& verb);

}  // namespace zentrivo
