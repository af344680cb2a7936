#pragma once

// Readable dumps of the screen model, for golden screen files and for
// failure messages: one line a row.

#include <string>

#include "console/console.h"

namespace zentrivo {

// 25 lines of 80 glyphs in UTF-8 (box drawing as ╔═╗), trailing blanks kept.
std::string TextDump(const ScreenSnapshot& screen);
// 25 lines of attribute runs, "1F*78 3F*2": hex attribute, star, cell count.
std::string AttributeDump(const ScreenSnapshot& screen);

}  // namespace zentrivo
