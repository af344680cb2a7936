/*
 * Plays the verb form quiz from scripted lines and checks the screen while it runs. A test writes
 * its verb list, queues the lines with keys.Line, and only then calls RunPFormQuiz. A check queued
 * with a line runs when the quiz waits for that line, so it sees what the earlier answers left on
 * the screen. PendingLines at the end tells whether the quiz read as many lines as the script
 * foresaw. P2 to P5 are typed from column 5 of rows 7, 11, 16 and 21.
 */
#include "quiz/pform_quiz.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/box_glyphs.h"
#include "console/console.h"
#include "quiz/quiz_fixture.h"
#include "support/golden_screen.h"

namespace zentrivo {
namespace {

const std::string Instruction = "Enter verb form. Press Return to quit. Enter L for strong verb look up.";
const std::string Blank43(43, ' ');

class PFormQuizTest : public testing::QuizFolderTest {
 protected:
  // A constant source makes every run draw alike; with a list of one verb, each asking is of that
  // verb.
  QuizRandom random{[] { return 4u; }};

  // The right forms of stop, and the check that each is asked on a fresh
  // screen where it belongs.
  void AnswerStopRightly(int* askings) {
    // The check runs later, inside RunPFormQuiz, so the counter behind the pointer must outlive
    // that call. It hangs on P2 alone and therefore counts askings of the verb, not of its four
    // forms.
    keys.Line("stops", [askings] {
      ++*askings;
      EXPECT_EQ(TextAt(3, 1, 72), Instruction + " ");
      EXPECT_EQ(TextAt(20, 3, 5), "stop ");
      EXPECT_EQ(TextAt(1, 24, 80), std::string(80, ' ')) << "row 24 comes back blank";
      EXPECT_EQ(TextAt(5, 10, 20), std::string(20, ' '));
    });
    // Capitals, hyphens and a full stop do not make an answer wrong: only its letters count, in
    // either case.
    keys.Line("Stopping.").Line("s-t-o-p-p-e-d").Line("STOPPED");
  }
  void ExpectAskedAt(int row) {
    EXPECT_EQ(keys.Column(), 5);
    EXPECT_EQ(keys.Row(), row);
  }
};

// The miss at P3 of the first asking brings the verb back after the batch of five, which makes six
// askings.
TEST_F(PFormQuizTest, ABatchWithOneMissAsksSixTimes) {
  WriteQuizVerbs({"stop"});
  int askings = 0;
  keys.Line("stops", [&] {
    ++askings;
    ExpectAskedAt(7);
    EXPECT_TRUE(testing::MatchesGolden(ZENTRIVO_TEST_DIR "/golden/pform_quiz.txt"));
  });
  keys.Line("stoping", [&] { ExpectAskedAt(11); });
  keys.Line("stopped", [&] {
    ExpectAskedAt(16);
    EXPECT_EQ(TextAt(5, 10, 17), "No, not stoping. ");
    EXPECT_EQ(TextAt(5, 11, 4), "P3: ");
    // Equal first and last positions rule out a second copy of the right form in the row.
    EXPECT_EQ(TextAt(5, 11, 74).find("stopping"), TextAt(5, 11, 74).rfind("stopping"));
    EXPECT_NE(TextAt(5, 12, 74), std::string(74, ' ')) << "the stressed-syllable rule has a second line";
    EXPECT_EQ(TextAt(5, 7, 6), "stops ") << "a right answer stays as typed";
  });
  keys.Line("stopped", [&] { ExpectAskedAt(21); });
  keys.Line("", [&] {
    EXPECT_EQ(TextAt(5, 24, 13), "Press Return ");
    // The prompt's 13 characters start at column 5, so the cursor waits at 5 + 13 = 18.
    EXPECT_EQ(keys.Column(), 18);
    EXPECT_EQ(keys.Row(), 24);
    EXPECT_TRUE(testing::MatchesGolden(ZENTRIVO_TEST_DIR "/golden/pform_quiz_missed.txt"));
  });
  // Askings 2 to 5 finish the batch and the sixth repeats the missed verb; answered right, it is
  // not asked once more.
  for (int verb = 2; verb <= 6; ++verb) {
    AnswerStopRightly(&askings);
    keys.Line("", [] { EXPECT_EQ(TextAt(5, 24, 20), "Good. Press Return  "); });
  }
  keys.Line("n", [] { EXPECT_EQ(TextAt(1, 24, 41), "    Section complete.  Continue (Y/N)?   "); });

  RunPFormQuiz(random);

  EXPECT_EQ(keys.PendingLines(), 0u);
  EXPECT_EQ(askings, 6) << "five verbs, then the missed one again";
}

TEST_F(PFormQuizTest, AnAnswerThatFitsStaysAsTypedAndALongerOneIsCut) {
  WriteQuizVerbs({"walk"});
  // Ten blanks and "walks" make up the 15 characters that are judged; the four x's after them are
  // dropped, though they stay on the screen.
  const std::string fits = "          walksxxxx";  // its first 15 characters are right
  // These 88 characters, typed from column 5, run over the frame at column 79 and onto row 12, so
  // the quiz has to repair both.
  const std::string pastTheFrame = "walking" + std::string(80, ' ') + "x";
  keys.Line(fits);
  keys.Line(pastTheFrame, [&] { EXPECT_EQ(TextAt(5, 7, 20), fits + " ") << "the whole echo stays"; });
  keys.Line("walked", [] {
    EXPECT_EQ(TextAt(5, 11, 74), "walking" + std::string(67, ' ')) << "only the 15 characters kept";
    EXPECT_EQ(CellAt(79, 11).character, DoubleVertical);
    EXPECT_EQ(TextAt(5, 12, 74), std::string(74, ' ')) << "nothing wrapped onto the next row";
  });
  // An empty line at P5 ends the run, so the script needs no further verb.
  keys.Line("");
  RunPFormQuiz(random);
  EXPECT_EQ(keys.PendingLines(), 0u);
}

TEST_F(PFormQuizTest, YesAtTheClosingQuestionStartsAnotherBatch) {
  WriteQuizVerbs({"stop"});
  int askings = 0;
  for (int verb = 1; verb <= 10; ++verb) {
    AnswerStopRightly(&askings);
    keys.Line("");
    // The question comes only after the fifth verb's Press Return, so its answer is queued behind
    // that empty line. A whole word does as well as a single letter.
    if (verb == 5) keys.Line("yes");
  }
  keys.Line("N");
  RunPFormQuiz(random);
  EXPECT_EQ(keys.PendingLines(), 0u);
  EXPECT_EQ(askings, 10);
}

TEST_F(PFormQuizTest, LOpensTheLookUpAndTheSameFormIsAskedAgain) {
  WriteQuizVerbs({"stop"});
  ScreenSnapshot beforeLookUp;
  keys.Line("stops");
  // Taken while the quiz waits, before the L is echoed, so the later comparison also proves that
  // the echo is wiped.
  keys.Line("L", [&] { beforeLookUp = ScreenMemory(); });
  keys.Line("stand", [] {
    EXPECT_EQ(TextAt(33, 6, 17), "Enter verb stem: ");
    EXPECT_EQ(CellAt(33, 6).attribute, AttributeOf(PcColour::White, PcColour::Magenta));
  });
  keys.Line("", [] { EXPECT_EQ(TextAt(33, 7, 20), "stand, stood, stood "); });
  // The second request has blanks and a full stop around a small l, and still opens the look-up
  // instead of counting as an answer.
  keys.Line(" l. ", [&] {
    ExpectAskedAt(11);
    EXPECT_TRUE(ScreenMemory().bytes == beforeLookUp.bytes) << "the row is blanked and all else is back";
  });
  keys.Line("go", [] { EXPECT_EQ(TextAt(33, 6, 17), "Enter verb stem: "); });
  keys.Line("", [] { EXPECT_EQ(TextAt(33, 7, 20), "go, went, gone      "); });
  keys.Line("stopping", [&] {
    ExpectAskedAt(11);
    EXPECT_EQ(TextAt(5, 10, 20), std::string(20, ' ')) << "a look-up is no miss";
  });
  keys.Line("stopped").Line("stopped");
  keys.Line("", [] { EXPECT_EQ(TextAt(5, 24, 19), "Good. Press Return "); });
  keys.Line("");  // quits at the next verb's P2
  RunPFormQuiz(random);
  EXPECT_EQ(keys.PendingLines(), 0u);
}

TEST_F(PFormQuizTest, AnAnswerWithoutLettersQuitsAtOnce) {
  WriteQuizVerbs({"stop"});
  struct Case {
    const char* name;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"Return at P2", {""}},
      {"digits at P2", {"123"}},
      {"blanks and marks at P3", {"stops", " -- "}},
      {"after a miss at P5", {"stops", "stoping", "stopped", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& line : c.lines) keys.Line(line);
    // A line too many on purpose: had the quiz gone on to any other prompt, it would have read
    // this one and left none pending.
    keys.Line("never read");
    RunPFormQuiz(random);
    EXPECT_EQ(keys.PendingLines(), 1u) << "no Press Return, no closing question";
    EXPECT_EQ(TextAt(5, 24, 20), std::string(20, ' '));
    // Drops the unread line, which would otherwise be the first answer of the next case.
    keys = testing::StepBackend();
  }
}

// The asterisk never reaches the screen, but the doubled r of "occurring" and "occurred" is
// accepted as right.
TEST_F(PFormQuizTest, AMarkedVerbIsAskedWithoutItsMarkerAndStressed) {
  WriteQuizVerbs({"occur*"});
  keys.Line("occurs", [] { EXPECT_EQ(TextAt(20, 3, 7), "occur  "); });
  keys.Line("occurring").Line("occurred").Line("occurred");
  keys.Line("", [] { EXPECT_EQ(TextAt(5, 24, 19), "Good. Press Return "); });
  keys.Line("");
  RunPFormQuiz(random);
  EXPECT_EQ(keys.PendingLines(), 0u);
}

TEST_F(PFormQuizTest, ALongAnswerStaysInsideTheFrame) {
  WriteQuizVerbs({"stop"});
  const std::string longAnswer(100, 'x');
  // From column 5, 76 of the 100 characters fill row 7 up to column 80 and 24 spill onto row 8,
  // across the frame on both sides.
  keys.Line(longAnswer, [this] { ExpectAskedAt(7); });
  keys.Line("stopping", [] {
    EXPECT_EQ(TextAt(5, 6, 25), "No, not xxxxxxxxxxxxxxx. ") << "kept to 15 characters";
    // Columns 75 to 78 are blank again, 79 holds the frame and 80 the margin outside it.
    EXPECT_EQ(TextAt(75, 7, 6), "    " + std::string(DoubleVertical.Text()) + " ") << "nothing of the long line is left, and the frame stays";
    EXPECT_EQ(TextAt(1, 8, 2), " " + std::string(DoubleTeeRight.Text()));
    for (int row = 8; row <= 23; ++row) EXPECT_EQ(CellAt(79, row).Foreground(), PcColour::Cyan) << row;
  });
  keys.Line("");
  RunPFormQuiz(random);
  EXPECT_EQ(keys.PendingLines(), 0u);
}

TEST_F(PFormQuizTest, ALongLineAtPressReturnLeavesTheScreenWhereItIs) {
  WriteQuizVerbs({"stop"});
  int askings = 0;
  for (int verb = 1; verb <= 5; ++verb) {
    // "Good. Press Return " takes 19 characters from column 5, which puts the typing at column 24.
    AnswerStopRightly(&askings);
    // From column 24 of row 24, 70 characters reach row 25, and Return there
    // would scroll the screen the closing question is asked on.
    keys.Line(verb == 5 ? std::string(70, 'z') : "");
  }
  keys.Line("n", [] {
    EXPECT_EQ(TextAt(3, 1, 71), Instruction) << "nothing scrolled";
    EXPECT_EQ(TextAt(2, 23, 1), DoubleUpRight.Text());
    EXPECT_EQ(TextAt(1, 25, 80), std::string(80, ' '));
    EXPECT_EQ(TextAt(5, 24, 35), "Section complete.  Continue (Y/N)? ");
  });
  RunPFormQuiz(random);
  EXPECT_EQ(keys.PendingLines(), 0u);
}

TEST_F(PFormQuizTest, ARuleLineTooLongForTheFrameKeepsItsForm) {
  const std::vector<StrongVerb> verbs = {{"aaaaaaaaaaaaaaa", "bbbbbbbbbbbbbbb", "ccccccccccccccc"}};
  // The quiz takes its strong verbs from this shared tree, so it has to be filled before the run.
  FillStrongVerbTree(verbs, StrongVerbTree);
  WriteQuizVerbs({"aaaaaaaaaaaaaaa"});
  // Four wrong answers bring up the rule for every form, P4's in row 16 and P5's in row 21.
  keys.Line("x").Line("x").Line("x").Line("x");
  keys.Line("", [] {
    const std::string p4 = "P4: \"aaaaaaaaaaaaaaa\" is a strong verb, past stem is: bbbbbbbbbbbbbbb";
    EXPECT_EQ(TextAt(5, 16, 74), p4 + std::string(74 - p4.size(), ' ')) << "fits, tag and all";
    // The frame leaves 74 columns, 5 to 78. This text has 71 characters, and "P5: " would make it
    // 75, so the tag is given up rather than the end of the participle; P4's line has 69 with its
    // tag.
    const std::string p5 = "\"aaaaaaaaaaaaaaa\" is a strong verb. Past participle is: ccccccccccccccc";
    EXPECT_EQ(TextAt(5, 21, 74), p5 + std::string(74 - p5.size(), ' ')) << "too long with its tag";
    EXPECT_EQ(CellAt(79, 21).character, DoubleVertical);
  });
  keys.Line("");
  RunPFormQuiz(random);
  EXPECT_EQ(keys.PendingLines(), 0u);
}

TEST_F(PFormQuizTest, EveryVerbAskedCanBeAnsweredRight) {
  // Each of the others once came back for ever: "STOP" asks for "STOPs".
  WriteQuizVerbs({"*stop", "STOP", "", "st op", "stop", "s*t*op", "stop1"});
  int askings = 0;
  // Stop is one of seven entries, and AnswerStopRightly insists that each of the five verbs shown
  // is exactly that one.
  for (int verb = 1; verb <= 5; ++verb) {
    AnswerStopRightly(&askings);
    keys.Line("", [] { EXPECT_EQ(TextAt(5, 24, 19), "Good. Press Return "); });
  }
  keys.Line("n");
  RunPFormQuiz(random);
  EXPECT_EQ(keys.PendingLines(), 0u);
  EXPECT_EQ(askings, 5);
}

TEST_F(PFormQuizTest, AMissingListShowsOnlyTheMessage) {
  // No list is written here, and one Return is all the quiz reads before it ends.
  keys.Line("", [] { EXPECT_EQ(TextAt(1, 1, 43), "File averbs.dat not found.  Press Return.  "); });
  RunPFormQuiz(random);
  EXPECT_EQ(keys.PendingLines(), 0u);
  EXPECT_EQ(TextAt(1, 2, 80), std::string(80, ' ')) << "no quiz screen is drawn";
}

}  // namespace
}  // namespace zentrivo
