#pragma once

// The steps the display sections share: reading an answer into a cell of a
// form, asking a choice until it is valid, reading a verb or leaving, and
// pausing for Return. Every read leaves the form as it was apart from its
// cell, however long the typed line was.

#include <cstdint>
#include <string>
#include <string_view>

#include "base/bounded_string.h"

namespace zentrivo {

// A cell of a form: where its value is written, and the last column inside it.
struct FormCell {
  int column;
  int row;
  int lastColumn;
};

// Writes the text at (column, row), cut so that nothing passes lastColumn.
void WriteInCell(int column, int row, std::string_view text, int lastColumn);

// Reads a typed line at (column, row) and keeps its first `keep` characters.
// An echo that fits in the cell (up to lastColumn) stays as typed; one that
// ran past it or scrolled the screen is taken back, and only what is kept is
// shown, cut at lastColumn. The cursor ends on column 1 of the next row.
std::string ReadAnswer(int column, int row, int keep, int lastColumn);

// A word answer: the first 15 characters of the line, as typed.
Word ReadWordAnswer(int column, int row, int lastColumn);

// Asks at (column, row), in a cell up to lastColumn, until the first
// character of the line is one of the accepted ones (upper-cased first when
// told to); every refused answer is wiped with 13 blanks. Returns the
// accepted character.
char ReadChoiceAnswer(int column, int row, int lastColumn, std::string_view accepted, bool upperCase);

// Blanks an answer shown at (column, row): 13 blanks, or as many as the
// answer is long.
void EraseAnswer(int column, int row, std::size_t shownLength);

// The 43 blanks that clear a reading line from (column, row) before it is
// written or read again.
void EraseReadingLine(int column, int row);

// Waits for Return; whatever is typed meanwhile is taken off the screen again.
void PauseForReturn();

// A refused answer's message on row 24, until Return; the row is blank again
// afterwards.
void ShowRefusal(std::string_view message);

// The phrase sections' verb prompt: "Enter verb." in the prompt area, the
// verb read into its cell and normalised; a modal verb is refused on row 24
// and asked for again. An empty or one-letter result means leave.
Word ReadVerbForSection(const FormCell& verb);

// A verb list that cannot be used: "File ", its name and the problem on the
// first line of a cleared screen, until Return.
void ReportListProblem(std::string_view fileName, std::string_view problem);
// The problems every verb list can have.
inline constexpr std::string_view ListNotFound = " not found.  Press Return. ";
std::string ListTooLong(std::uintmax_t maxRecords);

// A verb a section goes on with: two letters or more.
bool IsVerbToGoOnWith(const Word& verb);

}  // namespace zentrivo
