#pragma once

// Typed characters as the console's keys, for a terminal in raw mode.

#include "console/console.h"

namespace zentrivo {

// Ctrl-C: in raw mode it arrives as a character instead of a signal.
constexpr char32_t InterruptCharacter = 3;
constexpr char32_t EscapeCharacter = 27;

// The key for one typed character (a Unicode code point). Characters that
// code page 437 cannot hold are Ignored; control codes other than Enter,
// Backspace and Escape are Control.
Key KeyForCharacter(char32_t character);

// Swallows the rest of an escape sequence that the terminal library did not
// recognise (a modified arrow key, a reply, Alt with a key), so that no piece
// of it is echoed as typed text.
class EscapeSequenceTail {
 public:
  // Takes the next character after Escape; false once the sequence is over,
  // the given character included.
  bool Feed(char32_t character);

 private:
  enum class State { Start, ControlSequence, SingleShift, OperatingSystem, OperatingSystemEscape };
  State state_ = State::Start;
};

}  // namespace zentrivo
