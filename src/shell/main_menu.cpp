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

constexpr std::array<PlacedText, 24> Entries = {{
    {5, 4, "(1) P-forms of verbs"},
    {5, 5, "(2) verb phrase construction"},
    {5, 6, "(3) verb phrase tenses"},
    {5, 9, "(4)  P-form quiz"},
    {5, 11, "(5)  simple"},
    {5, 12, "(6)  progressive"},
    {5, 13, "(7)  perfect"},
    {5, 14, "(8)  perfect progressive"},
    {5, 16, "(9)  simple"},
    {5, 17, "(10) progressive"},
    {5, 18, "(11) perfect"},
    {5, 19, "(12) perfect progressive"},
    {5, 21, "(13) simple"},
    {5, 22, "(14) progressive"},
    {5, 23, "(15) perfect"},
    {5, 24, "(16) perfect progressive"},
    {46, 10, "(17) simple"},
    {46, 11, "(18) progressive"},
    {46, 12, "(19) perfect"},
    {46, 13, "(20) perfect progressive"},
    {46, 16, "(21) simple"},
    {46, 17, "(22) progressive"},
    {46, 18, "(23) perfect"},
    {46, 19, "(24) perfect progressive"},
}};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void Dispatch(std::int16_t number, const MenuEntries& entries) {
  auto call = [](const std::function<void()>& entry) {
    if (entry) entry();
  };
  switch (number) {
    case 1:
      call(entries.pFormSection);
      break;
    case 2:
      call(entries.phraseConstructionSection);
      break;
    case 3:
      call(entries.phraseTensesSection);
      break;
    case 4:
      call(entries.pFormQuiz);
      break;
    default:
      if (number >= 5 && number <= 24 && entries.verbPhraseQuiz) {
        entries.verbPhraseQuiz(static_cast<std::int16_t>(number - 4));
      }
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
    if (digit < 0 || digit >= base) return 0;
    value = value * base + digit;
    // A selection is two characters, but the rule holds for any text.
    if (value > 0x8000) return 0;
  }
  if (negative) value = -value;
  if (value > 0x7FFF) return 0;
  return static_cast<std::int16_t>(value);
}

void DrawMainMenu() {
  ClearScreen();
  DrawFrame(2, 1, 79, 25);
  SetForeground(PcColour::Cyan);
  DrawSingleDivider(2, 7, 79);
  DrawSingleDivider(2, 3, 79);
  SetForeground(PcColour::White);
  WriteAt(Headings);
  SetForeground(PcColour::Cyan);
  WriteAt(Entries);
  SetForeground(PcColour::White);
}

void RunMainMenu(const MenuEntries& entries) {
  for (;;) {
    DrawMainMenu();
    WriteAt(40, 22, "Enter number of your selection");
    WriteAt(40, 23, "or X to exit  ");
    const std::string selection = ReadLine(2);
    Dispatch(MenuNumber(selection), entries);
    if (selection == "X" || selection == "x") return;
  }
}

}  // namespace zentrivo
