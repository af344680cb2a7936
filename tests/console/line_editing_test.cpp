// Line editing in ReadLine: key sequences through the scripted backend, and
// the line, the echo and the cursor they give.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/scripted_backend.h"

namespace zentrivo {
namespace {

// Grey dots on blue: cells the echo must leave alone.
constexpr std::uint8_t Background = AttributeOf(PcColour::LightGrey, PcColour::Blue);
// The colours current while reading.
constexpr std::uint8_t Echo = AttributeOf(PcColour::Yellow, PcColour::Blue);

// A key script: characters stand for themselves; <L> <R> <Home> <End> <Del>
// <BS> <Esc> name keys, ^A to ^Z the control keys.
std::vector<Key> KeysOf(std::string_view script) {
  struct Named {
    std::string_view name;
    Key::Kind kind;
  };
  constexpr Named names[] = {
      {"<L>", Key::Kind::Left},    {"<R>", Key::Kind::Right},         {"<Home>", Key::Kind::Home},
      {"<End>", Key::Kind::End},   {"<Del>", Key::Kind::Delete},      {"<BS>", Key::Kind::Backspace},
      {"<Esc>", Key::Kind::Escape},
  };
  std::vector<Key> keys;
  while (!script.empty()) {
    bool named = false;
    for (const Named& n : names) {
      if (script.starts_with(n.name)) {
        keys.push_back(Key::Of(n.kind));
        script.remove_prefix(n.name.size());
        named = true;
        break;
      }
    }
    if (named) continue;
    if (script.size() >= 2 && script[0] == '^' && script[1] >= 'A' && script[1] <= 'Z') {
      keys.push_back(Key::Ctrl(script[1]));
      script.remove_prefix(2);
      continue;
    }
    keys.push_back(Key::Char(static_cast<std::uint8_t>(script[0])));
    script.remove_prefix(1);
  }
  return keys;
}

std::string Repeat(std::string_view text, int times) {
  std::string result;
  for (int i = 0; i < times; ++i) result += text;
  return result;
}

struct EditCase {
  std::string name;
  int column, row;  // where the cursor stands when ReadLine starts
  std::string script;
  std::string line;  // what ReadLine(126) returns
  // The echo at the Enter: where it starts now (scrolling moves it up), its
  // cells from there (blanks where characters were erased), the cursor.
  int echoColumn, echoRow;
  std::string echo;
  int cursorColumn, cursorRow;
  int scrolled = 0;  // rows the screen scrolled up
  // A case prints as its name, so that the test's listing carries no dump of it.
  friend void PrintTo(const EditCase& c, std::ostream* out) { *out << c.name; }
};

std::string RowsOf(const ScreenSnapshot& screen, bool attributes) {
  std::string text;
  for (int row = 0; row < ScreenRows; ++row) {
    for (int column = 0; column < ScreenColumns; ++column) {
      const std::uint8_t byte = screen.bytes[2 * static_cast<std::size_t>(row * ScreenColumns + column) +
                                             (attributes ? 1 : 0)];
      text += attributes ? (byte == Echo ? 'E' : byte == Background ? '.' : '?') : static_cast<char>(byte);
    }
    text += '\n';
  }
  return text;
}

// The screen the case expects: dots in their own colour, scrolled, then the
// echo over them in the current colours.
ScreenSnapshot Expected(const EditCase& c) {
  ScreenSnapshot screen;
  for (int cell = 0; cell < ScreenCells; ++cell) {
    const bool scrolledIn = cell >= (ScreenRows - c.scrolled) * ScreenColumns;
    screen.bytes[2 * static_cast<std::size_t>(cell)] = scrolledIn ? ' ' : '.';
    screen.bytes[2 * static_cast<std::size_t>(cell) + 1] = scrolledIn ? Echo : Background;
  }
  const int start = (c.echoRow - 1) * ScreenColumns + (c.echoColumn - 1);
  for (std::size_t i = 0; i < c.echo.size(); ++i) {
    screen.bytes[2 * (static_cast<std::size_t>(start) + i)] = static_cast<std::uint8_t>(c.echo[i]);
    screen.bytes[2 * (static_cast<std::size_t>(start) + i) + 1] = Echo;
  }
  return screen;
}

class LineEditingTest : public ::testing::TestWithParam<EditCase> {
 protected:
  ScriptedConsole console;
};

TEST_P(LineEditingTest, GivesTheLineAndShowsItAsEdited) {
  const EditCase& c = GetParam();
  ScreenSnapshot dots;
  for (int cell = 0; cell < ScreenCells; ++cell) {
    dots.bytes[2 * static_cast<std::size_t>(cell)] = '.';
    dots.bytes[2 * static_cast<std::size_t>(cell) + 1] = Background;
  }
  RestoreScreen(dots);
  SetForeground(PcColour::Yellow);
  MoveCursor(c.column, c.row);
  for (const Key& key : KeysOf(c.script)) console.keys().Press(key);
  console.keys().Press(Key::Kind::Enter);
  EXPECT_EQ(ReadLine(126), c.line);

  const ScreenSnapshot& seen = console.keys().PresentedScreen();
  const ScreenSnapshot expected = Expected(c);
  EXPECT_EQ(RowsOf(seen, false), RowsOf(expected, false));
  EXPECT_EQ(RowsOf(seen, true), RowsOf(expected, true)) << "E: echo colours, .: untouched";
  EXPECT_EQ(console.keys().PresentedColumn(), c.cursorColumn) << "cursor column";
  EXPECT_EQ(console.keys().PresentedRow(), c.cursorRow) << "cursor row";
}

const std::string Letters30 = "abcdefghijklmnopqrstuvwxyzABCD";

INSTANTIATE_TEST_SUITE_P(
    KeySequences, LineEditingTest,
    ::testing::Values(
        // Typed without editing keys, as always.
        EditCase{"plain", 10, 5, "walk", "walk", 10, 5, "walk", 14, 5},
        EditCase{"backspace_at_the_end", 10, 5, "walks<BS>", "walk", 10, 5, "walk ", 14, 5},
        EditCase{"escape_then_typing", 10, 5, "run<Esc>go", "go", 10, 5, "go ", 12, 5},
        // Moving, and typing in the middle.
        EditCase{"insert_after_left", 10, 5, "wlk<L><L>a", "walk", 10, 5, "walk", 12, 5},
        EditCase{"home_inserts_at_the_start", 10, 5, "alk<Home>w", "walk", 10, 5, "walk", 11, 5},
        EditCase{"end_after_home", 10, 5, "wa<Home><End>lk", "walk", 10, 5, "walk", 14, 5},
        EditCase{"ctrl_a_and_ctrl_e", 10, 5, "alk^Aw^Es", "walks", 10, 5, "walks", 15, 5},
        EditCase{"right_after_left", 10, 5, "gone<L><L><L><R>x", "goxne", 10, 5, "goxne", 13, 5},
        EditCase{"left_stops_at_the_start", 10, 5, "<L>ab<L><L><L>x", "xab", 10, 5, "xab", 11, 5},
        EditCase{"right_stops_at_the_end", 10, 5, "go<R><R>!", "go!", 10, 5, "go!", 13, 5},
        // Erasing.
        EditCase{"delete_under_the_cursor", 10, 5, "walks<Home><Del>", "alks", 10, 5, "alks ", 10, 5},
        EditCase{"delete_at_the_end_does_nothing", 10, 5, "walk<Del>", "walk", 10, 5, "walk", 14, 5},
        EditCase{"backspace_in_the_middle", 10, 5, "wallk<L><BS>", "walk", 10, 5, "walk ", 13, 5},
        EditCase{"backspace_at_the_start_does_nothing", 10, 5, "ab<Home><BS>", "ab", 10, 5, "ab", 10, 5},
        EditCase{"escape_in_the_middle_clears_it_all", 10, 5, "give up<Home><Esc>take", "take", 10, 5,
                 "take   ", 14, 5},
        EditCase{"ctrl_u_clears_like_escape", 10, 5, "give up<L><L>^U", "", 10, 5, "       ", 10, 5},
        EditCase{"ctrl_w_erases_the_last_word", 10, 5, "pick it up^W", "pick it ", 10, 5, "pick it   ", 18, 5},
        EditCase{"ctrl_w_takes_the_blanks_before_the_cursor_too", 10, 5, "pick it  ^W", "pick ", 10, 5,
                 "pick     ", 15, 5},
        EditCase{"ctrl_w_in_a_word_erases_up_to_the_cursor", 10, 5, "look after<L><L>^W", "look er", 10, 5,
                 "look er   ", 15, 5},
        EditCase{"ctrl_w_at_the_start_does_nothing", 10, 5, "up<Home>^W", "up", 10, 5, "up", 10, 5},
        EditCase{"other_control_keys_are_ignored", 10, 5, "a^B^K^Zb", "ab", 10, 5, "ab", 12, 5},
        // A full line takes no more, wherever the cursor is.
        EditCase{"a_full_line_takes_nothing_in_the_middle", 1, 3, std::string(126, 'q') + "<Home>z",
                 std::string(126, 'q'), 1, 3, std::string(126, 'q'), 1, 3},
        // An echo wrapped onto the next row is erased and redrawn across the wrap.
        EditCase{"thirty_backspaces_at_the_menu_prompt", 54, 23, Letters30 + Repeat("<BS>", 30), "", 54, 23,
                 std::string(30, ' '), 54, 23},
        EditCase{"escape_across_the_wrap", 54, 23, Letters30 + "<Esc>", "", 54, 23, std::string(30, ' '), 54, 23},
        EditCase{"backspace_from_column_1", 75, 5, "abcdef<BS>", "abcde", 75, 5, "abcde ", 80, 5},
        EditCase{"insert_before_the_wrap", 75, 5, "abcdefghij<Home>X", "Xabcdefghij", 75, 5, "Xabcdefghij", 76, 5},
        EditCase{"left_across_the_wrap", 75, 5, "abcdefgh<L><L><L>", "abcdefgh", 75, 5, "abcdefgh", 80, 5},
        EditCase{"delete_across_the_wrap", 75, 5, "abcdefghij<Home><Del>", "bcdefghij", 75, 5, "bcdefghij ", 75, 5},
        // At the bottom the screen scrolls as typing would, and no further.
        EditCase{"typing_into_the_last_cell_scrolls", 76, 25, "abcde", "abcde", 76, 24, "abcde", 1, 25, 1},
        EditCase{"inserting_into_the_last_cell_scrolls", 76, 25, "abcd<Home>X", "Xabcd", 76, 24, "Xabcd", 77, 24, 1},
        EditCase{"erasing_after_a_scroll_stays_put", 76, 25, "abcde<BS><BS>", "abc", 76, 24, "abc  ", 79, 24, 1},
        EditCase{"a_full_line_on_the_last_row", 70, 25, std::string(126, 'w') + "<Home><Del>", std::string(125, 'w'),
                 70, 23, std::string(125, 'w') + " ", 70, 23, 2}),
    [](const ::testing::TestParamInfo<EditCase>& info) { return info.param.name; });

}  // namespace
}  // namespace zentrivo
