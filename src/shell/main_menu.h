#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "console/drawing.h"

namespace zentrivo {

// One item of the main menu: its number, its label where it stands, and the
// section or quiz selecting it hands the screen to, given the number. An
// item whose run is not set (as tests leave some) only redraws the menu.
struct MenuItem {
  std::int16_t number;
  PlacedText label;
  std::function<void(std::int16_t number)> run;
};

// The menu's items, one row each (the tutor's are in tutor.cpp).
using MenuEntries = std::vector<MenuItem>;

// The selection read as a signed number: leading blanks, an optional sign,
// then decimal digits or '$' and hex digits; anything else gives 0.
std::int16_t MenuNumber(std::string_view selection);

// The headings and the labels of the entries.
void DrawMainMenu(const MenuEntries& entries);

// Until X or x: menu, selection, dispatch.
void RunMainMenu(const MenuEntries& entries);

}  // namespace zentrivo
