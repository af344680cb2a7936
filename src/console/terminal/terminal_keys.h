#pragma once

// Typed characters as the console's keys, for a terminal in raw mode.

#include "console/console.h"

namespace zentrivo {

// Ctrl-C: in raw mode it arrives as a character instead of a signal.
constexpr char32_t InterruptCharacter = 3;
constexpr char32_t EscapeCharacter = 27;

// The key for one typed character (a Unicode code point). Characters that
// code page 437 cannot hold are Ignored; control codes other than Enter,
// Backspace and Escape are Control, carrying their code.
Key KeyForCharacter(char32_t character);

// Swallows the rest of an escape sequence that the terminal library did not
// recognise (a modified arrow key, a reply, Alt with a key), so that no piece
// of it is echoed as typed text. The editing keys among them still count:
// a terminal whose description lacks Home or Delete sends them this way.
class EscapeSequenceTail {
 public:
  // Takes the next character after Escape; false once the sequence is over,
  // the given character included.
  bool Feed(char32_t character);
  // Once the sequence is over: Left, Right, Home, End or Delete when it
  // stood for one of them (with or without Shift, Ctrl or Alt), else Ignored.
  Key Result() const;

 private:
  enum class State { Start, ControlSequence, SingleShift, OperatingSystem, OperatingSystemEscape, Over };
  State state_ = State::Start;
  bool controlSequence_ = false;
  bool singleShift_ = false;
  // The first parameter of a control sequence, and whether another followed.
  int firstParameter_ = 0;
  bool parametersValid_ = true;
  bool inFirstParameter_ = true;
  char32_t final_ = 0;
};

}  // namespace zentrivo
