#pragma once

// The pages the server sends.

#include <string>
#include <string_view>

namespace zentrivo {

// page.html as built into the executable, with its tables still to fill.
extern const std::string_view PageTemplate;

// The tutor's page, its glyph and colour tables filled from the terminal
// backend's own: each code page 437 byte as the terminal shows it in UTF-8,
// each PC colour as the terminal maps it, in the VGA palette.
std::string BuildTutorPage();

// The same tables as JavaScript arrays, for the teacher's live view.
std::string GlyphTable();
std::string PaletteTable();

// What a new tab gets when every seat is taken.
std::string SeatsTakenPage(int seats);

}  // namespace zentrivo
