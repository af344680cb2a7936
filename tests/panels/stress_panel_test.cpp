/*
 * Drives the on-screen stress question with scripted key presses and checks its answer and what it
 * leaves behind. The fixture paints a caller's screen and keeps a copy; the recording backend
 * stores the screen and cursor at each key wait, so a test can look at the panel as it was while
 * open. Afterwards the console's memory, cursor and colours are compared with the earlier state.
 * Console, backend and installed question are global, so the tests put the previous backend and
 * question back.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/scripted_backend.h"
#include "panels/stress_panel.h"
#include "rules/stress.h"
#include "support/golden_screen.h"

namespace zentrivo {
namespace {

// A scripted backend that also keeps the screen as it stood at every key wait.
class RecordingBackend : public ScriptedBackend {
 public:
  void Present(const ScreenSnapshot& screen, int cursorColumn, int cursorRow) override {
    ScriptedBackend::Present(screen, cursorColumn, cursorRow);
    screens.push_back(screen);
    cursors.emplace_back(cursorColumn, cursorRow);
  }
  // Both vectors grow by one in the same call, so one index names the same key wait in each.
  std::vector<ScreenSnapshot> screens;
  std::vector<std::pair<int, int>> cursors;
};

// Some caller's screen behind the panel: text in several colours, the
// cursor where the verb was typed.
class StressPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = CurrentTerminalBackend();
    ResetConsole();
    SetTerminalBackend(&backend);
    for (int row = 1; row <= ScreenRows; ++row) {
      MoveCursor(1, row);
      // Colours change from row to row, so a restore that brought back the characters but not
      // their attributes would fail the byte comparison.
      SetForeground(row % 16);
      SetBackground(row % 8);
      // The last row gets 79 characters, not 80, so that writing it does not carry the cursor past
      // the bottom right corner.
      WriteText(std::string(row == ScreenRows ? 79 : 80, static_cast<char>('A' + row)));
    }
    SetForeground(PcColour::Cyan);
    SetBackground(PcColour::Blue);
    // Six characters of prompt and five of verb from column 5 leave the cursor at column 16 of row
    // 24, the position the tests expect back.
    MoveCursor(5, 24);
    WriteText("Verb: ");
    SetForeground(PcColour::White);
    WriteText("visit");
    before = ScreenMemory();
  }
  void TearDown() override { SetTerminalBackend(previous_); }

  // The key wait for the first key of the answer numbered from 0.
  static std::size_t FirstWaitOf(const std::vector<std::string>& answers, std::size_t index) {
    // A line costs one wait per character plus one for Return: with "maybe" and "n", question 1
    // starts at wait 6 and the total is 8.
    std::size_t wait = 0;
    for (std::size_t i = 0; i < index; ++i) wait += answers[i].size() + 1;
    return wait;
  }

  RecordingBackend backend;
  ScreenSnapshot before;

 private:
  TerminalBackend* previous_ = nullptr;
};

TEST_F(StressPanelTest, AsksUntilYOrNAndLeavesTheScreenAsItWas) {
  struct Case {
    std::vector<std::string> answers;  // the lines typed, in order
    bool stressed;
  };
  // The first character decides, in either case, so "yes" counts as yes. An empty line asks again,
  // and so does " y", because a leading blank is not skipped.
  const Case cases[] = {
      {{"y"}, true},
      {{"Y"}, true},
      {{"n"}, false},
      {{"N"}, false},
      {{"yes"}, true},
      {{"No"}, false},
      {{"", "maybe", "y"}, true},
      {{"maybe", "", "?", " y", "n"}, false},
  };
  for (const Case& c : cases) {
    std::string script;
    for (const std::string& answer : c.answers) script += "[" + answer + "]";
    SCOPED_TRACE("answers " + script);
    // SetUp runs once for the whole table, so the recordings are emptied here to make wait 0 the
    // first wait of this case.
    backend.screens.clear();
    backend.cursors.clear();
    for (const std::string& answer : c.answers) backend.TypeLine(answer);

    EXPECT_EQ(AskFinalStressOnScreen("visit"), c.stressed);

    EXPECT_EQ(backend.PendingKeys(), 0u) << "every line typed was read, none more";
    EXPECT_TRUE(ScreenMemory().bytes == before.bytes) << testing::GoldenDump(ScreenMemory());
    EXPECT_EQ(CursorColumn(), 16);
    EXPECT_EQ(CursorRow(), 24);
    EXPECT_EQ(CurrentBackground(), PcColour::Blue);
    EXPECT_EQ(CurrentForeground(), PcColour::White);
    EXPECT_TRUE(DialogSnapshot.bytes == before.bytes);
    // Each question waits at the end of its second line, on a clean panel.
    ASSERT_EQ(backend.screens.size(), FirstWaitOf(c.answers, c.answers.size()));
    for (std::size_t i = 0; i < c.answers.size(); ++i) {
      const std::size_t wait = FirstWaitOf(c.answers, i);
      EXPECT_TRUE(backend.screens[wait].bytes == backend.screens[0].bytes) << "question " << i;
      EXPECT_EQ(backend.cursors[wait], std::make_pair(48, 7)) << "question " << i;
    }
  }
}

TEST_F(StressPanelTest, ThePanelOverTheCallersScreen) {
  backend.TypeLine("maybe").TypeLine("n");
  EXPECT_FALSE(AskFinalStressOnScreen("visit"));

  // Typed text echoes inside the panel...
  ASSERT_EQ(backend.screens.size(), 8u);
  const ScreenSnapshot& typed = backend.screens[5];
  std::string echoed;
  for (int column = 48; column < 53; ++column) echoed += static_cast<char>(typed.CellAt(column, 7).character);
  EXPECT_EQ(echoed, "maybe");
  // ...and the panel is drawn afresh over it for the next question.
  EXPECT_TRUE(testing::MatchesGolden(std::string(ZENTRIVO_TEST_DIR) + "/golden/stress_question.txt",
                                     backend.screens[6]));
}

TEST_F(StressPanelTest, RestoresTheScreenWhenTheInputEnds) {
  backend.TypeLine("maybe");
  // "maybe" is no answer, so the panel asks again and finds no keys left; the exception must still
  // pass through code that restores the screen.
  EXPECT_THROW((void)AskFinalStressOnScreen("visit"), EndOfInput);
  EXPECT_TRUE(ScreenMemory().bytes == before.bytes);
  EXPECT_EQ(CursorColumn(), 16);
  EXPECT_EQ(CursorRow(), 24);
  EXPECT_EQ(CurrentBackground(), PcColour::Blue);
}

TEST_F(StressPanelTest, InstalledAsTheStressQuestion) {
  const StressQuestion previous = CurrentStressQuestion();
  SetStressQuestion(AskFinalStressOnScreen);
  backend.TypeLine("Y");
  EXPECT_TRUE(AskFinalStress("visit"));
  EXPECT_EQ(backend.PendingKeys(), 0u);
  SetStressQuestion(previous);
}

}  // namespace
}  // namespace zentrivo
