/*
 * Runs the menu loop: draw the screen, read a short selection, turn it into a number and hand
 * control to the entry that has it. The entries come from the caller; only the headings are fixed
 * here. Each round redraws the whole screen, since a section or quiz may leave its own content
 * behind.
 */
#include "shell/main_menu.h"

#include <array>
#include <string>

#include "console/console.h"
#include "console/drawing.h"

namespace zentrivo {

namespace {

constexpr std::array<PlacedText, 11> Headings = {{
    {10, 2, "Z E N T R I V O"},
    {55, 2, "M A I N    M E N U"},
    {31, 3, " DISPLAY SECTIONS "},
    {30, 7, " SELF-TEST  QUIZZES "},
    {4, 8, "I -- VERB FORMS"},
    {4, 10, "II -- PRESENT AND PAST TENSE"},
    {4, 15, "III -- MODAL VERBS"},
    {4, 20, "IV -- PASSIVE VOICE"},
    {44, 8, "V -- NEGATION"},
    {45, 9, "ACTIVE VOICE NEGATED"},
    {45, 15, "PASSIVE VOICE NEGATED"},
}};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A number without an entry does nothing. Unreadable text, X included, arrives as 0, so an entry
// numbered 0 would run on that too.
void Dispatch(std::int16_t number, const MenuEntries& entries) {
  for (const MenuItem& item : entries) {
    if (item.number == number && item.run) item.run(number);
  }
}

}  // namespace

std::int16_t MenuNumber(std::string_view selection) {
  std::size_t i = 0;
  while (i < selection.size() && selection[i] == ' ') ++i;
  bool negative = false;
  if (i < selection.size() && (selection[i] == '+' || selection[i] == '-')) {
    negative = selection[i] == '-';
    ++i;
  }
  int base = 10;
  if (i < selection.size() && selection[i] == '$') {
    base = 16;
    ++i;
  }
  if (i == selection.size()) return 0;
  long value = 0;
  for (; i < selection.size(); ++i) {
    const int digit = HexDigit(selection[i]);
    // Letters count as 10 to 15 in either base, so "$f" gives 15 but "f" gives 0; so does "5 ", as
    // a blank is no digit.
    if (digit < 0 || digit >= base) return 0;
    value = value * base + digit;
    // A selection is two characters, but the rule holds for any text.
    if (value > 0x8000) return 0;
  }
  // The loop lets 0x8000 through so that -32768 can be formed; without the minus sign it is
  // refused next.
  if (negative) value = -value;
  if (value > 0x7FFF) return 0;
  return static_cast<std::int16_t>(value);
}

void DrawMainMenu(const MenuEntries& entries) {
  ClearScreen();
  DrawFrame(2, 1, 79, 25);
  SetForeground(PcColour::Cyan);
  DrawSingleDivider(2, 7, 79);
  DrawSingleDivider(2, 3, 79);
  SetForeground(PcColour::White);
  // Written after the dividers, which would otherwise run over the headings on rows 3 and 7.
  WriteAt(Headings);
  SetForeground(PcColour::Cyan);
  for (const MenuItem& item : entries) WriteAt(item.label.column, item.label.row, item.label.text);
  SetForeground(PcColour::White);
}

void RunMainMenu(const MenuEntries& entries) {
  for (;;) {
    DrawMainMenu(entries);
    WriteAt(40, 22, "Enter number of your selection");
    WriteAt(40, 23, "or X to exit  ");
    const std::string selection = ReadLine(2);
    Dispatch(MenuNumber(selection), entries);
    if (selection == "X" || selection == "x") return;
  }
}

}  // namespace zentrivo
