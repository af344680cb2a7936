/*
 * Checks how terminal input becomes keys, along two paths. KeyForCharacter turns a single typed
 * character into a Key. EscapeSequenceTail is fed the characters after an Escape one by one until
 * Feed returns false, and its Result then gives the key the sequence stood for, or Ignored. The
 * tests watch both where a sequence ends and what it yields, since swallowing one character too
 * many would lose the next key typed.
 */
#include <gtest/gtest.h>

#include <string>

#include "console/terminal/terminal_keys.h"

namespace zentrivo {
namespace {

// Character and Control carry their number so that two keys of the same kind can be told apart in
// a message or a comparison.
std::string Describe(const Key& key) {
  switch (key.kind) {
    case Key::Kind::Character: return "Character " + std::to_string(key.character);
    case Key::Kind::Enter: return "Enter";
    case Key::Kind::Backspace: return "Backspace";
    case Key::Kind::Escape: return "Escape";
    case Key::Kind::Left: return "Left";
    case Key::Kind::Right: return "Right";
    case Key::Kind::Home: return "Home";
    case Key::Kind::End: return "End";
    case Key::Kind::Delete: return "Delete";
    case Key::Kind::Control: return "Control " + std::to_string(key.character);
    case Key::Kind::Ignored: return "Ignored";
    case Key::Kind::EndOfInput: return "EndOfInput";
  }
  // Reached only if kind holds a value outside the enumerators handled above.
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
      // Other control codes carry their code, so Ctrl-A can mean Home.
      {1, Key::Ctrl('A')},
      {23, Key::Ctrl('w')},
      {U'\t', Key::Ctrl('I')},
      {26, Key::Ctrl('Z')},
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
    // The code point prints in hex, but Describe builds its number with std::to_string, so é reads
    // as U+e9 with Character 130.
    EXPECT_TRUE(key == c.expected)
        << "U+" << std::hex << static_cast<unsigned>(c.typed) << ": expected " << Describe(c.expected) << ", got "
        << Describe(key);
  }
}

// How many characters of text the tail swallows after an Escape.
std::size_t Swallowed(const std::u32string& text) {
  EscapeSequenceTail tail;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Feed returns false on the character that ends the sequence, and that one is swallowed too,
    // hence i + 1: in [Aab it is the A at index 1, giving 2.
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
    // A tail that missed the end would swallow some of the added ab as well and give a count above
    // the sequence's size.
    EXPECT_EQ(Swallowed(c.sequence + U"ab"), c.sequence.size()) << c.what << ": the keys after it are kept";
  }
}

TEST(EscapeSequenceTailTest, EditingKeysTheTerminalLibraryMissedStillCount) {
  struct Case {
    std::u32string sequence;
    Key::Kind expected;
  };
  // A modifier after the semicolon does not change the key: [1;5D gives Left just as [D does.
  const Case cases[] = {
      {U"[D", Key::Kind::Left},
      {U"[C", Key::Kind::Right},
      {U"OD", Key::Kind::Left},
      {U"OH", Key::Kind::Home},
      {U"OF", Key::Kind::End},
      {U"[H", Key::Kind::Home},
      {U"[F", Key::Kind::End},
      {U"[1~", Key::Kind::Home},
      {U"[7~", Key::Kind::Home},
      {U"[4~", Key::Kind::End},
      {U"[8~", Key::Kind::End},
      {U"[3~", Key::Kind::Delete},
      {U"[1;5D", Key::Kind::Left},     // Ctrl-Left
      {U"[3;2~", Key::Kind::Delete},   // Shift-Delete
      {U"[A", Key::Kind::Ignored},     // up
      {U"[15~", Key::Kind::Ignored},   // F5
      {U"[200~", Key::Kind::Ignored},  // start of a paste
      {U"[?1;2c", Key::Kind::Ignored},
      {U"[>1D", Key::Kind::Ignored},   // private marker: not a key
      {U"O~", Key::Kind::Ignored},
      {U"x", Key::Kind::Ignored},      // Alt-x
      {U"]0;D\a", Key::Kind::Ignored},
  };
  for (const Case& c : cases) {
    EscapeSequenceTail tail;
    std::size_t fed = 0;
    while (fed < c.sequence.size() && tail.Feed(c.sequence[fed])) ++fed;
    // The loop stops without counting the final character, so [3~ leaves fed at 2 and the sum is
    // 3. A tail still wanting more would leave fed at 3 and fail here.
    EXPECT_EQ(fed + 1, c.sequence.size()) << Describe(Key::Of(c.expected));
    EXPECT_EQ(Describe(tail.Result()), Describe(Key::Of(c.expected)));
  }
}

TEST(EscapeSequenceTailTest, AControlCharacterCutsASequenceShort) {
  // The carriage return at index 3 ends the sequence and is swallowed with it, which leaves a and
  // b as keys.
  EXPECT_EQ(Swallowed(U"[12\rab"), 4u);
}

}  // namespace
}  // namespace zentrivo
