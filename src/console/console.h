#pragma once

// The console: one 80x25 cell model with a cursor and current colours, and the
// operations every screen draws and reads through. A terminal backend shows
// the model and supplies keys; nothing else talks to the terminal.

#include <array>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace zentrivo {

constexpr int ScreenColumns = 80;
constexpr int ScreenRows = 25;
constexpr int ScreenCells = ScreenColumns * ScreenRows;

// The whole screen as the PC text mode lays it out in display memory: cells
// in row order, each a code page 437 character byte then an attribute byte
// (bits 0-3 foreground, 4-6 background, 7 blink).
struct ScreenSnapshot {
  std::array<std::uint8_t, 2 * ScreenCells> bytes{};
};

extern ScreenSnapshot DialogSnapshot;
extern ScreenSnapshot SectionSnapshot;

struct Cell {
  std::uint8_t character;
  std::uint8_t attribute;
  int Foreground() const { return attribute & 0x0F; }
  int Background() const { return (attribute >> 4) & 0x07; }
  bool Blink() const { return (attribute & 0x80) != 0; }
  friend bool operator==(const Cell&, const Cell&) = default;
};

// A key as the console sees it. Characters are already code page 437 bytes.
struct Key {
  enum class Kind { Character, Enter, Backspace, Escape, Control, Ignored, EndOfInput };
  Kind kind = Kind::Ignored;
  std::uint8_t character = 0;  // for Kind::Character (32..255)

  static Key Char(std::uint8_t c) { return {Kind::Character, c}; }
  static Key Of(Kind kind) { return {kind, 0}; }
};

// What shows the model and supplies keys: ncurses in the tutor, a script in tests.
class TerminalBackend {
 public:
  virtual ~TerminalBackend() = default;
  // Brings the terminal up to date with the model; called before every key wait.
  virtual void Present(const ScreenSnapshot& screen, int cursorColumn, int cursorRow) = 0;
  // Blocks until the next key.
  virtual Key ReadKey() = 0;
  virtual void Bell() = 0;
  // Acts on what arrived outside a key wait: a signal that ends the tutor
  // throws from here. For long steps between key waits.
  virtual void Poll() {}
};

// Thrown from a key wait when there is no more input: the program then ends
// through its normal exit path, so no loop can spin on a closed input.
class EndOfInput : public std::exception {
 public:
  const char* what() const noexcept override { return "end of input"; }
};

// The backend the console shows itself on; null means keys read as end of input.
void SetTerminalBackend(TerminalBackend* backend);
TerminalBackend* CurrentTerminalBackend();

// Blank screen, white on blue, cursor at (1, 1): the state before start-up.
void ResetConsole();

void ClearScreen();
void ClearLineEnd();
// Positions are (column, row), 1-based; one outside the screen is ignored.
void MoveCursor(int column, int row);
int CursorColumn();
int CursorRow();
// 16 or more gives (value mod 16) blinking.
void SetForeground(int colour);
void SetBackground(int colour);
int CurrentForeground();  // 0-15, plus 128 when blinking
int CurrentBackground();  // 0-7
// Writes at the cursor with wrap and scroll; bytes 7, 8, 10 and 13 act as
// bell, backspace, line feed and carriage return.
void WriteText(std::string_view text);
void WriteLine(std::string_view text);
// A typed line with echo; keeps its first n characters, no trimming.
std::string ReadLine(int n);
void WaitForReturn();
// Shows the model now, without a key wait: for a screen that must be seen
// before a long step.
void ShowScreen();
// Lets the backend act on what arrived during a long step (see TerminalBackend::Poll).
void PollTerminal();
void SaveScreen(ScreenSnapshot& snapshot);
void RestoreScreen(const ScreenSnapshot& snapshot);

Cell CellAt(int column, int row);
const ScreenSnapshot& ScreenMemory();
// Text of cells from (column, row) on, count cells, as stored bytes.
std::string TextAt(int column, int row, int count);

}  // namespace zentrivo
