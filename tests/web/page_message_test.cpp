// What a page may send, and what it may not.

#include "web/page_message.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "web/session_wire.h"

namespace zentrivo {
namespace {

using Name = PageKey::Name;

// A key is either a character without a name or a name with character 0, and comparing keys looks
// at both.
PageKey Typed(char32_t character) { return {Name::None, character}; }
PageKey Named(Name name) { return {name, 0}; }

struct GoodCase {
  const char* label;
  std::string frame;
  std::vector<PageKey> keys;
  // GoogleTest finds this by the type of its argument and prints the label in a failure, in place
  // of the raw bytes of the struct.
  friend void PrintTo(const GoodCase& c, std::ostream* out) { *out << c.label; }
};

class GoodMessageTest : public testing::TestWithParam<GoodCase> {};

TEST_P(GoodMessageTest, GivesItsKeys) {
  PageMessage message;
  ASSERT_TRUE(ParsePageMessage(GetParam().frame, message));
  // Only the first count entries belong to the message, so whatever lies past them is left out of
  // the comparison.
  EXPECT_EQ(std::vector<PageKey>(message.keys.begin(), message.keys.begin() + message.count), GetParam().keys);
}

// The first letter of a frame is its kind: t for text, k for a named key, c for Ctrl with a
// letter. Text is UTF-8 and gives one key for each character, not each byte, so C3 A9 is the
// single key 0xE9. A Ctrl letter gives its place in the alphabet, c being 3 and z 26. The labels
// become test names and so hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    PageMessage, GoodMessageTest,
    testing::Values(GoodCase{"one_letter", "ts", {Typed('s')}},
                    GoodCase{"a_word", "tstop", {Typed('s'), Typed('t'), Typed('o'), Typed('p')}},
                    GoodCase{"a_blank", "t ", {Typed(' ')}},
                    GoodCase{"two_byte_letter", "t\xC3\xA9", {Typed(0xE9)}},
                    GoodCase{"three_byte_box", "t\xE2\x95\x94", {Typed(0x2554)}},
                    GoodCase{"four_byte_emoji", "t\xF0\x9F\x98\x80", {Typed(0x1F600)}},
                    GoodCase{"enter", "kEnter", {Named(Name::Enter)}},
                    GoodCase{"backspace", "kBackspace", {Named(Name::Backspace)}},
                    GoodCase{"escape", "kEscape", {Named(Name::Escape)}},
                    GoodCase{"delete", "kDelete", {Named(Name::Delete)}},
                    GoodCase{"ctrl_c", "cc", {Typed(3)}},
                    GoodCase{"ctrl_a", "ca", {Typed(1)}},
                    GoodCase{"ctrl_z", "cz", {Typed(26)}},
                    GoodCase{"longest_text", "t" + std::string(MaxKeysPerMessage, 'x'),
                             std::vector<PageKey>(MaxKeysPerMessage, Typed('x'))}),
    [](const auto& info) { return info.param.label; });

struct BadCase {
  const char* label;
  std::string frame;
  friend void PrintTo(const BadCase& c, std::ostream* out) { *out << c.label; }
};

class BadMessageTest : public testing::TestWithParam<BadCase> {};

TEST_P(BadMessageTest, IsRefusedWithNoKeys) {
  PageMessage message;
  // Starts at a count that is not zero, so the test fails if a refusal leaves the old count for a
  // caller to read.
  message.count = 3;
  EXPECT_FALSE(ParsePageMessage(GetParam().frame, message));
  EXPECT_EQ(message.count, 0u);
}

// The UTF-8 cases are each wrong in their own way: C0 AF spells a slash in two bytes where one is
// enough, ED A0 80 is the surrogate U+D800, and F4 90 80 80 is U+110000, one past the last
// character. Control characters are refused in text even when well encoded, as C2 85 is. The NUL
// case gives its length, or the string would end before it.
INSTANTIATE_TEST_SUITE_P(
    PageMessage, BadMessageTest,
    testing::Values(BadCase{"empty", ""}, BadCase{"kind_alone", "t"}, BadCase{"unknown_kind", "xstop"},
                    BadCase{"unknown_key", "kF1"}, BadCase{"key_in_lower_case", "kenter"},
                    BadCase{"key_with_tail", "kEnter "}, BadCase{"ctrl_two_letters", "cab"},
                    BadCase{"ctrl_capital", "cA"}, BadCase{"ctrl_digit", "c1"},
                    BadCase{"control_in_text", "tst\rop"}, BadCase{"nul_in_text", std::string("t\0", 2)},
                    BadCase{"delete_in_text", "t\x7F"}, BadCase{"c1_control_in_text", "t\xC2\x85"},
                    BadCase{"lone_continuation", "t\x80"}, BadCase{"truncated_sequence", "t\xE2\x95"},
                    BadCase{"overlong_slash", "t\xC0\xAF"}, BadCase{"surrogate", "t\xED\xA0\x80"},
                    BadCase{"beyond_unicode", "t\xF4\x90\x80\x80"}, BadCase{"five_byte_lead", "t\xF8\x88\x80\x80\x80"},
                    BadCase{"too_many_characters", "t" + std::string(MaxKeysPerMessage + 1, 'x')},
                    BadCase{"too_long", "t" + std::string(MaxPageMessageBytes, 'x')}),
    [](const auto& info) { return info.param.label; });

// The keys a session process receives are those the terminal would read.
TEST(PageKeysTest, ReachTheTutorAsTheTerminalReadsThem) {
  struct Case {
    PageKey key;
    Key expected;
  };
  // Ctrl-H and Ctrl-M carry the same codes as Backspace and Enter, 8 and 13, so they must arrive
  // as those keys. Ctrl-A has no such meaning and stays a Ctrl key.
  const Case cases[] = {
      {Typed('s'), Key::Char('s')},
      {Typed(0xE9), Key::Char(0x82)},  // é in code page 437
      {Typed(0x1F600), Key::Of(Key::Kind::Ignored)},  // nothing in code page 437
      {Named(Name::Enter), Key::Of(Key::Kind::Enter)},
      {Named(Name::Backspace), Key::Of(Key::Kind::Backspace)},
      {Named(Name::Escape), Key::Of(Key::Kind::Escape)},
      {Typed(8), Key::Of(Key::Kind::Backspace)},  // Ctrl-H
      {Typed(13), Key::Of(Key::Kind::Enter)},  // Ctrl-M
      {Named(Name::Left), Key::Of(Key::Kind::Left)},
      {Named(Name::Right), Key::Of(Key::Kind::Right)},
      {Named(Name::Home), Key::Of(Key::Kind::Home)},
      {Named(Name::End), Key::Of(Key::Kind::End)},
      {Named(Name::Delete), Key::Of(Key::Kind::Delete)},
      {Typed(1), Key::Ctrl('a')},
      {Typed(3), Key::Of(Key::Kind::EndOfInput)},  // Ctrl-C ends the tutor, as in the terminal
  };
  for (const Case& c : cases) {
    // Kind and character are checked apart, so a failure shows which one is wrong. Named keys are
    // all reported as character 0.
    const Key key = ConsoleKeyFor(c.key);
    EXPECT_EQ(key.kind, c.expected.kind) << "character " << static_cast<unsigned>(c.key.character);
    EXPECT_EQ(key.character, c.expected.character) << "character " << static_cast<unsigned>(c.key.character);
  }
}

TEST(PageKeysTest, TravelToTheSessionAndBackUnchanged) {
  PageMessage message;
  // After the kind letter come five characters: s, t, é, an emoji and p. Four keys arrive, because
  // the emoji is left out of the packet without stopping the p behind it.
  ASSERT_TRUE(ParsePageMessage("tst\xC3\xA9\xF0\x9F\x98\x80p", message));
  std::vector<Key> keys;
  ASSERT_TRUE(DecodeKeyPacket(EncodeKeyPacket(message), keys));
  EXPECT_EQ(keys, (std::vector<Key>{Key::Char('s'), Key::Char('t'), Key::Char(0x82), Key::Char('p')}))
      << "the emoji has no key";
  for (const char* frame : {"kLeft", "kDelete", "cw"}) {
    ASSERT_TRUE(ParsePageMessage(frame, message));
    // The vector still holds the keys of the packet before, so this also checks that decoding
    // replaces them and does not add to them.
    ASSERT_TRUE(DecodeKeyPacket(EncodeKeyPacket(message), keys)) << frame;
    EXPECT_EQ(keys, std::vector<Key>{ConsoleKeyFor(message.keys[0])}) << frame;
  }
}

TEST(PageKeysTest, APacketTheServerDidNotBuildIsRefused) {
  // A packet is two bytes for each key, its kind and then its character, and the two must agree: 7
  // is no text character and 'a' is no control code.
  std::vector<Key> keys;
  EXPECT_FALSE(DecodeKeyPacket("", keys));
  EXPECT_FALSE(DecodeKeyPacket(std::string(1, static_cast<char>(Key::Kind::Enter)), keys)) << "odd length";
  EXPECT_FALSE(DecodeKeyPacket(std::string{static_cast<char>(Key::Kind::Character), 7}, keys)) << "control as text";
  EXPECT_FALSE(DecodeKeyPacket(std::string{static_cast<char>(Key::Kind::Control), 'a'}, keys)) << "text as control";
  // Keys to be ignored are left out when a packet is built, so one that arrives marks a packet the
  // server did not make.
  EXPECT_FALSE(DecodeKeyPacket(std::string{static_cast<char>(Key::Kind::Ignored), 0}, keys));
  EXPECT_FALSE(DecodeKeyPacket(std::string{42, 0}, keys)) << "no such kind";
  // One key, or two bytes, over the limit.
  EXPECT_FALSE(DecodeKeyPacket(std::string(MaxKeyPacketBytes + 2, static_cast<char>(Key::Kind::Enter)), keys));
}

}  // namespace
}  // namespace zentrivo
