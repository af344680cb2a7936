/*
 * Builds whole HTML pages as strings. The tutor's page is a template in which two placeholders
 * give way to JavaScript arrays, one of glyphs by byte value and one of colours by PC colour
 * number. The arrays are made anew at each call and depend on no state here, so a caller that
 * serves them often can keep the result.
 */
#include "web/web_page.h"

#include <array>
#include <cstdio>

#include "console/cp437.h"
#include "console/terminal/terminal_colours.h"

namespace zentrivo {

namespace {

// The sixteen terminal colours as a VGA card shows them.
constexpr std::array<const char*, 16> TerminalRgb = {
    "#000000", "#aa0000", "#00aa00", "#aa5500", "#0000aa", "#aa00aa", "#00aaaa", "#aaaaaa",
    "#555555", "#ff5555", "#55ff55", "#ffff55", "#5555ff", "#ff55ff", "#55ffff", "#ffffff",
};

// A JSON string literal that is also safe inside a script element.
void AppendJsonString(std::string& out, char32_t codePoint) {
  out.push_back('"');
  if (codePoint >= 0x20 && codePoint < 0x7F && codePoint != '"' && codePoint != '\\' && codePoint != '<' &&
      codePoint != '>' && codePoint != '&') {
    out.push_back(static_cast<char>(codePoint));
  } else {
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(codePoint));
    out += escaped;
  }
  out.push_back('"');
}

}  // namespace

std::string GlyphTable() {
  std::string out = "[";
  for (int byte = 0; byte < 256; ++byte) {
    if (byte > 0) out.push_back(',');
    // The position in the array is the byte itself, so the page can look up byte 65 at index 65;
    // no byte may be left out.
    AppendJsonString(out, Cp437ToUnicode(static_cast<std::uint8_t>(byte)));
  }
  return out + "]";
}

std::string PaletteTable() {
  std::string out = "[";
  for (int colour = 0; colour < 16; ++colour) {
    if (colour > 0) out.push_back(',');
    out += '"';
    // The array's position is the PC colour, its content the colour of the terminal number it maps
    // to. That number indexes TerminalRgb unchecked and must be from 0 to 15.
    out += TerminalRgb[static_cast<std::size_t>(TerminalColourFor(colour, 16))];
    out += '"';
  }
  return out + "]";
}

namespace {

void Replace(std::string& text, std::string_view placeholder, const std::string& value) {
  // The first match alone is replaced, and a template without the placeholder stays as it is, with
  // no error.
  const auto at = text.find(placeholder);
  if (at != std::string::npos) text.replace(at, placeholder.size(), value);
}

}  // namespace

std::string BuildTutorPage() {
  std::string page(PageTemplate);
  Replace(page, "/*GLYPHS*/", GlyphTable());
  Replace(page, "/*PALETTE*/", PaletteTable());
  return page;
}

// The page relies on an inline style and an inline onclick, so the security policy sent with it
// must allow both. seats is a number and needs no HTML escaping.
std::string SeatsTakenPage(int seats) {
  return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>ZENTRIVO: all seats taken</title>\n"
         "</head>\n<body style=\"background:#0000aa;color:#fff;font:20px sans-serif;text-align:center;padding-top:20vh\">\n"
         "<h1>All seats taken</h1>\n<p>All " +
         std::to_string(seats) +
         " seats of this tutor are in use. Please try again in a few minutes.</p>\n"
         "<button type=\"button\" onclick=\"location.reload()\">Try again</button>\n</body>\n</html>\n";
}

}  // namespace zentrivo
