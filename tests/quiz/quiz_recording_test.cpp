// What the quizzes record of each asking: one record a form or phrase
// answered, with what was asked, the answers, the verdict and what the
// student asked for on the way; nothing for an asking ended by quitting.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "quiz/pform_quiz.h"
#include "quiz/quiz_fixture.h"
#include "quiz/verb_phrase_quiz.h"
#include "support/recorded_progress.h"

namespace zentrivo {
namespace {

// The switch has no default label, so a compiler can warn when a move is added without a name
// here. The last return serves a value outside the enumerators.
const char* MoveName(ReviewMove move) {
  switch (move) {
    case ReviewMove::Stay:
      return "stay";
    case ReviewMove::Miss:
      return "miss";
    case ReviewMove::Pass:
      return "pass";
  }
  return "?";
}

// The fields that change from asking to asking, on one line.
std::string Summary(const Asking& a) {
  // The answer stands in brackets so that its blanks show when a test fails. Flags appear when set
  // and leave no gap otherwise: a look-up before a right P3 gives "P3 occurring [occurring] right
  // looked-up stay".
  return a.asked + " " + a.expected + " [" + a.answer + "] " + (a.right ? "right" : "wrong") +
         (a.lookedUp ? " looked-up" : "") + (a.patternShown ? " pattern" : "") + " " + MoveName(a.review);
}

std::vector<std::string> Summaries(const std::vector<Asking>& askings) {
  std::vector<std::string> lines;
  for (const Asking& asking : askings) lines.push_back(Summary(asking));
  return lines;
}

class QuizRecordingTest : public testing::QuizFolderTest {
 protected:
  // A constant seed makes each batch, and the pronouns drawn after it, the same from run to run.
  QuizRandom random{[] { return 4u; }};
  testing::RecordedProgress recorded;
  // Holds the address of recorded, so it is declared after it: members are destroyed in reverse
  // order, and recorded outlives the pointer.
  QuizProgress progress{&recorded};
};

TEST_F(QuizRecordingTest, APFormBatchWithOneMissRecordsEachFormAnswered) {
  WriteQuizVerbs({"stop"});
  // The list has one record, so the five verbs of the batch are all "stop". This line answers the
  // four forms of the first, P2 to P5, and the Return closes it. "Stops." counts as right despite
  // its capital and full stop; "stoping" is the one miss.
  keys.Line("Stops.").Line("stoping").Line("stopped").Line("stopped").Line("");
  // Verbs 2 to 5 are the rest of the batch, and verb 6 is the first one coming back for its miss.
  for (int verb = 2; verb <= 6; ++verb) {
    keys.Line("stops").Line("stopping").Line("stopped").Line("stopped").Line("");
  }
  keys.Line("n");
  RunPFormQuiz(random, progress);
  ASSERT_EQ(keys.PendingLines(), 0u);

  ASSERT_EQ(recorded.askings.size(), 24u) << "six verbs, the missed one again, four forms each";
  std::vector<std::string> expected = {
      "P2 stops [Stops.] right stay",
      "P3 stopping [stoping] wrong miss",
      "P4 stopped [stopped] right stay",
      "P5 stopped [stopped] right stay",
  };
  // A verb answered without a miss gets its "pass" at P5, its last form. The first verb's P5 is
  // right too but stays at "stay", because its P3 was missed.
  for (int verb = 2; verb <= 6; ++verb) {
    expected.insert(expected.end(), {"P2 stops [stops] right stay", "P3 stopping [stopping] right stay",
                                     "P4 stopped [stopped] right stay", "P5 stopped [stopped] right pass"});
  }
  EXPECT_EQ(Summaries(recorded.askings), expected);
  for (const Asking& asking : recorded.askings) {
    EXPECT_EQ(asking.item, 4);
    EXPECT_EQ(asking.title, "P-form quiz");
    EXPECT_EQ(asking.verb, "stop");
    EXPECT_EQ(asking.pronoun, "");
    EXPECT_EQ(asking.pattern, "");
  }
  const Asking& missed = recorded.askings[1];
  // A find result of 0 means that the rule starts with this text. The check below wants the form
  // itself somewhere later in the same string.
  EXPECT_EQ(missed.rule.find("P3: Stressed syllable, ends with single vowel followed by"), 0u) << missed.rule;
  EXPECT_NE(missed.rule.find("stopping"), std::string::npos) << "both lines of the rule, as one: " << missed.rule;
  EXPECT_EQ(recorded.askings[0].rule, "P2: Normal default: add \"s\": stops");
}

TEST_F(QuizRecordingTest, TheLookUpIsRecordedWithTheFormItWasOpenedAtAndAQuitIsNot) {
  WriteQuizVerbs({"occur*"});
  // "occurs" answers P2. At P3 "L" opens the look-up, "go" is the verb looked up, the Return
  // closes it, and "occurring" then answers the same P3. That is why P3 alone carries the look-up.
  keys.Line("occurs").Line("L").Line("go").Line("").Line("occurring");
  // "occurred" answers P4; the empty line at P5 ends the quiz, so there is no closing question to
  // queue a reply for.
  keys.Line("occurred").Line("");
  RunPFormQuiz(random, progress);
  ASSERT_EQ(keys.PendingLines(), 0u);
  EXPECT_EQ(Summaries(recorded.askings),
            (std::vector<std::string>{"P2 occurs [occurs] right stay", "P3 occurring [occurring] right looked-up stay",
                                      "P4 occurred [occurred] right stay"}))
      << "P5 was ended by quitting";
  EXPECT_EQ(recorded.askings[0].verb, "occur*") << "as the list holds it";
}

TEST_F(QuizRecordingTest, APhraseQuizRecordsThePatternTheLookUpAndTheWrongAnswer) {
  WriteQuizVerbs({"walk"});
  // Variant 5 asks the future alone, and "will walk" is right for every
  // pronoun; the pronoun recorded is the one on the screen.
  std::vector<std::string> shown;
  // Runs when the quiz asks for the line it is attached to, so it reads the pronoun of the asking
  // in progress. Four cells are enough for "they"; shorter pronouns come back padded with blanks.
  auto notePronoun = [&shown] { shown.push_back(TextAt(19, 10, 4)); };
  // "p" shows the pattern and leaves the asking open, "will walk" answers it, and the Return goes
  // on to the next verb.
  keys.Line("p", notePronoun).Line("will walk").Line("");
  // Here "l" opens the look-up, "go" and a Return pass through it, and "  would  walk" is the
  // wrong answer that follows.
  keys.Line("l", notePronoun).Line("go").Line("").Line("  would  walk").Line("");
  keys.Line("will WALK", notePronoun).Line("");
  keys.Line("");
  RunVerbPhraseQuiz(5, random, progress);
  ASSERT_EQ(keys.PendingLines(), 0u);

  ASSERT_EQ(recorded.askings.size(), 3u) << "the fourth asking was ended by quitting";
  ASSERT_EQ(shown.size(), 3u);
  // Showing the pattern costs the pass even when the answer is right, as in the first asking. The
  // third is right with no help and passes.
  const char* verdicts[] = {"right pattern miss", "wrong looked-up miss", "right pass"};
  const char* typed[] = {"will walk", "  would  walk", "will WALK"};
  for (std::size_t i = 0; i < 3; ++i) {
    const Asking& asking = recorded.askings[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(asking.item, 9);
    EXPECT_EQ(asking.title, "Verb phrase quiz: modal simple active");
    EXPECT_EQ(asking.verb, "walk");
    EXPECT_EQ(asking.asked, "future simple active");
    // The screen pads the pronoun to four cells, so it is compared in two parts: the name first,
    // then blanks. For "he" that is "he" and two blanks.
    EXPECT_EQ(shown[i].substr(0, asking.pronoun.size()), asking.pronoun);
    EXPECT_EQ(shown[i].substr(asking.pronoun.size()), std::string(4 - asking.pronoun.size(), ' '));
    // The expected phrase holds "i" in lower case where the screen and the pronoun field have "I".
    EXPECT_EQ(asking.expected, (asking.pronoun == "I" ? std::string("i") : asking.pronoun) + " will walk");
    EXPECT_EQ(asking.answer, typed[i]) << "as typed";
    EXPECT_EQ(asking.pattern, "(pronoun) (modal) (P1)");
    EXPECT_EQ(asking.rule, "P1 is the same as the verb stem: walk");
    // Cuts the summary after the bracket that closes the answer: "... [will walk] right pattern
    // miss" leaves "right pattern miss".
    EXPECT_EQ(Summary(asking).substr(Summary(asking).find("] ") + 2), verdicts[i]);
  }
}

TEST_F(QuizRecordingTest, EachTenseOfAVariantIsAnAskingOfItsOwn) {
  WriteQuizVerbs({"walk"});
  // Variant 13 asks three tenses; a pattern asked for in the past is that
  // asking's alone, and the verb then does not pass at its last tense.
  keys.Line("walks").Line("p").Line("walked").Line("will walk").Line("");
  // An empty answer at the next verb ends the quiz, so nothing is recorded beyond the three
  // tenses.
  keys.Line("");
  RunVerbPhraseQuiz(13, random, progress);
  ASSERT_EQ(recorded.askings.size(), 3u);
  EXPECT_EQ(recorded.askings[0].asked, "present simple active negated");
  EXPECT_EQ(recorded.askings[1].asked, "past simple active negated");
  EXPECT_EQ(recorded.askings[2].asked, "future simple active negated");
  // The "p" was typed between "walks" and "walked", while the past was being asked. The flag must
  // not spill over to the future, which belongs to the same verb.
  EXPECT_FALSE(recorded.askings[0].patternShown);
  EXPECT_TRUE(recorded.askings[1].patternShown);
  EXPECT_FALSE(recorded.askings[2].patternShown);
  // The three answers leave out the "not", so each one is wrong whatever pronoun was drawn, and
  // the test needs no particular seed.
  for (const Asking& asking : recorded.askings) {
    EXPECT_FALSE(asking.right) << asking.asked << ": a negated phrase was asked";
    EXPECT_EQ(asking.review, ReviewMove::Miss);
  }
}

}  // namespace
}  // namespace zentrivo
