/*
 * Compares the terminal with the console's screen size and words the message for one that is too
 * small.
 */
#include "console/terminal/terminal_size.h"

#include <algorithm>

#include "console/console.h"

namespace zentrivo {

bool TerminalFits(int columns, int rows) { return columns >= ScreenColumns && rows >= ScreenRows; }

std::vector<std::string> TooSmallMessage(int columns, int rows) {
  std::vector<std::string> lines = {
      "The terminal is " + std::to_string(columns) + " x " + std::to_string(rows) + ".",
      "ZENTRIVO needs at least " + std::to_string(ScreenColumns) + " x " + std::to_string(ScreenRows) + ".",
      "Please make it larger.",
  };
  // A negative width counts as 0; cast directly, it would become huge and no line would be cut.
  const auto width = static_cast<std::size_t>(std::max(columns, 0));
  for (auto& line : lines) {
    if (line.size() > width) line.resize(width);
  }
  return lines;
}

}  // namespace zentrivo
