/*
 * Checks an 80 by 25 text screen with 1-based columns and rows, the line input that echoes on it,
 * and the mapping between code page 437 bytes and Unicode. The free functions under test share one
 * cursor, one pair of current colours and one screen memory, so within a test each step starts
 * from what the last one left. Input is scripted: keys are queued first, then a read consumes them
 * and the result, the cells and the cursor are compared. The code page tests need no console and
 * stand outside the fixture.
 */
#include <gtest/gtest.h>

#include <string>

#include "console/box_glyphs.h"
#include "console/console.h"
#include "console/cp437.h"
#include "console/scripted_backend.h"

namespace zentrivo {
namespace {

// The colours a test starts with; several tests expect them without setting any.
constexpr std::uint8_t WhiteOnBlue = AttributeOf(PcColour::White, PcColour::Blue);
constexpr std::uint8_t GreyOnBlack = AttributeOf(PcColour::LightGrey, PcColour::Black);

// GoogleTest builds a new fixture object for each test, so no test sees the keys left unread in
// another's script.
class ConsoleTest : public ::testing::Test {
 protected:
  ScriptedConsole console;
  ScriptedBackend& keys() { return console.keys(); }
};

TEST_F(ConsoleTest, WritingWrapsPastColumn80AndScrollsBelowRow25) {
  // Columns 79 and 80 take "ab"; "c" wraps to (1, 2) and leaves the cursor at column 2.
  MoveCursor(79, 1);
  WriteText("abc");
  EXPECT_EQ(TextAt(79, 1, 2), "ab");
  EXPECT_EQ(CellAt(1, 2).character, 'c');
  EXPECT_EQ(CursorColumn(), 2);
  EXPECT_EQ(CursorRow(), 2);

  MoveCursor(1, 1);
  WriteText("top");
  MoveCursor(1, 25);
  WriteText("bottom");
  // Changed after "bottom" is written, so that the blank row scrolled in can only get black from
  // the current colours, not from the row above it.
  SetBackground(PcColour::Black);
  MoveCursor(80, 25);
  WriteText("Z");  // the last cell: the screen scrolls as the cursor leaves it
  EXPECT_EQ(TextAt(1, 24, 6), "bottom");
  EXPECT_EQ(CellAt(80, 24).character, 'Z');
  EXPECT_NE(TextAt(1, 1, 3), "top");
  // The new bottom row is blank in the current colours.
  EXPECT_EQ(CellAt(1, 25), (Cell{' ', AttributeOf(PcColour::White, PcColour::Black)}));
  EXPECT_EQ(CursorColumn(), 1);
  EXPECT_EQ(CursorRow(), 25);
}

TEST_F(ConsoleTest, ControlCharactersMoveTheCursorAndWriteNothing) {
  MoveCursor(10, 5);
  // The backspace steps from column 12 back to 11 without erasing; X then overwrites the b.
  WriteText("ab\bX");
  EXPECT_EQ(TextAt(10, 5, 2), "aX");
  MoveCursor(1, 6);
  WriteText("\b\b");
  EXPECT_EQ(CursorColumn(), 1) << "backspace never goes past column 1";
  MoveCursor(30, 7);
  WriteText("\a\r");
  EXPECT_EQ(keys().Bells(), 1);
  EXPECT_EQ(CursorColumn(), 1);
  EXPECT_EQ(CursorRow(), 7);
  EXPECT_EQ(CellAt(30, 7).character, ' ');
  MoveCursor(5, 25);
  WriteText("keep");
  // A line feed alone keeps the column: "keep" fills columns 5 to 8, so the cursor stays at 9.
  // WriteLine below also returns to column 1.
  WriteText("\n");
  EXPECT_EQ(TextAt(5, 24, 4), "keep") << "a line feed on row 25 scrolls";
  EXPECT_EQ(CursorColumn(), 9);
  EXPECT_EQ(CursorRow(), 25);
  WriteLine("x");
  EXPECT_EQ(CursorColumn(), 1);
}

TEST_F(ConsoleTest, PositionsOutsideTheScreenLeaveTheCursorWhereItWas) {
  MoveCursor(7, 8);
  // A bad position is refused whole: (0, 5) must not move the cursor to row 5 either. The first
  // pair is spelled out so that the list's element type can be deduced.
  for (const auto& [column, row] : {std::pair{0, 5}, {81, 5}, {5, 0}, {5, 26}, {-1, -1}}) {
    MoveCursor(column, row);
    EXPECT_EQ(CursorColumn(), 7);
    EXPECT_EQ(CursorRow(), 8);
  }
}

TEST_F(ConsoleTest, CellsOutsideTheScreenReadAsNothingDrawn) {
  MoveCursor(1, 1);
  WriteText(std::string(ScreenColumns, 'a'));
  MoveCursor(1, ScreenRows);
  // One character short of a full row: an 80th would scroll the screen and push the row of a's off
  // the top.
  WriteText(std::string(ScreenColumns - 1, 'z'));
  const ScreenSnapshot& screen = ScreenMemory();
  for (const auto& [column, row] : {std::pair{0, 1}, {81, 1}, {1, 0}, {1, 26}, {-5, 3}, {80, 26}}) {
    SCOPED_TRACE(std::to_string(column) + "," + std::to_string(row));
    // Distinct from a blank on the screen, which holds a space and a colour attribute.
    EXPECT_EQ(CellAt(column, row), (Cell{0, 0}));
    EXPECT_EQ(screen.CellAt(column, row), (Cell{0, 0}));
    EXPECT_EQ(TextAt(column, row, 3), "");
  }
  EXPECT_EQ(screen.CellAt(80, 1), (Cell{'a', WhiteOnBlue}));
  EXPECT_EQ(screen.CellAt(79, 25), (Cell{'z', WhiteOnBlue}));
  EXPECT_EQ(screen.CellAt(80, 25), (Cell{' ', WhiteOnBlue}));
  EXPECT_EQ(TextAt(78, 25, 5), "zz ") << "a text stops at the end of the screen";
}

TEST_F(ConsoleTest, ColoursAndBlink) {
  SetBackground(PcColour::Blue);
  SetForeground(Blinking(PcColour::Cyan));
  MoveCursor(1, 1);
  WriteText("b");
  EXPECT_EQ(CellAt(1, 1).Foreground(), PcColour::Cyan);
  EXPECT_TRUE(CellAt(1, 1).Blink());
  EXPECT_EQ(CellAt(1, 1).Background(), PcColour::Blue);
  EXPECT_EQ(CellAt(1, 1).attribute, AttributeOf(Blinking(PcColour::Cyan), PcColour::Blue));
  // Blinking adds 128 to the colour's number: 128 + 3 for cyan.
  EXPECT_EQ(static_cast<int>(CurrentForeground()), 131);
}

TEST_F(ConsoleTest, ColourNumbersCountModSixteenWithBlinkAndModEightBehind) {
  struct Case {
    int foreground;
    int background;
    PcColour shownForeground;
    PcColour shownBackground;
  };
  // Foreground 18 gives 18 mod 16 = 2, green, and blinks because it is above 15. Background 13
  // gives 13 mod 8 = 5, magenta, and -1 wraps to 7, where the % operator of C++ would leave -1.
  const Case cases[] = {
      {3, 1, PcColour::Cyan, PcColour::Blue},
      {131, 1, Blinking(PcColour::Cyan), PcColour::Blue},
      {18, 0, PcColour::Green | PcColour::Blink, PcColour::Black},  // 16 or more: mod 16, blinking
      {15, 13, PcColour::White, PcColour::Magenta},
      {7, -1, PcColour::LightGrey, PcColour::LightGrey},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.foreground) + " on " + std::to_string(c.background));
    SetForeground(c.foreground);
    SetBackground(c.background);
    EXPECT_EQ(CurrentForeground(), c.shownForeground);
    EXPECT_EQ(CurrentBackground(), c.shownBackground);
  }
}

TEST(PcColourTest, PrintsByName) {
  // 16 is neither one of the sixteen colours nor a blinking one, so it prints as a bare number.
  const std::pair<PcColour, std::string> cases[] = {
      {PcColour::Black, "Black"},
      {PcColour::LightMagenta, "LightMagenta"},
      {Blinking(PcColour::Cyan), "Blink|Cyan"},
      {static_cast<PcColour>(16), "PcColour(16)"},
  };
  for (const auto& [colour, name] : cases) EXPECT_EQ(::testing::PrintToString(colour), name);
}

TEST_F(ConsoleTest, ClearingUsesTheCurrentColours) {
  MoveCursor(1, 3);
  WriteText(std::string(80, 'x'));
  SetForeground(PcColour::LightGrey);
  SetBackground(PcColour::Black);
  // Clearing starts at the cursor's own cell: column 70 goes blank, column 69 keeps its x and its
  // old colours.
  MoveCursor(70, 3);
  ClearLineEnd();
  EXPECT_EQ(CellAt(69, 3), (Cell{'x', WhiteOnBlue}));
  EXPECT_EQ(CellAt(70, 3), (Cell{' ', GreyOnBlack}));
  EXPECT_EQ(CellAt(80, 3), (Cell{' ', GreyOnBlack}));
  EXPECT_EQ(CursorColumn(), 70);
  ClearScreen();
  EXPECT_EQ(CursorColumn(), 1);
  EXPECT_EQ(CursorRow(), 1);
  for (int row = 1; row <= ScreenRows; ++row) {
    // ASSERT stops at the first wrong cell instead of reporting up to 2000 of them.
    for (int column = 1; column <= ScreenColumns; ++column) ASSERT_EQ(CellAt(column, row), (Cell{' ', GreyOnBlack}));
  }
}

TEST_F(ConsoleTest, ReadLineKeepsTheFirstCharactersUntrimmed) {
  struct Case {
    std::string typed;
    int keep;
    std::string expected;
  };
  // Leading spaces count towards the limit, and Escape discards what was typed so far. The
  // literals are split after \x1b and \x1a because a following d or b would be read as another hex
  // digit.
  const Case cases[] = {
      {"123", 2, "12"},
      {"   7", 2, "  "},
      {"x", 15, "x"},
      {"", 15, ""},
      {"ab\bc", 15, "ac"},
      {"abc\x1b" "de", 15, "de"},
      {"a\x02\t\x1a" "b", 15, "ab"},  // control keys that edit nothing are ignored
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    keys().TypeLine(c.typed);
    // Each call must use up its whole line, Enter included: the 3 cut from "123" would otherwise
    // turn up in the next case.
    EXPECT_EQ(ReadLine(c.keep), c.expected);
  }
}

TEST_F(ConsoleTest, ReadLineEchoesAndErasesOnTheScreen) {
  SetForeground(PcColour::Yellow);
  MoveCursor(10, 4);
  keys().Type("abcd\b\b");
  keys().Press(Key::Of(Key::Kind::Ignored));
  keys().TypeLine("Z");
  EXPECT_EQ(ReadLine(50), "abZ");
  // Z lands where c was, and the cell of the erased d is blank again.
  EXPECT_EQ(TextAt(10, 4, 5), "abZ  ");
  EXPECT_EQ(CellAt(10, 4).Foreground(), PcColour::Yellow);
  EXPECT_EQ(CursorColumn(), 1) << "Enter moves to the next row";
  EXPECT_EQ(CursorRow(), 5);
  EXPECT_GE(keys().Presents(), 7) << "the screen is presented before every key";

  MoveCursor(1, 9);
  keys().TypeLine("hello\x1b" "bye");
  EXPECT_EQ(ReadLine(20), "bye");
  EXPECT_EQ(TextAt(1, 9, 6), "bye   ");
}

TEST_F(ConsoleTest, ReadLineHoldsAtMost126Characters) {
  MoveCursor(1, 1);
  // The limit applies while typing: the last four q's are dropped, the backspace removes the
  // 126th, and z takes its place. Cutting only at the end would give 126 q's.
  keys().TypeLine(std::string(130, 'q') + "\bz");
  const std::string line = ReadLine(200);
  EXPECT_EQ(line, std::string(125, 'q') + "z");
}

TEST_F(ConsoleTest, EnterOnTheLastRowScrolls) {
  MoveCursor(1, 25);
  keys().TypeLine("last");
  EXPECT_EQ(ReadLine(10), "last");
  EXPECT_EQ(TextAt(1, 24, 4), "last");
  EXPECT_EQ(CursorRow(), 25);
}

TEST_F(ConsoleTest, EndOfInputEndsTheWaitInsteadOfSpinning) {
  // No Enter follows, so the script runs dry in the middle of the line.
  keys().Type("partial");
  EXPECT_THROW(ReadLine(10), EndOfInput);
  EXPECT_THROW(WaitForReturn(), EndOfInput);
  // With no backend at all, a wait must end in the same way.
  SetTerminalBackend(nullptr);
  EXPECT_THROW(WaitForReturn(), EndOfInput);
}

TEST_F(ConsoleTest, SaveAndRestoreMoveTheWholeScreenAndNothingElse) {
  MoveCursor(3, 3);
  SetForeground(PcColour::LightRed);
  WriteText("before");
  ScreenSnapshot saved;
  SaveScreen(saved);
  const int column = CursorColumn();
  RestoreScreen(saved);
  EXPECT_EQ(ScreenMemory().bytes, saved.bytes);
  EXPECT_EQ(CursorColumn(), column);
  EXPECT_EQ(CurrentForeground(), PcColour::LightRed);

  // Restoring over an unchanged screen would pass even if it did nothing, so the screen, cursor
  // and background are all changed before the second restore.
  SetBackground(PcColour::Red);
  ClearScreen();
  MoveCursor(40, 20);
  RestoreScreen(saved);
  EXPECT_EQ(ScreenMemory().bytes, saved.bytes);
  EXPECT_EQ(TextAt(3, 3, 6), "before");
  EXPECT_EQ(CellAt(3, 3).attribute, AttributeOf(PcColour::LightRed, PcColour::Blue));
  EXPECT_EQ(CursorColumn(), 40) << "restoring does not move the cursor";
  EXPECT_EQ(CurrentBackground(), PcColour::Red) << "nor change the colours";
}

TEST(Cp437, EveryByteShowsAsAPrintableGlyph) {
  EXPECT_EQ(Cp437ToUnicode(1), U'\u263A');    // ☺
  EXPECT_EQ(Cp437ToUnicode(7), U'\u2022');    // •, not the bell
  EXPECT_EQ(Cp437ToUnicode(10), U'\u25D9');
  EXPECT_EQ(Cp437ToUnicode(27), U'\u2190');
  EXPECT_EQ(Cp437ToUnicode(127), U'\u2302');
  EXPECT_EQ(Cp437ToUnicode(0), U' ');
  for (int byte = 0; byte < 256; ++byte) {
    const char32_t glyph = Cp437ToUnicode(static_cast<std::uint8_t>(byte));
    // Rules out the control ranges, 0 to 0x1F and 0x7F to 0x9F. 0xA0 is let through, as code page
    // 437 has a no-break space at byte 255.
    EXPECT_FALSE(glyph < 0x20 || (glyph >= 0x7F && glyph < 0xA0)) << "byte " << byte;
  }
}

// Every named glyph against the character the screens mean by it.
TEST(Cp437, BoxGlyphsShowAsTheirLines) {
  const std::pair<BoxGlyph, char32_t> glyphs[] = {
      {DoubleDownRight, U'\u2554'},             {DoubleDownLeft, U'\u2557'},
      {DoubleUpRight, U'\u255A'},               {DoubleUpLeft, U'\u255D'},
      {DoubleHorizontal, U'\u2550'},            {DoubleVertical, U'\u2551'},
      {DoubleTeeRight, U'\u2560'},              {DoubleTeeLeft, U'\u2563'},
      {DoubleTeeDown, U'\u2566'},               {DoubleTeeUp, U'\u2569'},
      {DoubleCross, U'\u256C'},                 {DoubleVerticalSingleRight, U'\u255F'},
      {DoubleVerticalSingleLeft, U'\u2562'},    {DoubleVerticalSingleCross, U'\u256B'},
      {DoubleHorizontalSingleCross, U'\u256A'}, {DoubleHorizontalSingleDown, U'\u2564'},
      {DoubleHorizontalSingleUp, U'\u2567'},    {SingleHorizontalDoubleDown, U'\u2565'},
      {SingleHorizontalDoubleUp, U'\u2568'},    {SingleHorizontal, U'\u2500'},
      {SingleVertical, U'\u2502'},              {SingleCross, U'\u253C'},
      {SingleTeeDown, U'\u252C'},               {SingleTeeUp, U'\u2534'},
      {SingleTeeRight, U'\u251C'},              {SingleTeeLeft, U'\u2524'},
      {SingleDownRight, U'\u250C'},             {SingleDownLeft, U'\u2510'},
      {SingleUpRight, U'\u2514'},               {SingleUpLeft, U'\u2518'},
  };
  for (const auto& [glyph, shown] : glyphs) {
    // As an int, the byte prints as a number, not as a raw character.
    EXPECT_EQ(Cp437ToUnicode(glyph), shown) << "byte " << int{glyph};
    EXPECT_EQ(glyph.Text().size(), 1u);
    // Where char is signed, a byte above 127 is negative and would not equal the glyph without the
    // cast.
    EXPECT_EQ(static_cast<std::uint8_t>(glyph.Text()[0]), glyph);
  }
}

TEST(Cp437, TypedCharactersMapBackWhereCodePage437HasThem) {
  EXPECT_EQ(UnicodeToCp437(U'a'), 'a');
  EXPECT_EQ(UnicodeToCp437(U'\u00E9'), 130);  // é
  EXPECT_EQ(UnicodeToCp437(U'\u00FC'), 129);  // ü
  EXPECT_EQ(UnicodeToCp437(U'\u2554'), DoubleDownRight);
  // -1 means that no byte fits; it lies outside 0 to 255, so it cannot be taken for a character.
  EXPECT_EQ(UnicodeToCp437(U'\u20AC'), -1);  // €
  EXPECT_EQ(UnicodeToCp437(U'\u263A'), -1) << "control glyphs are not typed characters";
  EXPECT_EQ(UnicodeToCp437(0x1B), -1);
  // The round trip also proves that no two bytes from 128 to 254 share a glyph.
  for (int byte = 128; byte < 255; ++byte) {
    EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(static_cast<std::uint8_t>(byte))), byte);
  }
  EXPECT_EQ(Cp437ToUtf8(std::string{DoubleDownRight.byte, DoubleHorizontal.byte}), "\u2554\u2550");
}

}  // namespace
}  // namespace zentrivo
