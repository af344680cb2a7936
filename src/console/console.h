#pragma once

// The console: one 80x25 cell model with a cursor and current colours, and the
// operations every screen draws and reads through. A terminal backend shows
// the model and supplies keys; nothing else talks to the terminal.

#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <iosfwd>
#include <string>
#include <string_view>

namespace zentrivo {

constexpr int ScreenColumns = 80;
constexpr int ScreenRows = 25;
constexpr int ScreenCells = ScreenColumns * ScreenRows;

// The PC's colours: 0-15 as foregrounds, 0-7 as backgrounds. Blink is the
// flag a foreground adds to blink: Blinking(PcColour::Cyan) is 131.
enum class PcColour : int {
  Black = 0,
  Blue = 1,
  Green = 2,
  Cyan = 3,
  Red = 4,
  Magenta = 5,
  Brown = 6,
  LightGrey = 7,
  DarkGrey = 8,
  LightBlue = 9,
  LightGreen = 10,
  LightCyan = 11,
  LightRed = 12,
  LightMagenta = 13,
  Yellow = 14,
  White = 15,
  Blink = 128,
};

constexpr PcColour operator|(PcColour colour, PcColour flag) {
  return static_cast<PcColour>(static_cast<int>(colour) | static_cast<int>(flag));
}
constexpr PcColour Blinking(PcColour colour) { return colour | PcColour::Blink; }

// Its name, "Blink|" first when blinking, so that a test failure reads well.
std::ostream& operator<<(std::ostream& out, PcColour colour);

// The attribute byte of a cell written in these colours (bits 0-3
// foreground, 4-6 background, 7 blink).
constexpr std::uint8_t AttributeOf(PcColour foreground, PcColour background) {
  const int value = static_cast<int>(foreground);
  return static_cast<std::uint8_t>((value & 0x0F) | (value >= 16 ? 0x80 : 0) |
                                   ((static_cast<int>(background) & 0x07) << 4));
}

struct Cell {
  std::uint8_t character;
  std::uint8_t attribute;
  PcColour Foreground() const { return static_cast<PcColour>(attribute & 0x0F); }
  PcColour Background() const { return static_cast<PcColour>((attribute >> 4) & 0x07); }
  bool Blink() const { return (attribute & 0x80) != 0; }
  friend bool operator==(const Cell&, const Cell&) = default;
};

// The whole screen as the PC text mode lays it out in display memory: cells
// in row order, each a code page 437 character byte then an attribute byte.
struct ScreenSnapshot {
  std::array<std::uint8_t, 2 * ScreenCells> bytes{};

  static constexpr bool Contains(int column, int row) {
    return column >= 1 && column <= ScreenColumns && row >= 1 && row <= ScreenRows;
  }
  // Where the cell's character byte is; its attribute byte follows. Only for
  // positions on the screen.
  static constexpr std::size_t Offset(int column, int row) {
    return 2 * (static_cast<std::size_t>(row - 1) * ScreenColumns + static_cast<std::size_t>(column - 1));
  }
  // The cell at (column, row), 1-based; Cell{0, 0}, which nothing draws,
  // for a position outside the screen.
  Cell CellAt(int column, int row) const {
    if (!Contains(column, row)) return Cell{0, 0};
    const std::size_t at = Offset(column, row);
    return {bytes[at], bytes[at + 1]};
  }
};

extern ScreenSnapshot DialogSnapshot;
extern ScreenSnapshot SectionSnapshot;

// A key as the console sees it. Characters are already code page 437 bytes;
// Ctrl with a letter arrives as a control character (Ctrl-A is 1).
struct Key {
  enum class Kind {
    Character,
    Enter,
    Backspace,
    Escape,
    Left,
    Right,
    Home,
    End,
    Delete,  // the character under the cursor
    Control,
    Ignored,
    EndOfInput
  };
  Kind kind = Kind::Ignored;
  std::uint8_t character = 0;  // Kind::Character: 32..255; Kind::Control: 0..31

  static Key Char(std::uint8_t c) { return {Kind::Character, c}; }
  // Ctrl with a letter or one of @[\]^_, given in either case.
  static Key Ctrl(char letter) { return {Kind::Control, static_cast<std::uint8_t>(letter & 0x1F)}; }
  static Key Of(Kind kind) { return {kind, 0}; }
  friend bool operator==(const Key&, const Key&) = default;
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
// As numbers, 16 or more gives (value mod 16) blinking, and a background
// counts mod 8.
void SetForeground(int colour);
void SetBackground(int colour);
void SetForeground(PcColour colour);
void SetBackground(PcColour colour);
PcColour CurrentForeground();  // 0-15, with Blink when blinking
PcColour CurrentBackground();  // 0-7
// Writes at the cursor with wrap and scroll; bytes 7, 8, 10 and 13 act as
// bell, backspace, line feed and carriage return.
void WriteText(std::string_view text);
void WriteLine(std::string_view text);
// The most characters a typed line holds; further keys are ignored.
constexpr int TypedLineLimit = 126;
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

// The cell at (column, row) on the screen; Cell{0, 0} outside it.
Cell CellAt(int column, int row);
const ScreenSnapshot& ScreenMemory();
// Text of cells from (column, row) on, count cells, as stored bytes.
std::string TextAt(int column, int row, int count);

}  // namespace zentrivo
