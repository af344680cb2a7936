/*
 * Draws an empty grid of aspects against tenses, then writes one verb's phrases into it. The grid
 * exists on the screen and not in a variable, so DrawConjugationChart must have run, or its saved
 * screen been restored, before FillConjugationChart writes. The phrases arrive as a flat list, and
 * CellPlaces turns a position in that list into a place on the screen.
 */
#include "sections/conjugation_chart.h"

#include <array>

#include "base/bounded_string.h"
#include "console/box_glyphs.h"
#include "console/console.h"
#include "console/drawing.h"
#include "phrase/section_texts.h"
#include "sections/section_steps.h"

namespace zentrivo {

namespace {

constexpr PlacedText ChartTitle = {30, 2, "CONJUGATION CHART"};

constexpr std::array<PlacedText, 10> ChartHeadings = {{
    {18, 4, "SIMPLE"},
    {45, 4, "PROGRESSIVE"},
    {18, 14, "PERFECT"},
    {45, 14, "PERFECT-PROGRESSIVE"},
    {4, 6, "PRESENT"},
    {4, 9, "PAST"},
    {4, 12, "FUTURE"},
    {4, 16, "PRESENT"},
    {4, 19, "PAST"},
    {4, 21, "FUTURE"},
}};

// Where each cell of ConjugationChartCells stands, in the same order.
struct CellPlace {
  int column;
  int row;
};
// Entries 0 to 3 are the simple cells, 4 to 8 progressive, 9 to 12 perfect and 13 to 16
// perfect-progressive; reordering this table or the list alone would put phrases under the wrong
// heading.
constexpr std::array<CellPlace, ChartCellCount> CellPlaces = {{
    {18, 6}, {18, 7}, {18, 9}, {18, 12},
    {45, 6}, {45, 7}, {45, 9}, {45, 10}, {45, 12},
    {18, 16}, {18, 17}, {18, 19}, {18, 21},
    {45, 16}, {45, 17}, {45, 19}, {45, 21},
}};

constexpr int MiddleDivider = 42;
constexpr int LabelDivider = 15;

// The last column before the divider or the frame on the cell's right.
int LastColumnOf(const CellPlace& place) { return place.column < MiddleDivider ? MiddleDivider - 1 : 78; }

// The junctions where the column dividers cross a row divider.
void PutCrossings(int row, BoxGlyph cross) {
  WriteAt(MiddleDivider, row, cross.Text());
  WriteAt(LabelDivider, row, cross.Text());
}

}  // namespace

void DrawConjugationChart() {
  ClearScreen();
  SetForeground(PcColour::Cyan);
  WriteAt(ChartTitle.column, ChartTitle.row, ChartTitle.text);
  DrawFrame(2, 3, 79, 23);
  SetForeground(PcColour::Cyan);
  DrawColumnDivider(MiddleDivider, 3, 23);
  DrawColumnDivider(LabelDivider, 3, 23);
  // Row dividers run across the column dividers already drawn, so the junction glyphs go on last.
  for (const int row : {13, 5, 15}) {
    DrawDoubleDivider(2, row, 79);
    PutCrossings(row, DoubleCross);
  }
  for (const int row : {8, 11, 18, 20}) {
    DrawSingleDivider(2, row, 79);
    PutCrossings(row, DoubleVerticalSingleCross);
  }
  WriteAt(ChartHeadings);
  SetForeground(PcColour::White);
}

void FillConjugationChart(PForms forms, std::string_view separablePart) {
  const ConjugationChart chart = ConjugationChartCells(forms, Word(separablePart));
  for (int i = 0; i < chart.filled; ++i) {
    const CellPlace& place = CellPlaces[static_cast<std::size_t>(i)];
    // A cell at column 18 may run to column 41, one at column 45 to column 78.
    WriteInCell(place.column, place.row, chart.cells[static_cast<std::size_t>(i)].text, LastColumnOf(place));
  }
  if (chart.modal) {
    MoveCursor(1, 1);
    WriteLine(ModalRestrictedUsage);
  }
}

}  // namespace zentrivo
