#pragma once

// What a code page 437 byte shows as on a terminal whose character set
// cannot show the PC glyph itself.

#include <cstdint>

namespace zentrivo {

// Either a line-drawing character of the terminal's alternate set, named by
// its VT100 letter ('l' for the top left corner, 'q' for a horizontal line),
// or a plain printable ASCII character.
struct FallbackGlyph {
  char lineDrawing = 0;  // 0 when ascii is the glyph
  char ascii = ' ';
  friend bool operator==(const FallbackGlyph&, const FallbackGlyph&) = default;
};

// Double and single lines both become the terminal's single lines, so a
// frame keeps its shape; letters with accents lose them.
FallbackGlyph FallbackGlyphFor(std::uint8_t byte);

}  // namespace zentrivo
