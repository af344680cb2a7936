/*
 * Translates PC attribute bytes into terminal colours and styles, and numbers the colour pairs
 * they need. StyleFor splits the byte and maps each half through TerminalColourFor; a caller then
 * takes the two colours to ColourPairs for a pair number.
 */
#include "console/terminal/terminal_colours.h"

#include <algorithm>
#include <array>

namespace zentrivo {

namespace {

// PC black, blue, green, cyan, red, magenta, brown, light grey as ANSI colours.
constexpr std::array<int, 8> AnsiForPc = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

int TerminalColourFor(int pcColour, int terminalColours) {
  const int base = AnsiForPc[static_cast<std::size_t>(pcColour & 7)];
  const bool bright = (pcColour & 8) != 0;
  // PC colour 12 is 4 plus the bright bit: base 1, so 9 on 16 colours and 1 on 8.
  return bright && terminalColours >= 16 ? base + 8 : base;
}

TerminalStyle StyleFor(std::uint8_t attribute, int terminalColours) {
  const int foreground = attribute & 0x0F;
  const int background = (attribute >> 4) & 0x07;
  TerminalStyle style;
  style.blink = (attribute & 0x80) != 0;
  style.bold = foreground >= 8 && terminalColours < 16;
  if (terminalColours >= 8) {
    style.foreground = TerminalColourFor(foreground, terminalColours);
    style.background = TerminalColourFor(background, terminalColours);
  }
  return style;
}

BlinkLook BlinkLookFor(bool canBlink, bool canUnderline, bool canReverse) {
  if (canBlink) return BlinkLook::Blink;
  if (canUnderline) return BlinkLook::Underline;
  if (canReverse) return BlinkLook::Reverse;
  return BlinkLook::Bold;
}

// Pair 0 is set aside, so 64 pairs leave 63; the floor of 0 covers a terminal with none.
ColourPairs::ColourPairs(int terminalPairs) : capacity_(std::max(terminalPairs - 1, 0)) {}

ColourPairs::Pair ColourPairs::PairFor(int foreground, int background) {
  const auto key = std::make_pair(foreground, background);
  if (const auto it = std::ranges::find(pairs_, key); it != pairs_.end()) {
    // A pair's number is its position plus one, so entries must keep their order while numbers are
    // in use.
    return {static_cast<int>(it - pairs_.begin()) + 1, false};
  }
  if (Used() >= capacity_) return {0, false};
  pairs_.push_back(key);
  return {Used(), true};
}

}  // namespace zentrivo
