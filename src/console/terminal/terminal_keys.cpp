#include "console/terminal/terminal_keys.h"

#include "console/cp437.h"

namespace zentrivo {

Key KeyForCharacter(char32_t character) {
  switch (character) {
    case U'\r':
    case U'\n':
      return Key::Of(Key::Kind::Enter);
    case 8:
    case 127:
      return Key::Of(Key::Kind::Backspace);
    case EscapeCharacter:
      return Key::Of(Key::Kind::Escape);
    default:
      break;
  }
  if (character < 32) return Key::Of(Key::Kind::Control);
  // C1 controls have no business in typed text, and code page 437 has none.
  if (character >= 0x80 && character < 0xA0) return Key::Of(Key::Kind::Ignored);
  const int byte = UnicodeToCp437(character);
  if (byte < 32) return Key::Of(Key::Kind::Ignored);
  return Key::Char(static_cast<std::uint8_t>(byte));
}

bool EscapeSequenceTail::Feed(char32_t character) {
  switch (state_) {
    case State::Start:
      if (character == U'[') {
        state_ = State::ControlSequence;
      } else if (character == U'O') {
        state_ = State::SingleShift;
      } else if (character == U']') {
        state_ = State::OperatingSystem;
      } else {
        return false;  // Alt with a key: the key goes too
      }
      return true;
    case State::ControlSequence:
      // Parameters and intermediates run on; any other byte ends it.
      return character >= 0x20 && character <= 0x3F;
    case State::SingleShift:
      return false;
    case State::OperatingSystem:
      if (character == 7) return false;
      if (character == EscapeCharacter) state_ = State::OperatingSystemEscape;
      return true;
    case State::OperatingSystemEscape:
      if (character == U'\\') return false;
      state_ = State::OperatingSystem;
      return true;
  }
  return false;
}

}  // namespace zentrivo
