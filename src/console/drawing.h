#pragma once

// Box-drawing primitives for frames, panels and dividers, in code page 437,
// and the placing of fixed texts.

#include <span>
#include <string_view>

namespace zentrivo {

// A fixed text of a screen and where it stands, (column, row).
struct PlacedText {
  int column;
  int row;
  std::string_view text;
};

// Moves the cursor and writes, in the current colours.
void WriteAt(int column, int row, std::string_view text);
void WriteAt(std::span<const PlacedText> texts);

// ╠═…═╣ across a double-line frame, in the current colours.
void DrawDoubleDivider(int left, int row, int right);
// ╟─…─╢ across a double-line frame, in the current colours.
void DrawSingleDivider(int left, int row, int right);
// ╦ ║…║ ╩ down a column, in the current colours.
void DrawColumnDivider(int column, int top, int bottom);
// A cyan double-line box with the given corners; leaves the foreground white.
void DrawFrame(int left, int top, int right, int bottom);
// A cyan double-line box one cell outside the given interior, which is
// cleared to the current background; leaves the foreground white.
void DrawPanel(int left, int top, int right, int bottom);

}  // namespace zentrivo
