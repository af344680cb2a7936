#include "console/screen_dump.h"

#include <cstdio>

#include "console/cp437.h"

namespace zentrivo {

std::string TextDump(const ScreenSnapshot& screen) {
  std::string out;
  for (int row = 0; row < ScreenRows; ++row) {
    for (int column = 0; column < ScreenColumns; ++column) {
      AppendUtf8(out, Cp437ToUnicode(screen.bytes[2 * (row * ScreenColumns + column)]));
    }
    out.push_back('\n');
  }
  return out;
}

std::string AttributeDump(const ScreenSnapshot& screen) {
  std::string out;
  for (int row = 0; row < ScreenRows; ++row) {
    int column = 0;
    while (column < ScreenColumns) {
      const std::uint8_t attribute = screen.bytes[2 * (row * ScreenColumns + column) + 1];
      int run = 1;
      while (column + run < ScreenColumns &&
             screen.bytes[2 * (row * ScreenColumns + column + run) + 1] == attribute) {
        ++run;
      }
      char piece[16];
      std::snprintf(piece, sizeof piece, "%s%02X*%d", column == 0 ? "" : " ", attribute, run);
      out += piece;
      column += run;
    }
    out.push_back('\n');
  }
  return out;
}

}  // namespace zentrivo
