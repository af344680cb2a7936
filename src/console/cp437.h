#pragma once

// Code page 437, the character set of the screen model.

#include <cstdint>
#include <string>
#include <string_view>

namespace zentrivo {

// The glyph a byte shows as; control codes map to their PC glyphs.
char32_t Cp437ToUnicode(std::uint8_t byte);
// The byte that shows a code point, or -1 when code page 437 has none.
int UnicodeToCp437(char32_t codePoint);
void AppendUtf8(std::string& out, char32_t codePoint);
std::string Cp437ToUtf8(std::string_view text);

}  // namespace zentrivo
