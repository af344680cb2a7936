/*
 * Checks how a typed selection becomes a number, and then runs the menu loop on a scripted
 * console. The loop tests queue whole lines, let the menu run, and look at the calls made, the
 * keys left over and the screen. They take the tutor's real entries but replace or empty what each
 * one runs, so no section starts. A run returns once it reads a lone X; if the keys end before
 * that, the wait throws EndOfInput, which one test uses to examine the prompt.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/scripted_backend.h"
#include "shell/main_menu.h"
#include "shell/tutor.h"
#include "support/golden_screen.h"

namespace zentrivo {
namespace {

TEST(MenuNumber, ReadsTheSelectionAsASignedNumber) {
  struct Case {
    const char* selection;
    int number;
  };
  // Blanks may lead but not trail, a sign may stand before a $ for hexadecimal ("-$10" is -16),
  // and the value must fit 16 signed bits, so "$7FFF" is 32767 but "$8000" gives 0. Text that is
  // no number also gives 0, the same as a typed 0.
  const Case cases[] = {
      {"7", 7},   {" 7", 7}, {"7 ", 0},  {"07", 7}, {"+5", 5}, {"$A", 10}, {"$a", 10}, {"12", 12},
      {"X1", 0},  {"0", 0},  {"25", 25}, {"-1", -1}, {"99", 99}, {"", 0},   {"ab", 0},  {"$", 0},
      {"+", 0},   {"-", 0},  {"  ", 0},  {"$G", 0}, {"1a", 0}, {"$7FFF", 32767}, {"$8000", 0},
      {"-$10", -16},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MenuNumber(c.selection), c.number) << '"' << c.selection << '"';
  }
}

// The tutor's items, each recording that the menu called it, with the number
// it was given, and scribbling over the screen the way a section does, so
// that the redraw shows. Sections leave white on blue.
class MainMenuTest : public ::testing::Test {
 protected:
  MenuEntries RecordingEntries() {
    MenuEntries entries = TutorMenuEntries();
    for (MenuItem& item : entries) {
      // The entry's own number is copied in beside the one the menu passes, so a call to the wrong
      // item shows as two different numbers. The closure also holds this, so the entries must not
      // outlive the fixture.
      item.run = [this, number = item.number](std::int16_t given) {
        calls.push_back("item " + std::to_string(number) + " given " + std::to_string(given));
        SetForeground(PcColour::Red);
        ClearScreen();
        WriteText("section screen");
        SetForeground(PcColour::White);
      };
    }
    return entries;
  }

  ScriptedConsole console;
  std::vector<std::string> calls;
};

TEST_F(MainMenuTest, DrawsEveryEntryWhereItBelongs) {
  DrawMainMenu(TutorMenuEntries());
  EXPECT_TRUE(testing::MatchesGolden(ZENTRIVO_TEST_DIR "/golden/main_menu.txt"));
  EXPECT_EQ(CurrentForeground(), PcColour::White);
}

TEST_F(MainMenuTest, DispatchesEachSelectionAndStopsOnlyOnXAlone) {
  struct Case {
    const char* typed;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"1", {"item 1 given 1"}},
      {"2", {"item 2 given 2"}},
      {"3", {"item 3 given 3"}},
      {"4", {"item 4 given 4"}},
      {"5", {"item 5 given 5"}},
      {"24", {"item 24 given 24"}},
      {" 7", {"item 7 given 7"}},
      {"7 ", {}},
      {"07", {"item 7 given 7"}},
      {"+5", {"item 5 given 5"}},
      {"$A", {"item 10 given 10"}},
      {"123", {"item 12 given 12"}},  // only two characters are kept
      {"0", {}},
      {"25", {}},
      {"-1", {}},
      {"", {}},
      {"ab", {}},
      {"X1", {}},
      {"X ", {}},
      {"xx", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    calls.clear();
    // The closing X shows where the menu stopped: had it ended at "X1" already, the X and its
    // Return would still be pending.
    console.keys().TypeLine(c.typed).TypeLine("X");
    RunMainMenu(RecordingEntries());
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(console.keys().PendingKeys(), 0u) << "stopped at the X";
  }
  console.keys().TypeLine("x");
  RunMainMenu(RecordingEntries());
  EXPECT_EQ(console.keys().PendingKeys(), 0u) << "a lower-case x ends the menu too";
}

TEST_F(MainMenuTest, PromptsAtTheRightPlaceAndRedrawsFromScratchAfterASection) {
  console.keys().TypeLine("1");
  EXPECT_THROW(RunMainMenu(RecordingEntries()), EndOfInput);  // waiting at the second prompt
  EXPECT_EQ(calls, std::vector<std::string>{"item 1 given 1"});
  EXPECT_EQ(console.keys().PresentedColumn(), 54) << "the selection echoes after \"or X to exit  \"";
  EXPECT_EQ(console.keys().PresentedRow(), 23);
  EXPECT_TRUE(testing::MatchesGolden(ZENTRIVO_TEST_DIR "/golden/main_menu_prompt.txt"));
}

TEST_F(MainMenuTest, EntriesNotYetOfferedOnlyRedrawTheMenu) {
  MenuEntries entries = TutorMenuEntries();
  // An empty run cannot be called, so the menu has to test for it before dispatching.
  for (MenuItem& item : entries) item.run = nullptr;
  console.keys().TypeLine("1").TypeLine("17").TypeLine("x");
  RunMainMenu(entries);
  EXPECT_EQ(console.keys().PendingKeys(), 0u);
  EXPECT_EQ(TextAt(5, 4, 20), "(1) P-forms of verbs");
}

}  // namespace
}  // namespace zentrivo
