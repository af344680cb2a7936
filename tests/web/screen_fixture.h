#pragma once

// Screens for the web tests: a blank one, white on blue, and cells put on it.

#include <cstdint>
#include <string_view>

#include "console/console.h"

namespace zentrivo {

inline ScreenSnapshot Blank() {
  ScreenSnapshot screen;
  for (int cell = 0; cell < ScreenCells; ++cell) {
    screen.bytes[static_cast<std::size_t>(2 * cell)] = ' ';
    screen.bytes[static_cast<std::size_t>(2 * cell + 1)] = 0x1F;
  }
  return screen;
}

inline void Put(ScreenSnapshot& screen, int column, int row, char character, std::uint8_t attribute = 0x1F) {
  const auto at = ScreenSnapshot::Offset(column, row);
  screen.bytes[at] = static_cast<std::uint8_t>(character);
  screen.bytes[at + 1] = attribute;
}

}  // namespace zentrivo
