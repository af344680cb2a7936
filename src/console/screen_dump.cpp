/*
 * Turns a screen snapshot into text, walking it row by row and left to right from 1, as CellAt
 * counts, and ending each row with a newline.
 */
#include "console/screen_dump.h"

#include <cstdio>

#include "console/cp437.h"

namespace zentrivo {

std::string TextDump(const ScreenSnapshot& screen) {
  std::string out;
  for (int row = 1; row <= ScreenRows; ++row) {
    for (int column = 1; column <= ScreenColumns; ++column) {
      AppendUtf8(out, Cp437ToUnicode(screen.CellAt(column, row).character));
    }
    out.push_back('\n');
  }
  return out;
}

std::string AttributeDump(const ScreenSnapshot& screen) {
  std::string out;
  for (int row = 1; row <= ScreenRows; ++row) {
    int column = 1;
    while (column <= ScreenColumns) {
      const std::uint8_t attribute = screen.CellAt(column, row).attribute;
      // Extends the run while the attribute holds, stopping at the row's end. With 78 cells of 1F
      // and two of 3F, run reaches 78, column moves to 79 and the next piece is " 3F*2".
      int run = 1;
      while (column + run <= ScreenColumns && screen.CellAt(column + run, row).attribute == attribute) ++run;
      char piece[16];
      std::snprintf(piece, sizeof piece, "%s%02X*%d", column == 1 ? "" : " ", attribute, run);
      out += piece;
      column += run;
    }
    out.push_back('\n');
  }
  return out;
}

}  // namespace zentrivo
