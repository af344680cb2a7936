#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace zentrivo {

// The sections and quizzes the menu hands the screen to. Selecting an entry
// that is not set (as tests leave them) only redraws the menu.
struct MenuEntries {
  std::function<void()> pFormSection;                 // 1
  std::function<void()> phraseConstructionSection;    // 2
  std::function<void()> phraseTensesSection;          // 3
  std::function<void()> pFormQuiz;                    // 4
  std::function<void(std::int16_t)> verbPhraseQuiz;   // 5-24, given the item minus 4
};

// The selection read as a signed number: leading blanks, an optional sign,
// then decimal digits or '$' and hex digits; anything else gives 0.
std::int16_t MenuNumber(std::string_view selection);

void DrawMainMenu();

// Until X or x: menu, selection, dispatch.
void RunMainMenu(const MenuEntries& entries);

}  // namespace zentrivo
