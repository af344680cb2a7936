/*
 * Reads a line with the screen saved beforehand, then restores it and repaints only as much of the
 * line as fits, which removes an echo that ran on.
 */
#include "quiz/quiz_answer_line.h"

#include <algorithm>
#include <string_view>

#include "console/console.h"

namespace zentrivo {

namespace {

// The longest line the console keeps, so that the repainted echo is whole.
constexpr int LongestTypedLine = 126;

}  // namespace

std::string ReadAnswerLine(int keep, int lastColumn) {
  const int column = CursorColumn();
  const int row = CursorRow();
  ScreenSnapshot before;
  SaveScreen(before);
  const std::string line = ReadLine(std::max(keep, LongestTypedLine));
  RestoreScreen(before);
  MoveCursor(column, row);
  // Zero when the cursor is already past lastColumn: nothing is repainted, but the returned text
  // is cut by keep alone.
  const std::size_t room = static_cast<std::size_t>(std::max(lastColumn - column + 1, 0));
  WriteText(std::string_view(line).substr(0, std::min(room, line.size())));
  MoveCursor(1, row + 1 <= ScreenRows ? row + 1 : row);
  return line.substr(0, std::min(line.size(), static_cast<std::size_t>(std::max(keep, 0))));
}

}  // namespace zentrivo
