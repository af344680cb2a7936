/*
 * Runs the strong verb lookup dialog over a drawn P-form quiz screen and checks what it shows and
 * that it puts the screen back. Each run takes two scripted lines, the verb and then an empty one
 * to close the answer. The checks handed over with the lines look at the screen while the dialog
 * is still open, and ExpectAllBack compares the state after it has closed or thrown. The strong
 * verb tree is global, so the fixture fills it and empties it again.
 */
#include "panels/strong_verb_lookup_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/box_glyphs.h"
#include "console/console.h"
#include "console/drawing.h"
#include "lexicon/strong_verb_tree.h"
#include "sections/pform_display.h"
#include "support/golden_screen.h"
#include "support/step_backend.h"

namespace zentrivo {
namespace {

// The dialog over the P-form quiz screen, with an answer being typed.
class LookupDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = CurrentTerminalBackend();
    ResetConsole();
    SetTerminalBackend(&keys);
    const std::vector<StrongVerb> verbs = {{"stand", "stood", "stood"}, {"go", "went", "gone"}};
    StrongVerbTree.Clear();
    FillStrongVerbTree(verbs, StrongVerbTree);
    DrawPFormScreen();
    WriteAt(3, 1, "Enter verb form. Press Return to quit. Enter L for strong verb look up.");
    WriteAt(20, 3, "stand");
    WriteAt(5, 7, "stands");
    // The cursor is placed after the last write, since ExpectAllBack wants it at column 5, row 11,
    // in the middle of the answer being typed.
    MoveCursor(5, 11);
    before = ScreenMemory();
  }
  void TearDown() override {
    StrongVerbTree.Clear();
    SetTerminalBackend(previous_);
  }
  static std::string Attributes(int column, int row, int count) {
    std::string attributes;
    for (int i = 0; i < count; ++i) attributes.push_back(static_cast<char>(CellAt(column + i, row).attribute));
    return attributes;
  }
  void ExpectAllBack() {
    EXPECT_TRUE(ScreenMemory().bytes == before.bytes) << testing::GoldenDump(ScreenMemory());
    EXPECT_EQ(CursorColumn(), 5);
    EXPECT_EQ(CursorRow(), 11);
    EXPECT_EQ(CurrentForeground(), PcColour::White);
    EXPECT_EQ(CurrentBackground(), PcColour::Blue);
  }
  testing::StepBackend keys;
  ScreenSnapshot before;

 private:
  TerminalBackend* previous_ = nullptr;
};

TEST_F(LookupDialogTest, ShowsTheFormsOfTheStemAsTypedAndPutsTheScreenBack) {
  struct Case {
    std::string typed;
    std::string answer;
  };
  // Lookup is by stem and respects case: "understand" takes its forms from "stand", while "Stand"
  // finds nothing. Input stops at 15 characters, so the long entry loses its five letters "y".
  const Case cases[] = {
      {"stand", "stand, stood, stood"},
      {"understand", "understand, understood, understood"},
      {"Stand", "Stand is not a strong verb."},
      {"", " is not a strong verb."},
      {"withstandxxxxxxyyyyy", "withstandxxxxxx is not a strong verb."},
      {"walk", "walk is not a strong verb."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("typed \"" + c.typed + "\"");
    keys.Line(c.typed, [this] {
      EXPECT_EQ(keys.Column(), 50);
      EXPECT_EQ(keys.Row(), 6);
    });
    keys.Line("", [&c] {
      // Padding to 43 columns proves that the rest of the answer row is blank. The subtraction is
      // unsigned and needs an answer of at most 43 characters; the longest here has 37.
      const std::string shown = c.answer + std::string(43 - c.answer.size(), ' ');
      EXPECT_EQ(TextAt(33, 7, 43), shown);
      EXPECT_EQ(Attributes(33, 7, static_cast<int>(c.answer.size())), std::string(c.answer.size(), static_cast<char>(AttributeOf(PcColour::White, PcColour::Magenta))))
          << "white on magenta";
      EXPECT_EQ(TextAt(33, 8, 12), "Press Return");
    });
    StrongVerbLookupDialog();
    EXPECT_EQ(keys.PendingLines(), 0u);
    ExpectAllBack();
  }
}

TEST_F(LookupDialogTest, ThePanelStandsOverTheScreen) {
  keys.Line("understand");
  keys.Line("", [] { EXPECT_TRUE(testing::MatchesGolden(ZENTRIVO_TEST_DIR "/golden/lookup_dialog.txt")); });
  StrongVerbLookupDialog();
  ExpectAllBack();
}

TEST_F(LookupDialogTest, ALongAnswerRunsPastThePanelAndComesOffWithIt) {
  // Three forms of 15 characters and two separators of 2 make 49 characters. Starting at column
  // 33, 48 of them reach column 80 and one is left over.
  const std::vector<StrongVerb> verbs = {{"aaaaaaaaaaaaaaa", "bbbbbbbbbbbbbbb", "ccccccccccccccc"}};
  FillStrongVerbTree(verbs, StrongVerbTree);
  keys.Line("aaaaaaaaaaaaaaa");
  keys.Line("", [] {
    EXPECT_EQ(TextAt(33, 7, 48), "aaaaaaaaaaaaaaa, bbbbbbbbbbbbbbb, cccccccccccccc");
    // The glyph expected in column 2 shows that a single character ran over into this row.
    EXPECT_EQ(TextAt(1, 8, 2), "c" + std::string(DoubleTeeRight.Text())) << "the 49th character wraps to the next row";
    EXPECT_EQ(TextAt(33, 8, 12), "Press Return");
  });
  StrongVerbLookupDialog();
  ExpectAllBack();
}

TEST_F(LookupDialogTest, TheScreenComesBackWhenTheInputEnds) {
  // Only the verb is scripted, so the input ends at the wait for Return, with the answer already
  // on the panel.
  keys.Line("stand");
  EXPECT_THROW(StrongVerbLookupDialog(), EndOfInput);
  ExpectAllBack();
}

}  // namespace
}  // namespace zentrivo
