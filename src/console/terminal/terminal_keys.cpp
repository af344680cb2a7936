/*
 * Turns typed code points into console keys by two routes. A lone character is matched against the
 * control codes and then converted to code page 437. The characters after an Escape go one at a
 * time to Feed, which moves through the states until it returns false; only then does Result make
 * a key of the final character and first parameter gathered on the way. Nothing sets the state
 * back, so each sequence needs a fresh object.
 */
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
  // Ctrl-A arrives here as 1 and Ctrl-C as 3; 8, 10, 13 and 27 have already left through the
  // switch.
  if (character < 32) return {Key::Kind::Control, static_cast<std::uint8_t>(character)};
  // C1 controls have no business in typed text, and code page 437 has none.
  if (character >= 0x80 && character < 0xA0) return Key::Of(Key::Kind::Ignored);
  const int byte = UnicodeToCp437(character);
  // Tested while still an int: narrowed first, a negative result would pass for a character.
  if (byte < 32) return Key::Of(Key::Kind::Ignored);
  return Key::Char(static_cast<std::uint8_t>(byte));
}

bool EscapeSequenceTail::Feed(char32_t character) {
  switch (state_) {
    case State::Start:
      if (character == U'[') {
        state_ = State::ControlSequence;
        controlSequence_ = true;
      } else if (character == U'O') {
        state_ = State::SingleShift;
        singleShift_ = true;
      } else if (character == U']') {
        state_ = State::OperatingSystem;
      } else {
        state_ = State::Over;
        return false;  // Alt with a key: the key goes too
      }
      return true;
    case State::ControlSequence:
      // Parameters and intermediates run on; any other byte ends it.
      if (character >= 0x20 && character <= 0x3F) {
        if (character >= U'0' && character <= U'9') {
          // For Escape [ 1 ; 5 D this gathers 1, and the semicolon keeps the 5 out. The bound
          // holds the number to 9999 at most, so a long run of digits cannot overflow it.
          if (inFirstParameter_ && firstParameter_ < 1000) firstParameter_ = firstParameter_ * 10 + (character - U'0');
        } else if (character == U';') {
          inFirstParameter_ = false;
        } else {
          parametersValid_ = false;  // a private marker or an intermediate: a reply, not a key
        }
        return true;
      }
      final_ = character;
      state_ = State::Over;
      return false;
    case State::SingleShift:
      final_ = character;
      state_ = State::Over;
      return false;
    case State::OperatingSystem:
      if (character == 7) {
        state_ = State::Over;
        return false;
      }
      // Such a string ends with character 7 or with Escape and a backslash, so an Escape may be
      // the first half of its end.
      if (character == EscapeCharacter) state_ = State::OperatingSystemEscape;
      return true;
    case State::OperatingSystemEscape:
      if (character == U'\\') {
        state_ = State::Over;
        return false;
      }
      state_ = State::OperatingSystem;
      return true;
    case State::Over:
      return false;
  }
  return false;
}

Key EscapeSequenceTail::Result() const {
  if (state_ != State::Over || (!controlSequence_ && !singleShift_) || !parametersValid_) {
    return Key::Of(Key::Kind::Ignored);
  }
  switch (final_) {
    case U'D':
      return Key::Of(Key::Kind::Left);
    case U'C':
      return Key::Of(Key::Kind::Right);
    case U'H':
      return Key::Of(Key::Kind::Home);
    case U'F':
      return Key::Of(Key::Kind::End);
    case U'~':
      // Only a control sequence carries the number that tells these keys apart: Escape [ 3 ~ is
      // Delete.
      if (!controlSequence_) break;
      switch (firstParameter_) {
        case 1:
        case 7:
          return Key::Of(Key::Kind::Home);
        case 4:
        case 8:
          return Key::Of(Key::Kind::End);
        case 3:
          return Key::Of(Key::Kind::Delete);
        default:
          break;
      }
      break;
    default:
      break;
  }
  return Key::Of(Key::Kind::Ignored);
}

}  // namespace zentrivo
