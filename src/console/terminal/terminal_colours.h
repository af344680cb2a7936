#pragma once

// How the PC's 16 foreground and 8 background colours show on a terminal,
// and the colour pairs a curses-style terminal needs for them.

#include <cstdint>
#include <utility>
#include <vector>

namespace zentrivo {

// A cell's look on a terminal. Colours are terminal colour numbers, -1 when
// the terminal has no colours at all.
struct TerminalStyle {
  int foreground = -1;
  int background = -1;
  bool bold = false;
  bool blink = false;
  friend bool operator==(const TerminalStyle&, const TerminalStyle&) = default;
};

// The terminal colour for PC colour 0-15. PC colours count blue as 1 and red
// as 4, terminals the other way round. On fewer than 16 colours the bright
// half folds onto the dark half (the caller shows it bold).
int TerminalColourFor(int pcColour, int terminalColours);

// The look of a PC attribute byte (bits 0-3 foreground, 4-6 background,
// 7 blink) on a terminal offering terminalColours colours.
TerminalStyle StyleFor(std::uint8_t attribute, int terminalColours);

// How a blinking cell shows: blinking where the terminal can blink, else
// the first of underline, reverse video and bold that it offers, so that a
// blinking highlight (the wrong part of a quiz answer) still stands out.
enum class BlinkLook { Blink, Underline, Reverse, Bold };
BlinkLook BlinkLookFor(bool canBlink, bool canUnderline, bool canReverse);

// Hands out colour pairs on first use, so a terminal with few pairs (64 under
// tmux's "screen") is enough for the combinations a screen really shows.
class ColourPairs {
 public:
  // terminalPairs counts pair 0, which is the terminal's own default and is
  // never handed out.
  explicit ColourPairs(int terminalPairs);

  struct Pair {
    int number = 0;      // 0 when every pair is taken
    bool isNew = false;  // the caller must define it before use
  };
  Pair PairFor(int foreground, int background);
  // Forgets every pair, so that all numbers can be handed out again.
  void Clear() { pairs_.clear(); }
  int Capacity() const { return capacity_; }
  int Used() const { return static_cast<int>(pairs_.size()); }

 private:
  int capacity_;
  // Foreground and background of each pair handed out, pair 1 first. A
  // screen shows a few dozen at most, so a look along them is quick.
  std::vector<std::pair<int, int>> pairs_;
};

}  // namespace zentrivo
