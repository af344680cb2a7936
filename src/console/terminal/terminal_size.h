#pragma once

// The terminal size the tutor needs, and what it says while it lacks it.

#include <string>
#include <vector>

namespace zentrivo {

bool TerminalFits(int columns, int rows);

// The lines shown instead of the screen while the terminal is too small,
// none wider than the terminal.
std::vector<std::string> TooSmallMessage(int columns, int rows);

}  // namespace zentrivo
