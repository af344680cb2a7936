/*
 * Draws text, frames, panels and dividers into the console's cell model, each piece by moving the
 * cursor and then writing from there. MoveCursor ignores a position outside the screen, so the
 * text would then land wherever the cursor stood. A glyph written in column 80 wraps the cursor,
 * and one in the last cell of row 25 scrolls the screen. Dividers use the current colours; frames
 * and panels draw in cyan and leave the foreground white.
 */
#include "console/drawing.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "console/box_glyphs.h"
#include "console/console.h"

namespace zentrivo {

namespace {

// Runs are cut from constants rather than built cell by cell; built at
// compile time, so that nothing is made for them at start-up.
template <std::size_t Length>
struct RunOf {
  std::array<char, Length> cells;
  constexpr explicit RunOf(char cell) : cells() { cells.fill(cell); }
  // The view points into this object, so it must outlive every view taken from it.
  constexpr operator std::string_view() const { return {cells.data(), cells.size()}; }
};
constexpr RunOf<79> DoubleRunCells(DoubleHorizontal.byte);
constexpr RunOf<79> SingleRunCells(SingleHorizontal.byte);
constexpr RunOf<78> BlankRunCells(' ');
constexpr std::string_view DoubleRun = DoubleRunCells;
constexpr std::string_view SingleRun = SingleRunCells;
constexpr std::string_view BlankRun = BlankRunCells;

// A count below zero gives an empty run, and one beyond the constant gives all of it.
std::string_view Run(std::string_view constant, int count) {
  return std::string_view(constant).substr(0, static_cast<std::size_t>(std::clamp(count, 0, static_cast<int>(constant.size()))));
}

void Put(int column, int row, const BoxGlyph& glyph) {
  MoveCursor(column, row);
  WriteText(glyph.Text());
}

// The closing glyph follows the run without a cursor move: from 1 to 80 the run is 78 cells and
// the closing lands in column 80.
void DrawDivider(int left, int row, int right, const BoxGlyph& opening, std::string_view run,
                 const BoxGlyph& closing) {
  MoveCursor(left, row);
  WriteText(opening.Text());
  WriteText(Run(run, right - left - 1));
  WriteText(closing.Text());
}

}  // namespace

void WriteAt(int column, int row, std::string_view text) {
  MoveCursor(column, row);
  WriteText(text);
}

void WriteAt(std::span<const PlacedText> texts) {
  for (const auto& text : texts) WriteAt(text.column, text.row, text.text);
}

void DrawDoubleDivider(int left, int row, int right) {
  DrawDivider(left, row, right, DoubleTeeRight, DoubleRun, DoubleTeeLeft);
}

void DrawSingleDivider(int left, int row, int right) {
  DrawDivider(left, row, right, DoubleVerticalSingleRight, SingleRun, DoubleVerticalSingleLeft);
}

void DrawColumnDivider(int column, int top, int bottom) {
  Put(column, top, DoubleTeeDown);
  for (int row = top + 1; row < bottom; ++row) Put(column, row, DoubleVertical);
  Put(column, bottom, DoubleTeeUp);
}

// The coordinates are the border's own cells; the inside is not cleared.
void DrawFrame(int left, int top, int right, int bottom) {
  SetForeground(PcColour::Cyan);
  Put(left, top, DoubleDownRight);
  Put(left, bottom, DoubleUpRight);
  MoveCursor(left + 1, top);
  WriteText(Run(DoubleRun, right - left - 1));
  MoveCursor(left + 1, bottom);
  WriteText(Run(DoubleRun, right - left - 1));
  Put(right, top, DoubleDownLeft);
  Put(right, bottom, DoubleUpLeft);
  for (int row = top + 1; row < bottom; ++row) {
    Put(left, row, DoubleVertical);
    Put(right, row, DoubleVertical);
  }
  SetForeground(PcColour::White);
}

// The coordinates are the inside, with the border one cell further out: columns 10 to 20 put it at
// 9 and 21, around 11 blanks.
void DrawPanel(int left, int top, int right, int bottom) {
  SetForeground(PcColour::Cyan);
  Put(left - 1, top - 1, DoubleDownRight);
  Put(left - 1, bottom + 1, DoubleUpRight);
  MoveCursor(left, top - 1);
  WriteText(Run(DoubleRun, right - left + 1));
  MoveCursor(left, bottom + 1);
  WriteText(Run(DoubleRun, right - left + 1));
  Put(right + 1, top - 1, DoubleDownLeft);
  Put(right + 1, bottom + 1, DoubleUpLeft);
  for (int row = top; row <= bottom; ++row) {
    Put(left - 1, row, DoubleVertical);
    WriteText(Run(BlankRun, right - left + 1));
    WriteText(DoubleVertical.Text());
  }
  SetForeground(PcColour::White);
}

}  // namespace zentrivo
