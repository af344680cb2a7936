#pragma once

// The code page 437 box-drawing characters the screens are drawn with. A
// glyph compares with a cell's character byte, and gives its byte for
// strings and its one-character text for WriteText.

#include <cstdint>
#include <string_view>

namespace zentrivo {

struct BoxGlyph {
  char byte;
  constexpr operator std::uint8_t() const { return static_cast<std::uint8_t>(byte); }
  // Only on the named glyphs below, which live for the whole run.
  constexpr std::string_view Text() const { return {&byte, 1}; }
};

// Double lines.
inline constexpr BoxGlyph DoubleDownRight{'\xC9'};   // 201 ╔
inline constexpr BoxGlyph DoubleDownLeft{'\xBB'};    // 187 ╗
inline constexpr BoxGlyph DoubleUpRight{'\xC8'};     // 200 ╚
inline constexpr BoxGlyph DoubleUpLeft{'\xBC'};      // 188 ╝
inline constexpr BoxGlyph DoubleHorizontal{'\xCD'};  // 205 ═
inline constexpr BoxGlyph DoubleVertical{'\xBA'};    // 186 ║
inline constexpr BoxGlyph DoubleTeeRight{'\xCC'};    // 204 ╠
inline constexpr BoxGlyph DoubleTeeLeft{'\xB9'};     // 185 ╣
inline constexpr BoxGlyph DoubleTeeDown{'\xCB'};     // 203 ╦
inline constexpr BoxGlyph DoubleTeeUp{'\xCA'};       // 202 ╩
inline constexpr BoxGlyph DoubleCross{'\xCE'};       // 206 ╬

// Single lines meeting double ones: named by the double line, then the
// single line that leaves or crosses it.
inline constexpr BoxGlyph DoubleVerticalSingleRight{'\xC7'};     // 199 ╟
inline constexpr BoxGlyph DoubleVerticalSingleLeft{'\xB6'};      // 182 ╢
inline constexpr BoxGlyph DoubleVerticalSingleCross{'\xD7'};     // 215 ╫
inline constexpr BoxGlyph DoubleHorizontalSingleCross{'\xD8'};   // 216 ╪
inline constexpr BoxGlyph DoubleHorizontalSingleDown{'\xD1'};    // 209 ╤
inline constexpr BoxGlyph DoubleHorizontalSingleUp{'\xCF'};      // 207 ╧
// Double lines leaving a single horizontal one.
inline constexpr BoxGlyph SingleHorizontalDoubleDown{'\xD2'};    // 210 ╥
inline constexpr BoxGlyph SingleHorizontalDoubleUp{'\xD0'};      // 208 ╨

// Single lines.
inline constexpr BoxGlyph SingleHorizontal{'\xC4'};  // 196 ─
inline constexpr BoxGlyph SingleVertical{'\xB3'};    // 179 │
inline constexpr BoxGlyph SingleCross{'\xC5'};       // 197 ┼
inline constexpr BoxGlyph SingleTeeDown{'\xC2'};     // 194 ┬
inline constexpr BoxGlyph SingleTeeUp{'\xC1'};       // 193 ┴
inline constexpr BoxGlyph SingleTeeRight{'\xC3'};    // 195 ├
inline constexpr BoxGlyph SingleTeeLeft{'\xB4'};     // 180 ┤
inline constexpr BoxGlyph SingleDownRight{'\xDA'};   // 218 ┌
inline constexpr BoxGlyph SingleDownLeft{'\xBF'};    // 191 ┐
inline constexpr BoxGlyph SingleUpRight{'\xC0'};     // 192 └
inline constexpr BoxGlyph SingleUpLeft{'\xD9'};      // 217 ┘

}  // namespace zentrivo
