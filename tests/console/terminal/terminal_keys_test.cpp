#include <gtest/gtest.h>

#include <string>

#include "console/terminal/terminal_keys.h"

namespace zentrivo {
namespace {

std::string Describe(const Key& key) {
  switch (key.kind) {
    case Key::Kind::Character: return "Character " + std::to_string(key.character);
    case Key::Kind::Enter: return "Enter";
    case Key::Kind::Backspace: return "Backspace";
    case Key::Kind::Escape: return "Escape";
    case Key::Kind::Control: return "Control";
    case Key::Kind::Ignored: return "Ignored";
    case Key::Kind::EndOfInput: return "EndOfInput";
  }
  return "?";
}

TEST(TerminalKeyTest, TypedCharactersBecomeKeys) {
  struct Case {
    char32_t typed;
    Key expected;
  };
  const Case cases[] = {
      {U'\r', Key::Of(Key::Kind::Enter)},
      {U'\n', Key::Of(Key::Kind::Enter)},
      {8, Key::Of(Key::Kind::Backspace)},
      {127, Key::Of(Key::Kind::Backspace)},
      {27, Key::Of(Key::Kind::Escape)},
      {1, Key::Of(Key::Kind::Control)},
      {U'\t', Key::Of(Key::Kind::Control)},
      {26, Key::Of(Key::Kind::Control)},
      {U' ', Key::Char(' ')},
      {U'x', Key::Char('x')},
      {U'~', Key::Char('~')},
      // Letters and signs code page 437 has arrive as its bytes.
      {U'\u00E9', Key::Char(0x82)},  // é
      {U'\u00C7', Key::Char(0x80)},  // Ç
      {U'\u00F1', Key::Char(0xA4)},  // ñ
      {U'\u00DF', Key::Char(0xE1)},  // ß
      {U'\u2591', Key::Char(0xB0)},  // light shade
      // Nothing it cannot hold, and nothing that would be a control byte.
      {U'\u20AC', Key::Of(Key::Kind::Ignored)},  // euro sign
      {U'\u263A', Key::Of(Key::Kind::Ignored)},  // smiley, byte 1 on the PC
      {U'\u0085', Key::Of(Key::Kind::Ignored)},  // C1 next line
      {U'\u00A0', Key::Of(Key::Kind::Ignored)},
      {U'\U0001F600', Key::Of(Key::Kind::Ignored)},
  };
  for (const Case& c : cases) {
    const Key key = KeyForCharacter(c.typed);
    EXPECT_TRUE(key.kind == c.expected.kind && key.character == c.expected.character)
        << "U+" << std::hex << static_cast<unsigned>(c.typed) << ": expected " << Describe(c.expected) << ", got "
        << Describe(key);
  }
}

// How many characters of text the tail swallows after an Escape.
std::size_t Swallowed(const std::u32string& text) {
  EscapeSequenceTail tail;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!tail.Feed(text[i])) return i + 1;
  }
  return text.size();
}

TEST(EscapeSequenceTailTest, SwallowsExactlyOneSequence) {
  struct Case {
    std::u32string sequence;  // what followed the Escape, without what comes after
    const char* what;
  };
  const Case cases[] = {
      {U"[A", "arrow"},
      {U"[1;5A", "Ctrl-arrow"},
      {U"[15~", "function key"},
      {U"[200~", "start of a paste"},
      {U"[?1;2c", "device attributes reply"},
      {U"OP", "application keypad F1"},
      {U"x", "Alt-x"},
      {U"]11;rgb:0000/0000/0000\a", "colour reply ending in BEL"},
      {U"]0;t\x1b\\", "title ending in ST"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Swallowed(c.sequence + U"ab"), c.sequence.size()) << c.what << ": the keys after it are kept";
  }
}

TEST(EscapeSequenceTailTest, AControlCharacterCutsASequenceShort) {
  EXPECT_EQ(Swallowed(U"[12\rab"), 4u);
}

}  // namespace
}  // namespace zentrivo
