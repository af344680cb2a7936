#include "console/drawing.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "console/console.h"

namespace zentrivo {

namespace {

constexpr char DoubleDownRight = '\xC9';   // ╔
constexpr char DoubleDownLeft = '\xBB';    // ╗
constexpr char DoubleUpRight = '\xC8';     // ╚
constexpr char DoubleUpLeft = '\xBC';      // ╝
constexpr char DoubleVertical = '\xBA';    // ║
constexpr char DoubleHorizontal = '\xCD';  // ═
constexpr char SingleHorizontal = '\xC4';  // ─
constexpr char DoubleTeeRight = '\xCC';    // ╠
constexpr char DoubleTeeLeft = '\xB9';     // ╣
constexpr char MixedTeeRight = '\xC7';     // ╟
constexpr char MixedTeeLeft = '\xB6';      // ╢
constexpr char DoubleTeeDown = '\xCB';     // ╦
constexpr char DoubleTeeUp = '\xCA';       // ╩

// Runs are cut from constants rather than built cell by cell.
const std::string DoubleRun(79, DoubleHorizontal);
const std::string SingleRun(79, SingleHorizontal);
const std::string BlankRun(78, ' ');

std::string_view Run(const std::string& constant, int count) {
  return std::string_view(constant).substr(0, static_cast<std::size_t>(std::clamp(count, 0, static_cast<int>(constant.size()))));
}

void Put(int column, int row, char c) {
  MoveCursor(column, row);
  WriteText(std::string_view(&c, 1));
}

void DrawDivider(int left, int row, int right, char opening, const std::string& run, char closing) {
  MoveCursor(left, row);
  WriteText(std::string_view(&opening, 1));
  WriteText(Run(run, right - left - 1));
  WriteText(std::string_view(&closing, 1));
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
  DrawDivider(left, row, right, MixedTeeRight, SingleRun, MixedTeeLeft);
}

void DrawColumnDivider(int column, int top, int bottom) {
  Put(column, top, DoubleTeeDown);
  for (int row = top + 1; row < bottom; ++row) Put(column, row, DoubleVertical);
  Put(column, bottom, DoubleTeeUp);
}

void DrawFrame(int left, int top, int right, int bottom) {
  SetForeground(3);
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
  SetForeground(15);
}

void DrawPanel(int left, int top, int right, int bottom) {
  SetForeground(3);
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
    WriteText(std::string_view(&DoubleVertical, 1));
  }
  SetForeground(15);
}

}  // namespace zentrivo
