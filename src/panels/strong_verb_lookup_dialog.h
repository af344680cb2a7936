#pragma once

// The strong verb look-up as a pop-up panel over whatever screen is showing,
// for the quizzes' L command.

namespace zentrivo {

// Asks for a stem in a magenta panel and shows it with its past stem and past
// participle, or says it is not a strong verb; waits for Return. The stem is
// looked up as typed (first 15 characters), so case counts. The answer line
// is not cut to the panel: a long one runs past it and wraps, and comes off
// with the rest. Screen and cursor are as before when it returns, white on
// blue.
void StrongVerbLookupDialog();

}  // namespace zentrivo
