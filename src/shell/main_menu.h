#pragma once

#include <cstdint>
#include <string_view>

namespace zentrivo {

// The sections and quizzes the menu hands the screen to. An entry that is
// not set is not offered yet: selecting it only redraws the menu.
struct MenuEntries {
  void (*pFormSection)() = nullptr;                 // 1
  void (*phraseConstructionSection)() = nullptr;    // 2
  void (*phraseTensesSection)() = nullptr;          // 3
  void (*pFormQuiz)() = nullptr;                    // 4
  void (*verbPhraseQuiz)(std::int16_t) = nullptr;   // 5-24, given the item minus 4
};

// The selection read as a signed number: leading blanks, an optional sign,
// then decimal digits or '$' and hex digits; anything else gives 0.
std::int16_t MenuNumber(std::string_view selection);

void DrawMainMenu();

// Until X or x: menu, selection, dispatch.
void RunMainMenu(const MenuEntries& entries);

}  // namespace zentrivo
