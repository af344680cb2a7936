#include "console/terminal/terminal_glyphs.h"

#include <array>
#include <string_view>

#include "console/cp437.h"

namespace zentrivo {

namespace {

// One bit an arm, so a shape is the sum of its arms and each combination has its own value: Down |
// Right is 10.
enum Arm : unsigned { Up = 1, Down = 2, Left = 4, Right = 8 };

// The arms of each box-drawing glyph in code page 437, single or double.
struct BoxGlyph {
  char32_t codePoint;
  unsigned arms;
};
// The array size must match the entries: a spare one would be zero-filled, with code point 0 and
// no arms.
constexpr std::array<BoxGlyph, 40> BoxGlyphs = {{
    {0x2500, Left | Right}, {0x2502, Up | Down},          {0x250C, Down | Right},
    {0x2510, Down | Left},  {0x2514, Up | Right},         {0x2518, Up | Left},
    {0x251C, Up | Down | Right}, {0x2524, Up | Down | Left}, {0x252C, Down | Left | Right},
    {0x2534, Up | Left | Right}, {0x253C, Up | Down | Left | Right}, {0x2550, Left | Right},
    {0x2551, Up | Down},    {0x2552, Down | Right},       {0x2553, Down | Right},
    {0x2554, Down | Right}, {0x2555, Down | Left},        {0x2556, Down | Left},
    {0x2557, Down | Left},  {0x2558, Up | Right},         {0x2559, Up | Right},
    {0x255A, Up | Right},   {0x255B, Up | Left},          {0x255C, Up | Left},
    {0x255D, Up | Left},    {0x255E, Up | Down | Right},  {0x255F, Up | Down | Right},
    {0x2560, Up | Down | Right}, {0x2561, Up | Down | Left}, {0x2562, Up | Down | Left},
    {0x2563, Up | Down | Left}, {0x2564, Down | Left | Right}, {0x2565, Down | Left | Right},
    {0x2566, Down | Left | Right}, {0x2567, Up | Left | Right}, {0x2568, Up | Left | Right},
    {0x2569, Up | Left | Right}, {0x256A, Up | Down | Left | Right},
    {0x256B, Up | Down | Left | Right}, {0x256C, Up | Down | Left | Right},
}};

// Single and double lines share a letter because only the arms count: 0x250C and 0x2554 are both
// Down | Right and both give 'l'. Each shape in BoxGlyphs has a case here.
char LineDrawingForArms(unsigned arms) {
  switch (arms) {
    case Left | Right: return 'q';
    case Up | Down: return 'x';
    case Down | Right: return 'l';
    case Down | Left: return 'k';
    case Up | Right: return 'm';
    case Up | Left: return 'j';
    case Up | Down | Right: return 't';
    case Up | Down | Left: return 'u';
    case Down | Left | Right: return 'w';
    case Up | Left | Right: return 'v';
    case Up | Down | Left | Right: return 'n';
    default: return 0;
  }
}

// Other glyphs the alternate set has, by their VT100 letter.
char LineDrawingForSymbol(char32_t codePoint) {
  switch (codePoint) {
    case 0x2591: case 0x2592: return 'a';  // light and medium shade
    case 0x2593: case 0x2588: case 0x2584: case 0x258C: case 0x2590: case 0x2580: case 0x25A0:
      // The digit character, not the value 0 that means no symbol, so it passes the caller's test.
      return '0';  // blocks
    case 0x2666: return '`';
    case 0x00B0: return 'f';
    case 0x00B1: return 'g';
    case 0x2022: case 0x2219: case 0x00B7: return '~';
    case 0x2264: return 'y';
    case 0x2265: return 'z';
    case 0x03C0: return '{';
    case 0x00A3: return '}';
    case 0x2190: return ',';
    case 0x2192: return '+';
    case 0x2193: return '.';
    case 0x2191: return '-';
    default: return 0;
  }
}

// ASCII stand-ins for the control glyphs (bytes 0-31) and for the letters
// of bytes 128-175; '?' where nothing is close.
constexpr std::string_view ControlAscii = " oo****oooooo***><|!PS-|^v><L-^v";
constexpr std::string_view HighAscii =
    "CueaaaaceeeiiiAA"  // 80
    "EeEooouuyOUcLYPf"  // 90
    "aiounNao?--?\?!<>";  // A0

// AsciiFor indexes both tables without a bounds check, so their lengths must cover bytes 0-31 and
// 0x80-0xAF exactly.
static_assert(ControlAscii.size() == 32 && HighAscii.size() == 48);

// The last resort, giving a character for whatever byte arrives. Bytes 32-126 must be dealt with
// beforehand, as FallbackGlyphFor does, since they have no case here and would end as '?'.
char AsciiFor(std::uint8_t byte) {
  if (byte < 32) return ControlAscii[byte];
  if (byte == 127) return '^';
  if (byte >= 0x80 && byte < 0xB0) return HighAscii[byte - 0x80];
  switch (Cp437ToUnicode(byte)) {
    case 0x03B1: return 'a';
    case 0x00DF: return 'B';
    case 0x0393: return 'G';
    case 0x03A3: return 'S';
    case 0x03C3: return 's';
    case 0x00B5: return 'u';
    case 0x03C4: return 't';
    case 0x03A6: case 0x03C6: return 'f';
    case 0x0398: case 0x03A9: return 'O';
    case 0x03B4: return 'd';
    case 0x221E: return '8';
    case 0x03B5: return 'e';
    case 0x2229: return 'n';
    case 0x2261: return '=';
    case 0x2320: return '(';
    case 0x2321: return ')';
    case 0x00F7: return '/';
    case 0x2248: return '~';
    case 0x221A: return 'v';
    case 0x207F: return 'n';
    case 0x00B2: return '2';
    case 0x00A0: return ' ';
    default: return '?';
  }
}

}  // namespace

FallbackGlyph FallbackGlyphFor(std::uint8_t byte) {
  if (byte >= 32 && byte < 127) return {0, static_cast<char>(byte)};
  const char32_t codePoint = Cp437ToUnicode(byte);
  for (const BoxGlyph& box : BoxGlyphs) {
    if (box.codePoint == codePoint) return {LineDrawingForArms(box.arms), 0};
  }
  // Comes before the ASCII tables, so a symbol in the alternate set wins over its letter there:
  // code point 0x00A3 gives '}' and not the 'L' in HighAscii.
  if (const char symbol = LineDrawingForSymbol(codePoint)) return {symbol, 0};
  return {0, AsciiFor(byte)};
}

}  // namespace zentrivo
