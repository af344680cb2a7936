#pragma once

// The conjugation chart: the active affirmative phrase of a verb in every
// aspect and tense, on a ruled grid. The grid is drawn once and saved; each
// verb is filled into a freshly restored empty grid.

#include <string_view>

#include "rules/pform_rules.h"

namespace zentrivo {

// Clears the screen and draws the empty grid in cyan; leaves the foreground white.
void DrawConjugationChart();

// Writes the verb's cells into the grid on the screen, each cut at its
// column's divider. A modal verb gets its two simple present cells and
// "Modal verb, restricted usage." at (1, 1).
void FillConjugationChart(PForms forms, std::string_view separablePart);

}  // namespace zentrivo
