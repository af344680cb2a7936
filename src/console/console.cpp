#include "console/console.h"

#include <algorithm>
#include <cstring>
#include <ostream>

namespace zentrivo {

ScreenSnapshot DialogSnapshot;
ScreenSnapshot SectionSnapshot;

namespace {

constexpr std::uint8_t Blank = ' ';
constexpr std::size_t MaxLineLength = TypedLineLimit;

struct ConsoleState {
  ScreenSnapshot memory;
  int column = 1;
  int row = 1;
  std::uint8_t attribute = AttributeOf(PcColour::White, PcColour::Blue);
  TerminalBackend* backend = nullptr;
};

ConsoleState& State() {
  static ConsoleState state;
  return state;
}

void PutCell(int column, int row, std::uint8_t character) {
  auto& state = State();
  const std::size_t at = ScreenSnapshot::Offset(column, row);
  state.memory.bytes[at] = character;
  state.memory.bytes[at + 1] = state.attribute;
}

void BlankRow(int row) {
  for (int column = 1; column <= ScreenColumns; ++column) PutCell(column, row, Blank);
}

void ScrollUp() {
  auto& bytes = State().memory.bytes;
  const std::size_t rowBytes = ScreenSnapshot::Offset(1, 2);
  std::memmove(bytes.data(), bytes.data() + rowBytes, bytes.size() - rowBytes);
  BlankRow(ScreenRows);
}

void LineFeed() {
  auto& state = State();
  if (state.row == ScreenRows) {
    ScrollUp();
  } else {
    ++state.row;
  }
}

void Ring() {
  if (auto* backend = State().backend) backend->Bell();
}

Key NextKey() {
  auto& state = State();
  if (state.backend == nullptr) return Key::Of(Key::Kind::EndOfInput);
  state.backend->Present(state.memory, state.column, state.row);
  return state.backend->ReadKey();
}

// The line being read and its echo. The echo starts where the cursor stood
// and runs on with wrap, as typed text does; it always shows the line, and
// the cells it gave up are blank. Only the line's own cells are written.
class LineEditor {
 public:
  LineEditor() : start_(CellIndex(State().column, State().row)) {}

  const std::string& Line() const { return line_; }

  void Insert(char character) {
    if (line_.size() >= MaxLineLength) return;
    line_.insert(cursor_, 1, character);
    // Like typing into the last cell, a line that reaches the end of the
    // screen scrolls it so that the cell after the line is on it.
    while (start_ + static_cast<int>(line_.size()) >= ScreenCells) {
      ScrollUp();
      start_ -= ScreenColumns;
    }
    Redraw(cursor_, line_.size());
    MoveTo(cursor_ + 1);
  }

  // Removes up to count characters before the cursor.
  void EraseBefore(std::size_t count) {
    count = std::min(count, cursor_);
    if (count == 0) return;
    line_.erase(cursor_ - count, count);
    MoveTo(cursor_ - count);
    Redraw(cursor_, line_.size() + count);
    PlaceCursor();
  }

  void EraseUnder() {
    if (cursor_ == line_.size()) return;
    line_.erase(cursor_, 1);
    Redraw(cursor_, line_.size() + 1);
    PlaceCursor();
  }

  void Clear() {
    MoveTo(line_.size());
    EraseBefore(line_.size());
  }

  // Ctrl-A and Ctrl-E jump to the ends, Ctrl-U clears, Ctrl-W erases the
  // word before the cursor; other control keys are ignored.
  void Control(std::uint8_t code) {
    switch (code) {
      case 'A' & 0x1F:
        MoveTo(0);
        break;
      case 'E' & 0x1F:
        MoveTo(line_.size());
        break;
      case 'U' & 0x1F:
        Clear();
        break;
      case 'W' & 0x1F:
        EraseBefore(cursor_ - WordStartBefore());
        break;
      default:
        break;
    }
  }

  // At the line's ends a step further does nothing.
  void MoveLeft() {
    if (cursor_ > 0) MoveTo(cursor_ - 1);
  }
  void MoveRight() {
    if (cursor_ < line_.size()) MoveTo(cursor_ + 1);
  }
  // A position from 0 (before the first character) to the line's length.
  void MoveTo(std::size_t position) {
    cursor_ = position;
    PlaceCursor();
  }

 private:
  static int CellIndex(int column, int row) { return (row - 1) * ScreenColumns + (column - 1); }

  // The echo's cells from first up to end: the line where it has
  // characters, blanks past its end.
  void Redraw(std::size_t first, std::size_t end) const {
    for (std::size_t i = first; i < end; ++i) {
      const int cell = start_ + static_cast<int>(i);
      const auto character = i < line_.size() ? static_cast<std::uint8_t>(line_[i]) : Blank;
      PutCell(cell % ScreenColumns + 1, cell / ScreenColumns + 1, character);
    }
  }

  void PlaceCursor() const {
    const int cell = start_ + static_cast<int>(cursor_);
    State().column = cell % ScreenColumns + 1;
    State().row = cell / ScreenColumns + 1;
  }

  // Blanks before the cursor, then the letters of the word before them.
  std::size_t WordStartBefore() const {
    std::size_t at = cursor_;
    while (at > 0 && line_[at - 1] == ' ') --at;
    while (at > 0 && line_[at - 1] != ' ') --at;
    return at;
  }

  std::string line_;
  std::size_t cursor_ = 0;
  int start_;  // the cell of the line's first character, row by row from 0
};

}  // namespace

std::ostream& operator<<(std::ostream& out, PcColour colour) {
  static constexpr const char* Names[16] = {
      "Black",    "Blue",      "Green",      "Cyan",      "Red",      "Magenta",      "Brown",  "LightGrey",
      "DarkGrey", "LightBlue", "LightGreen", "LightCyan", "LightRed", "LightMagenta", "Yellow", "White"};
  const int value = static_cast<int>(colour);
  if (value < 0 || value > 0xFF || (value & 0x70) != 0) return out << "PcColour(" << value << ")";
  if ((value & 0x80) != 0) out << "Blink|";
  return out << Names[value & 0x0F];
}

void SetTerminalBackend(TerminalBackend* backend) { State().backend = backend; }
TerminalBackend* CurrentTerminalBackend() { return State().backend; }

void ResetConsole() {
  auto& state = State();
  state.attribute = AttributeOf(PcColour::White, PcColour::Blue);
  for (int row = 1; row <= ScreenRows; ++row) BlankRow(row);
  state.column = 1;
  state.row = 1;
}

void ClearScreen() {
  for (int row = 1; row <= ScreenRows; ++row) BlankRow(row);
  State().column = 1;
  State().row = 1;
}

void ClearLineEnd() {
  auto& state = State();
  for (int column = state.column; column <= ScreenColumns; ++column) PutCell(column, state.row, Blank);
}

void MoveCursor(int column, int row) {
  if (column < 1 || column > ScreenColumns || row < 1 || row > ScreenRows) return;
  State().column = column;
  State().row = row;
}

int CursorColumn() { return State().column; }
int CursorRow() { return State().row; }

void SetForeground(int colour) {
  auto& state = State();
  const int value = colour & 0xFF;
  std::uint8_t foreground = static_cast<std::uint8_t>(value & 0x0F);
  if (value >= 16) foreground |= 0x80;
  state.attribute = static_cast<std::uint8_t>((state.attribute & 0x70) | foreground);
}

void SetBackground(int colour) {
  auto& state = State();
  const int value = ((colour % 8) + 8) % 8;
  state.attribute = static_cast<std::uint8_t>((state.attribute & 0x8F) | (value << 4));
}

void SetForeground(PcColour colour) { SetForeground(static_cast<int>(colour)); }
void SetBackground(PcColour colour) { SetBackground(static_cast<int>(colour)); }

PcColour CurrentForeground() { return static_cast<PcColour>(State().attribute & 0x8F); }
PcColour CurrentBackground() { return static_cast<PcColour>((State().attribute >> 4) & 0x07); }

void WriteText(std::string_view text) {
  auto& state = State();
  for (const char c : text) {
    const auto byte = static_cast<std::uint8_t>(c);
    switch (byte) {
      case 7:
        Ring();
        break;
      case 8:
        if (state.column > 1) --state.column;
        break;
      case 10:
        LineFeed();
        break;
      case 13:
        state.column = 1;
        break;
      default:
        PutCell(state.column, state.row, byte);
        if (state.column < ScreenColumns) {
          ++state.column;
        } else {
          // Wrapping happens as the cursor leaves column 80, so writing into
          // the last cell of the screen scrolls it.
          state.column = 1;
          LineFeed();
        }
    }
  }
}

void WriteLine(std::string_view text) {
  WriteText(text);
  WriteText("\r\n");
}

std::string ReadLine(int n) {
  LineEditor editor;
  for (;;) {
    const Key key = NextKey();
    switch (key.kind) {
      case Key::Kind::Character:
        if (key.character >= 32) editor.Insert(static_cast<char>(key.character));
        break;
      case Key::Kind::Backspace:
        editor.EraseBefore(1);
        break;
      case Key::Kind::Escape:
        editor.Clear();
        break;
      case Key::Kind::Left:
        editor.MoveLeft();
        break;
      case Key::Kind::Right:
        editor.MoveRight();
        break;
      case Key::Kind::Home:
        editor.MoveTo(0);
        break;
      case Key::Kind::End:
        editor.MoveTo(editor.Line().size());
        break;
      case Key::Kind::Delete:
        editor.EraseUnder();
        break;
      case Key::Kind::Control:
        editor.Control(key.character);
        break;
      case Key::Kind::Enter: {
        editor.MoveTo(editor.Line().size());
        WriteText("\r\n");
        std::string line = editor.Line();
        line.resize(std::min(line.size(), static_cast<std::size_t>(std::max(n, 0))));
        return line;
      }
      case Key::Kind::EndOfInput:
        throw EndOfInput();
      case Key::Kind::Ignored:
        break;
    }
  }
}

void WaitForReturn() { (void)ReadLine(0); }

void ShowScreen() {
  auto& state = State();
  if (state.backend != nullptr) state.backend->Present(state.memory, state.column, state.row);
}

void PollTerminal() {
  if (auto* backend = State().backend) backend->Poll();
}

void SaveScreen(ScreenSnapshot& snapshot) { snapshot = State().memory; }
void RestoreScreen(const ScreenSnapshot& snapshot) { State().memory = snapshot; }

Cell CellAt(int column, int row) { return State().memory.CellAt(column, row); }

const ScreenSnapshot& ScreenMemory() { return State().memory; }

std::string TextAt(int column, int row, int count) {
  std::string text;
  if (!ScreenSnapshot::Contains(column, row)) return text;
  std::size_t at = ScreenSnapshot::Offset(column, row);
  const auto& bytes = State().memory.bytes;
  for (int i = 0; i < count && at < bytes.size(); ++i, at += 2) text.push_back(static_cast<char>(bytes[at]));
  return text;
}

}  // namespace zentrivo
