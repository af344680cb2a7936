#include "console/console.h"

#include <algorithm>
#include <cstring>
#include <ostream>

namespace zentrivo {

ScreenSnapshot DialogSnapshot;
ScreenSnapshot SectionSnapshot;

namespace {

constexpr std::uint8_t Blank = ' ';
constexpr std::size_t MaxLineLength = 126;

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
  std::string line;
  for (;;) {
    const Key key = NextKey();
    switch (key.kind) {
      case Key::Kind::Character:
        if (key.character >= 32 && line.size() < MaxLineLength) {
          line.push_back(static_cast<char>(key.character));
          WriteText(std::string_view(reinterpret_cast<const char*>(&key.character), 1));
        }
        break;
      case Key::Kind::Backspace:
        if (!line.empty()) {
          line.pop_back();
          WriteText("\b \b");
        }
        break;
      case Key::Kind::Escape:
        while (!line.empty()) {
          line.pop_back();
          WriteText("\b \b");
        }
        break;
      case Key::Kind::Enter:
        WriteText("\r\n");
        line.resize(std::min(line.size(), static_cast<std::size_t>(std::max(n, 0))));
        return line;
      case Key::Kind::EndOfInput:
        throw EndOfInput();
      case Key::Kind::Control:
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
