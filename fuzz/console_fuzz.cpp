// Arbitrary operations on the console: text of any bytes written anywhere,
// colours, clears, snapshots, and key streams of any kind into ReadLine.
// The screen is checked against a plain model of the screen rules after
// every operation, and every line read against its echo, wrapped or not.

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/scripted_backend.h"
#include "fuzz_check.h"

namespace {

using namespace zentrivo;

// The screen as the rules describe it, written the plainest way.
struct PlainScreen {
  std::array<std::array<std::uint8_t, 2 * ScreenColumns>, ScreenRows> rows{};
  int column = 1;
  int row = 1;
  std::uint8_t attribute = 0x1F;

  void Put(std::uint8_t c) {
    rows[row - 1][2 * (column - 1)] = c;
    rows[row - 1][2 * (column - 1) + 1] = attribute;
  }
  void BlankRow(int r) {
    for (int c = 0; c < ScreenColumns; ++c) {
      rows[r - 1][2 * c] = ' ';
      rows[r - 1][2 * c + 1] = attribute;
    }
  }
  void Clear() {
    for (int r = 1; r <= ScreenRows; ++r) BlankRow(r);
    column = row = 1;
  }
  void Down() {
    if (row < ScreenRows) {
      ++row;
      return;
    }
    for (int r = 1; r < ScreenRows; ++r) rows[r - 1] = rows[r];
    BlankRow(ScreenRows);
  }
  void Write(std::string_view text) {
    for (const char ch : text) {
      const auto c = static_cast<std::uint8_t>(ch);
      if (c == 7) continue;
      if (c == 8) {
        if (column > 1) --column;
      } else if (c == 10) {
        Down();
      } else if (c == 13) {
        column = 1;
      } else {
        Put(c);
        if (++column > ScreenColumns) {
          column = 1;
          Down();
        }
      }
    }
  }
};

void CheckScreen(const PlainScreen& plain) {
  FUZZ_CHECK(CursorColumn() >= 1 && CursorColumn() <= ScreenColumns);
  FUZZ_CHECK(CursorRow() >= 1 && CursorRow() <= ScreenRows);
  FUZZ_CHECK(CursorColumn() == plain.column && CursorRow() == plain.row);
  const ScreenSnapshot& memory = ScreenMemory();
  for (int r = 0; r < ScreenRows; ++r) {
    for (int i = 0; i < 2 * ScreenColumns; ++i) {
      FUZZ_CHECK(memory.bytes[static_cast<std::size_t>(r * 2 * ScreenColumns + i)] == plain.rows[r][i]);
    }
  }
}

// A key from one byte: mostly characters, with the editing keys often and
// control keys of every code.
Key KeyFor(std::uint8_t byte) {
  switch (byte % 16) {
    case 0:
      return Key::Of(Key::Kind::Backspace);
    case 1:
      return byte < 64 ? Key::Of(Key::Kind::Escape) : Key::Of(Key::Kind::Backspace);
    case 2:
      return {Key::Kind::Control, static_cast<std::uint8_t>(byte % 32)};
    case 3:
      return Key::Of(Key::Kind::Ignored);
    case 4:
      return Key::Of(Key::Kind::Left);
    case 5:
      return Key::Of(byte < 128 ? Key::Kind::Right : Key::Kind::Home);
    case 6:
      return Key::Of(byte < 128 ? Key::Kind::End : Key::Kind::Delete);
    default:
      return Key::Char(byte < 32 ? static_cast<std::uint8_t>(byte + 32) : byte);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ScriptedConsole console;
  PlainScreen plain;
  plain.Clear();
  CheckScreen(plain);
  ScreenSnapshot saved{};
  SaveScreen(saved);
  PlainScreen savedPlain = plain;

  std::size_t at = 0;
  const auto next = [&]() -> std::uint8_t { return at < size ? data[at++] : 0; };
  while (at < size) {
    const std::uint8_t op = next();
    switch (op % 8) {
      case 0: {
        const int column = static_cast<int>(next() % 90) - 5;
        const int row = static_cast<int>(next() % 35) - 5;
        MoveCursor(column, row);
        if (column >= 1 && column <= ScreenColumns && row >= 1 && row <= ScreenRows) {
          plain.column = column;
          plain.row = row;
        }
        break;
      }
      case 1: {
        const std::size_t length = std::min<std::size_t>(next(), size - at);
        const std::string_view text(reinterpret_cast<const char*>(data + at), length);
        at += length;
        WriteText(text);
        plain.Write(text);
        break;
      }
      case 2: {
        const int colour = next();
        SetForeground(colour);
        plain.attribute = static_cast<std::uint8_t>((plain.attribute & 0x70) | (colour & 0x0F) | (colour >= 16 ? 0x80 : 0));
        break;
      }
      case 3: {
        const int colour = next();
        SetBackground(colour);
        plain.attribute = static_cast<std::uint8_t>((plain.attribute & 0x8F) | ((colour % 8) << 4));
        break;
      }
      case 4:
        ClearLineEnd();
        for (int c = plain.column; c <= ScreenColumns; ++c) {
          plain.rows[plain.row - 1][2 * (c - 1)] = ' ';
          plain.rows[plain.row - 1][2 * (c - 1) + 1] = plain.attribute;
        }
        break;
      case 5: {
        // A typed line: keys of every kind, then Enter. The echo is checked
        // on a screen marked with '#' where it may go, so that no model of
        // the editing is needed: it must read as the line, then blanks
        // where more was erased, then the marks no key reached.
        const int keep = next() % 140 + (op & 8 ? 126 : 0);
        const std::size_t count = std::min<std::size_t>(next() * 2u, size - at);
        const int startColumn = CursorColumn();
        const int startRow = CursorRow();
        // A line of 126 from anywhere on rows 1-22 wraps at most twice, and
        // its Enter cannot scroll the screen.
        const bool echoStays = startRow <= ScreenRows - 3;
        constexpr int Marked = 126 + 1;
        if (echoStays) {
          WriteText(std::string(Marked, '#'));
          MoveCursor(startColumn, startRow);
        }
        for (std::size_t i = 0; i < count; ++i) console.keys().Press(KeyFor(data[at + i]));
        at += count;
        console.keys().Press(Key::Of(Key::Kind::Enter));
        const std::string read = ReadLine(keep);
        FUZZ_CHECK(console.keys().PendingKeys() == 0);
        FUZZ_CHECK(read.size() <= static_cast<std::size_t>(keep) && read.size() <= 126);
        FUZZ_CHECK(CursorColumn() == 1);
        if (echoStays) {
          std::string echo;
          for (int i = 0; i < Marked; ++i) {
            const int cell = (startRow - 1) * ScreenColumns + (startColumn - 1) + i;
            echo.push_back(static_cast<char>(CellAt(cell % ScreenColumns + 1, cell / ScreenColumns + 1).character));
          }
          if (keep >= 126) {
            FUZZ_CHECK(echo.starts_with(read));
            const std::string rest = echo.substr(read.size());
            const std::size_t marks = rest.find_first_not_of(' ');
            FUZZ_CHECK(marks == std::string::npos || rest.find_first_not_of('#', marks) == std::string::npos);
          }
          FUZZ_CHECK(CursorRow() > startRow);
        }
        // From here on the plain model takes the screen as it is.
        const ScreenSnapshot& memory = ScreenMemory();
        for (int r = 0; r < ScreenRows; ++r) {
          for (int i = 0; i < 2 * ScreenColumns; ++i) {
            plain.rows[r][i] = memory.bytes[static_cast<std::size_t>(r * 2 * ScreenColumns + i)];
          }
        }
        plain.column = CursorColumn();
        plain.row = CursorRow();
        break;
      }
      case 6:
        if ((op & 8) != 0) {
          SaveScreen(saved);
          savedPlain = plain;
        } else {
          RestoreScreen(saved);
          savedPlain.column = plain.column;
          savedPlain.row = plain.row;
          savedPlain.attribute = plain.attribute;
          plain = savedPlain;
        }
        break;
      default:
        ClearScreen();
        plain.Clear();
        break;
    }
    CheckScreen(plain);
  }
  return 0;
}
