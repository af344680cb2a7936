#include "sections/section_steps.h"

#include <algorithm>

#include "base/ascii.h"
#include "console/console.h"
#include "console/drawing.h"
#include "rules/pform_rules.h"
#include "rules/stress.h"

namespace zentrivo {

namespace {

constexpr std::size_t AnswerBlanks = 13;
constexpr int MessageColumn = 4;
constexpr int MessageRow = 24;

// Every cell but those of (column to lastColumn, row) is as it was: the
// echo kept to its cell and scrolled nothing.
bool EchoStayedInCell(const ScreenSnapshot& before, int column, int row, int lastColumn) {
  for (int r = 1; r <= ScreenRows; ++r) {
    for (int c = 1; c <= ScreenColumns; ++c) {
      const bool inCell = r == row && c >= column && c <= lastColumn;
      if (!inCell && CellAt(c, r) != before.CellAt(c, r)) return false;
    }
  }
  return true;
}

// Reads a typed line at (column, row). An echo that ran over anything
// outside its cell, or any echo unless a fitting one may stay, is taken back
// and only the first `keep` characters are written, cut at lastColumn.
std::string ReadIntoCell(int column, int row, int keep, int lastColumn, bool fittingEchoStays) {
  // A long line wraps its echo over frames and dividers and, on the last
  // rows, scrolls the screen; the form from before the read puts them back.
  ScreenSnapshot before;
  SaveScreen(before);
  MoveCursor(column, row);
  std::string line = ReadLine(TypedLineLimit);
  line.resize(std::min(line.size(), static_cast<std::size_t>(std::max(keep, 0))));
  if (!fittingEchoStays || !EchoStayedInCell(before, column, row, lastColumn)) {
    RestoreScreen(before);
    WriteInCell(column, row, line, lastColumn);
  }
  MoveCursor(1, std::min(row + 1, ScreenRows));
  return line;
}

}  // namespace

void WriteInCell(int column, int row, std::string_view text, int lastColumn) {
  const int room = std::max(lastColumn - column + 1, 0);
  WriteAt(column, row, text.substr(0, std::min(text.size(), static_cast<std::size_t>(room))));
}

std::string ReadAnswer(int column, int row, int keep, int lastColumn) {
  return ReadIntoCell(column, row, keep, lastColumn, true);
}

Word ReadWordAnswer(int column, int row, int lastColumn) {
  return Word(ReadAnswer(column, row, static_cast<int>(Word::capacity), lastColumn));
}

void EraseAnswer(int column, int row, std::size_t shownLength) {
  WriteAt(column, row, std::string(std::max(AnswerBlanks, shownLength), ' '));
}

void EraseReadingLine(int column, int row) { WriteAt(column, row, std::string(43, ' ')); }

void ReportListProblem(std::string_view fileName, std::string_view problem) {
  ClearScreen();
  WriteText("File ");
  WriteText(fileName);
  WriteText(problem);
  WaitForReturn();
}

std::string ListTooLong(std::uintmax_t maxRecords) {
  return " holds more than " + std::to_string(maxRecords) + " verbs.  Press Return. ";
}

char ReadChoiceAnswer(int column, int row, int lastColumn, std::string_view accepted, bool upperCase) {
  for (;;) {
    EraseAnswer(column, row, 0);
    const std::string answer = ReadAnswer(column, row, 1, lastColumn);
    if (answer.empty()) continue;
    const char choice = upperCase ? AsciiUpper(answer[0]) : answer[0];
    if (accepted.find(choice) != std::string_view::npos) return choice;
  }
}

void PauseForReturn() {
  const int column = CursorColumn();
  const int row = CursorRow();
  (void)ReadIntoCell(column, row, 0, column, false);
}

void ShowRefusal(std::string_view message) {
  WriteAt(MessageColumn, MessageRow, message);
  PauseForReturn();
  MoveCursor(MessageColumn, MessageRow);
  ClearLineEnd();
}

bool IsVerbToGoOnWith(const Word& verb) { return verb.size() > 1; }

Word ReadVerbForSection(const FormCell& cell) {
  WriteAt(55, 5, "Enter verb.");
  WriteAt(55, 7, "Return to exit  ");
  Word typed = ReadWordAnswer(cell.column, cell.row, cell.lastColumn);
  Word verb = NormaliseWord(typed);
  while (IsModalVerb(verb)) {
    ShowRefusal("Modal verbs not accepted. Press Return.");
    EraseAnswer(cell.column, cell.row, typed.size());
    typed = ReadWordAnswer(cell.column, cell.row, cell.lastColumn);
    verb = NormaliseWord(typed);
  }
  return verb;
}

}  // namespace zentrivo
