/*
 * Runs the tutor's start, menu and sections inside the test process and checks the screen cells
 * they leave. Each test scripts its keys on the ScriptedConsole before it calls RunTutor; when the
 * keys run out, RunTutor throws EndOfInput, which leaves the screen standing at the prompt under
 * test. The strong verb tree and the current directory belong to the whole process, so the fixture
 * sets both up before a test and resets them after it. A test that needs a verb list must write it
 * before RunTutor, because a missing file is a case of its own.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/box_glyphs.h"
#include "console/console.h"
#include "console/scripted_backend.h"
#include "formats/quiz_verb_record.h"
#include "lexicon/strong_verb_file.h"
#include "quiz/verb_phrase_quiz.h"
#include "lexicon/strong_verb_tree.h"
#include "rules/letter_classes.h"
#include "shell/banner.h"
#include "shell/tutor.h"
#include "support/golden_screen.h"

namespace zentrivo {
namespace {

namespace fs = std::filesystem;

// Runs each test in a scratch folder, since the tutor reads "sverbs.dat"
// from the current directory.
class TutorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = fs::current_path();
    folder_ = fs::temp_directory_path() /
              ("zentrivo-tutor-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The process number and the test name in the path keep tests that run side by side out of
    // each other's folders.
    fs::create_directories(folder_);
    fs::current_path(folder_);
    StrongVerbTree.Clear();
  }
  void TearDown() override {
    // The folder has to be left before it is removed, or the next test's current_path() would
    // start from a directory that no longer exists.
    fs::current_path(previous_);
    fs::remove_all(folder_);
    StrongVerbTree.Clear();
  }

  static void WriteStrongVerbs(const std::vector<StrongVerb>& verbs) {
    // Opening the stream creates the file even when verbs is empty, so an empty vector gives an
    // empty list and not a missing one.
    std::ofstream out(StrongVerbFileName, std::ios::binary);
    for (const auto& verb : verbs) {
      const auto record = EncodeStrongVerbRecord(verb);
      out.write(reinterpret_cast<const char*>(record.data()), static_cast<std::streamsize>(record.size()));
    }
  }

  static void ExpectClearedToGreyOnBlack() {
    for (int row = 1; row <= ScreenRows; ++row) {
      for (int column = 1; column <= ScreenColumns; ++column) {
        // The first wrong cell ends the check instead of giving one failure per cell. ASSERT
        // leaves only this helper, so the calling test goes on.
        ASSERT_EQ(CellAt(column, row), (Cell{' ', AttributeOf(PcColour::LightGrey, PcColour::Black)})) << column << "," << row;
      }
    }
    EXPECT_EQ(CurrentForeground(), PcColour::LightGrey);
    EXPECT_EQ(CurrentBackground(), PcColour::Black);
  }

  ScriptedConsole console;
  fs::path previous_;
  fs::path folder_;
};

TEST_F(TutorTest, BannerIsABoxOnBlueWithTheReadingLine) {
  // Colours the banner does not use are set first, so the golden's attribute plane matches only if
  // ShowBanner chooses its own.
  SetForeground(PcColour::Green);
  SetBackground(PcColour::Red);
  ShowBanner();
  EXPECT_TRUE(testing::MatchesGolden(ZENTRIVO_TEST_DIR "/golden/banner.txt"));
  for (int row = 2; row <= 23; ++row) {
    EXPECT_EQ(CellAt(1, row).character, DoubleVertical);
    EXPECT_EQ(CellAt(78, row).character, DoubleVertical);
    EXPECT_EQ(CellAt(79, row).character, ' ') << "each banner line is 78 characters";
  }
  EXPECT_EQ(TextAt(22, 3, 50), "ALGORITHMIC VERB CONJUGATION PROGRAM (Version 1.0)");
  EXPECT_EQ(TextAt(5, 22, 28), "Reading strong verb list ...");
  // This test does not fill the letter classes itself; they are expected to be ready once the
  // banner has been shown.
  EXPECT_TRUE(Vowels.Contains('y'));
  EXPECT_TRUE(Consonants.Contains('b'));
  EXPECT_TRUE(DoublingCharacters.Contains('z'));
}

TEST_F(TutorTest, StartsWithTheListAndEndsOnXInGreyOnBlack) {
  WriteStrongVerbs({{"go", "went", "gone"}, {"be", "were", "been"}});
  console.keys().TypeLine("").TypeLine("X");
  RunTutor(MenuEntries{});
  EXPECT_EQ(console.keys().PendingKeys(), 0u);
  EXPECT_EQ(StrongVerbTree.Size(), 2u);
  // Keys are verbs spelt backwards, so "og" is "go", the first verb in the file; "be" hangs below
  // it.
  EXPECT_EQ(StrongVerbTree.root->key, "og");
  ExpectClearedToGreyOnBlack();
}

TEST_F(TutorTest, WaitsForReturnBelowTheBannerBeforeTheMenu) {
  WriteStrongVerbs({});  // an empty list loads: no verbs, but the menu starts
  console.keys().Type("abc");  // typed at the start prompt, not yet Return
  EXPECT_THROW(RunTutor(MenuEntries{}), EndOfInput);
  EXPECT_EQ(TextAt(5, 22, 16), "Press Return abc");
  // The reading line took columns 5 to 32 and "Press Return abc" covers only 5 to 20, so its tail
  // would show here if it were not erased.
  EXPECT_EQ(TextAt(5, 22, 44), "Press Return abc" + std::string(28, ' ')) << "the reading line is erased";
  EXPECT_EQ(CellAt(5, 22).attribute, AttributeOf(PcColour::White, PcColour::Blue));
  EXPECT_EQ(TextAt(22, 3, 11), "ALGORITHMIC");

  // The second run passes the start prompt, types an item that the empty MenuEntries lacks, and
  // must still get to the "x", here in lower case.
  console.keys().TypeLine("").TypeLine("2").TypeLine("x");
  RunTutor(MenuEntries{});
  ExpectClearedToGreyOnBlack();
}

TEST_F(TutorTest, MissingListIsReportedAndTheTutorEnds) {
  console.keys().Type("zz");
  EXPECT_THROW(RunTutor(MenuEntries{}), EndOfInput);
  EXPECT_EQ(TextAt(1, 1, 44), "File sverbs.dat not found.  Press Return. zz");
  EXPECT_EQ(TextAt(1, 2, 80), std::string(80, ' ')) << "the banner is cleared away";
  EXPECT_EQ(CellAt(1, 1).attribute, AttributeOf(PcColour::White, PcColour::Blue));

  bool menuCalled = false;
  // A lambda without captures can reach a local flag only through something static, hence this
  // pointer.
  static bool* called = &menuCalled;
  const MenuEntries entries = {{1, {5, 4, "(1) P-forms of verbs"}, [](std::int16_t) { *called = true; }}};
  console.keys().TypeLine("").TypeLine("1");
  RunTutor(entries);
  EXPECT_FALSE(menuCalled) << "the menu never shows";
  // The two keys left are the "1" and its Return.
  EXPECT_EQ(console.keys().PendingKeys(), 2u) << "only the Return after the message is read";
  ExpectClearedToGreyOnBlack();
}

// Each display section from the menu and back: a whole turn, then an empty
// line, and the menu is drawn again from scratch.
TEST_F(TutorTest, TheDisplaySectionsRunFromTheMenuAndReturnToIt) {
  WriteStrongVerbs({{"go", "went", "gone"}, {"give", "gave", "given"}});
  struct Case {
    const char* item;
    std::vector<const char*> turn;
    int column;
    int row;
    const char* shown;
  };
  const Case cases[] = {
      {"1", {"go", ""}, 18, 9, "went"},
      {"2", {"go", "1", "2", "a", "n", "he", ""}, 4, 22, "he went"},
      {"3", {"give", "3", "a", "n", "we", "up"}, 14, 22, "we will have given up"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("item ") + c.item);
    ResetConsole();
    console.keys().TypeLine("").TypeLine(c.item);
    for (const char* line : c.turn) console.keys().TypeLine(line);
    // The first pass stops the keys right after the turn, so the section's result is still on the
    // screen to be read.
    EXPECT_THROW(RunTutor(), EndOfInput);
    EXPECT_EQ(TextAt(c.column, c.row, static_cast<int>(std::string(c.shown).size())), c.shown);

    ResetConsole();
    console.keys().TypeLine("").TypeLine(c.item);
    for (const char* line : c.turn) console.keys().TypeLine(line);
    // Item 1 waits for the next verb; items 2 and 3 for Return, then the next verb.
    if (std::string(c.item) != "1") console.keys().TypeLine("");
    // An empty line in place of a verb leaves the section, and the keys then run out at the
    // redrawn menu.
    console.keys().TypeLine("");
    EXPECT_THROW(RunTutor(), EndOfInput);
    EXPECT_TRUE(testing::MatchesGolden(ZENTRIVO_TEST_DIR "/golden/main_menu_prompt.txt"));
  }
}

// Each phrase quiz item runs the quiz of its variant, the item minus 4, as
// the quiz's title shows at its first question.
TEST_F(TutorTest, EachPhraseQuizItemRunsItsVariant) {
  WriteStrongVerbs({{"go", "went", "gone"}});
  {
    std::ofstream out(QuizVerbFileName, std::ios::binary);
    const QuizVerbRecord record = EncodeQuizVerbRecord(Word("walk"));
    out.write(reinterpret_cast<const char*>(record.data()), static_cast<std::streamsize>(record.size()));
  }
  // Items 5 to 24 map to variants 1 to 20.
  for (int item = 5; item <= 24; ++item) {
    SCOPED_TRACE("item " + std::to_string(item));
    ResetConsole();
    console.keys().TypeLine("").TypeLine(std::to_string(item));
    EXPECT_THROW(RunTutor(), EndOfInput);
    QuizVariantPlan plan;
    ASSERT_TRUE(PlanQuizVariant(static_cast<QuizVariant>(item - 4), plan));
    const std::string title = QuizVariantTitle(static_cast<QuizVariant>(item - 4), plan);
    // One cell more than the title is read and must be blank, so a longer title that merely begins
    // the same way fails.
    EXPECT_EQ(TextAt(3, 2, static_cast<int>(title.size()) + 1), title + " ");
  }
}

}  // namespace
}  // namespace zentrivo
