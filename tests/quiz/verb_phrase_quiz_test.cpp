/*
 * Plays the verb phrase quiz from typed lines and compares the screen, cell by cell and colour by
 * colour, with what a student should see. A first test checks the plan and title of each variant
 * without a console; the others run whole quizzes over a short list, mostly of "walk" alone. Since
 * the quiz draws its pronouns at random, the tests first search for a seed that yields the
 * pronouns they want and then run with it. Typed lines are queued in advance, and a check attached
 * to a line sees the screen as it stands when that line is asked for, so the result of an answer
 * is checked on the line after it.
 */
#include "quiz/verb_phrase_quiz.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "quiz/quiz_fixture.h"
#include "support/golden_screen.h"

namespace zentrivo {
namespace {

// Attribute bytes as the quiz leaves them in the cells. White is for labels, phrases and the part
// of an answer that agrees, blinking cyan for the part that does not, cyan for the verdict after
// it, and white on magenta for the look-up.
constexpr std::uint8_t White = AttributeOf(PcColour::White, PcColour::Blue);
constexpr std::uint8_t Cyan = AttributeOf(PcColour::Cyan, PcColour::Blue);
constexpr std::uint8_t BlinkingCyan = AttributeOf(Blinking(PcColour::Cyan), PcColour::Blue);
constexpr std::uint8_t WhiteOnMagenta = AttributeOf(PcColour::White, PcColour::Magenta);

TEST(QuizVariant, EachVariantAsksItsTensesAspectVoiceAndNegation) {
  struct Case {
    QuizVariant variant;
    Tense first;
    Tense last;
    Aspect aspect;
    // True for the active and false for the passive.
    Voice active;
    bool negated;
    std::string title;
  };
  using enum Tense;
  using enum Aspect;
  // The variants go in groups of four that step through the aspects: simple, progressive, perfect,
  // perfect progressive. Variant 15 is the third of the group from 13 on, hence perfect, active
  // and negated. Variants 1 to 4 stop at the past, 5 to 8 have the modal alone, and from 9 on
  // three tenses are asked.
  const Case cases[] = {
      {1, Present, Past, Simple, true, false, "present and past simple active"},
      {2, Present, Past, Progressive, true, false, "present and past progressive active"},
      {3, Present, Past, Perfect, true, false, "present and past perfect active"},
      {4, Present, Past, PerfectProgressive, true, false, "present and past perfect progressive active"},
      {5, Modal, Modal, Simple, true, false, "modal simple active"},
      {6, Modal, Modal, Progressive, true, false, "modal progressive active"},
      {7, Modal, Modal, Perfect, true, false, "modal perfect active"},
      {8, Modal, Modal, PerfectProgressive, true, false, "modal perfect progressive active"},
      {9, Present, Modal, Simple, false, false, "simple passive"},
      {10, Present, Modal, Progressive, false, false, "progressive passive"},
      {11, Present, Modal, Perfect, false, false, "perfect passive"},
      {12, Present, Modal, PerfectProgressive, false, false, "perfect progressive passive"},
      {13, Present, Modal, Simple, true, true, "simple active negated"},
      {14, Present, Modal, Progressive, true, true, "progressive active negated"},
      {15, Present, Modal, Perfect, true, true, "perfect active negated"},
      {16, Present, Modal, PerfectProgressive, true, true, "perfect progressive active negated"},
      {17, Present, Modal, Simple, false, true, "simple passive negated"},
      {18, Present, Modal, Progressive, false, true, "progressive passive negated"},
      {19, Present, Modal, Perfect, false, true, "perfect passive negated"},
      {20, Present, Modal, PerfectProgressive, false, true, "perfect progressive passive negated"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("variant " + std::to_string(c.variant));
    QuizVariantPlan plan;
    ASSERT_TRUE(PlanQuizVariant(c.variant, plan));
    EXPECT_EQ(plan.firstTense, c.first);
    EXPECT_EQ(plan.lastTense, c.last);
    EXPECT_EQ(plan.aspect, c.aspect);
    EXPECT_EQ(plan.active, c.active);
    EXPECT_EQ(plan.negated, c.negated);
    EXPECT_EQ(QuizVariantTitle(c.variant, plan), "Verb phrase quiz: " + c.title);
  }
  // 0 and 21 are the nearest numbers outside the range and must be refused.
  QuizVariantPlan plan;
  EXPECT_FALSE(PlanQuizVariant(0, plan));
  EXPECT_FALSE(PlanQuizVariant(21, plan));
}

class VerbPhraseQuizTest : public testing::QuizFolderTest {
 protected:
  void SetUp() override {
    QuizFolderTest::SetUp();
    WriteQuizVerbs({"walk"});
  }

  // A seed under which the quiz, on a list of one record, draws these
  // pronouns for its first askings.
  static std::uint32_t SeedForPronouns(const std::vector<std::string_view>& pronouns) {
    for (std::uint32_t seed = 1;; ++seed) {
      QuizRandom probe([seed] { return seed; });
      // The quiz draws its five verbs first, from the same sequence, and the pronouns after them.
      // These draws use up the same numbers, so a change in the order or count of draws in the
      // quiz must be followed here.
      for (int i = 0; i < QuizBatchSize; ++i) (void)probe.Below(1);
      bool all = true;
      // After a mismatch the rest is not drawn, which does no harm because the probe is thrown
      // away.
      for (const auto pronoun : pronouns) all = all && PronounName(1 + probe.Below(7)) == pronoun;
      if (all) return seed;
    }
  }
  // The pronouns are fixed for the first askings only as far as they are listed. A missed or
  // longer run goes on with whatever the seed gives, so answers there must suit any pronoun.
  void Run(QuizVariant variant, const std::vector<std::string_view>& pronouns) {
    const std::uint32_t seed = SeedForPronouns(pronouns);
    // The function returns the same seed whenever it is called, so a second batch repeats the
    // first one.
    QuizRandom random([seed] { return seed; });
    RunVerbPhraseQuiz(variant, random);
    EXPECT_EQ(keys.PendingLines(), 0u);
  }
  // Cells from (column, row): the text and one attribute for all of it.
  static void ExpectCells(int column, int row, const std::string& text, std::uint8_t attribute) {
    EXPECT_EQ(TextAt(column, row, static_cast<int>(text.size())), text) << "at " << column << "," << row;
    // Builds a string of the one attribute, as long as the text, so that a single cell of another
    // colour fails the check.
    EXPECT_EQ(Attributes(column, row, static_cast<int>(text.size())), std::string(text.size(), static_cast<char>(attribute)))
        << "colours of \"" << text << "\" at " << column << "," << row;
  }
  void ExpectAskedOn(int row, int column) {
    EXPECT_EQ(keys.Row(), row);
    EXPECT_EQ(keys.Column(), column);
  }
};

TEST_F(VerbPhraseQuizTest, Variant1JudgesRightWrongShortAndLongAnswers) {
  // The present is answered on row 20, the past on 21 and the future on 22. The phrase starts at
  // column 14 with the pronoun, so after "he " the cursor waits at column 17.
  keys.Line("walks", [this] {
    ExpectAskedOn(20, 17);
    EXPECT_TRUE(testing::MatchesGolden(ZENTRIVO_TEST_DIR "/golden/phrase_quiz.txt"));
  });
  // Capitals and blanks around the answer do not count against it, and a right answer stays on the
  // screen as it was typed.
  keys.Line(" WALKED  ", [this] { ExpectAskedOn(21, 17); });
  keys.Line("", [] {
    ExpectCells(14, 20, "he walks ", White);
    ExpectCells(14, 21, "he  WALKED   ", White);
    ExpectCells(5, 24, "Good. Press Return ", White);
  });
  // Second asking: wrong, then short.
  keys.Line("walked");
  // "walked" is held against "walks": "he walk" agrees and stays white, and "ed" blinks from
  // column 14 + 7 = 21. The verdict takes columns 23 to 35, and the row is blank behind it. The
  // pattern and the right phrase appear on rows 15 and 16.
  keys.Line("walk", [] {
    ExpectCells(14, 20, "he walk", White);
    ExpectCells(21, 20, "ed", BlinkingCyan);
    ExpectCells(23, 20, " -- incorrect", Cyan);
    ExpectCells(36, 20, std::string(43, ' '), White);
    ExpectCells(14, 15, "(pronoun) (P1 or P2)", White);
    ExpectCells(14, 16, "he walks", White);
  });
  // The answer "walk" is two letters short of "walked", and two blinking dots stand for them. The
  // pattern and phrase of the miss before are replaced, with blanks over what was longer.
  keys.Line("", [] {
    ExpectCells(14, 21, "he walk", White);
    ExpectCells(21, 21, "..", BlinkingCyan);
    ExpectCells(23, 21, " -- incorrect", Cyan);
    ExpectCells(14, 15, "(pronoun) (P4)" + std::string(20, ' '), White);
    ExpectCells(14, 16, "he walked ", White);
    ExpectCells(5, 24, "Press Return  ", White);
    EXPECT_TRUE(testing::MatchesGolden(ZENTRIVO_TEST_DIR "/golden/phrase_quiz_wrong.txt"));
  });
  // Third asking: too long, then quit.
  keys.Line("walks  fast");
  // The two blanks typed before "fast" have shrunk to one, so " fast" starts right after "he
  // walks", at column 22. This empty line then answers the past and ends the quiz.
  keys.Line("", [] {
    ExpectCells(14, 20, "he walks", White);
    ExpectCells(22, 20, " fast", BlinkingCyan);
    ExpectCells(27, 20, " -- incorrect", Cyan);
  });
  Run(1, {"he", "he", "he"});
}

TEST_F(VerbPhraseQuizTest, Variant5AsksTheFutureAloneWithWill) {
  // "they " is five cells wide, so the answer starts at 14 + 5 = 19.
  keys.Line("would walk", [this] {
    ExpectAskedOn(22, 19);
    ExpectCells(3, 2, "Verb phrase quiz: modal simple active ", White);
    ExpectCells(19, 4, "walk ", White);
    ExpectCells(19, 6, "simple ", White);
    ExpectCells(19, 8, "Active ", White);
    ExpectCells(36, 8, "       ", White);
    ExpectCells(19, 10, "they ", White);
  });
  // "would" and "will" share their "w", so the blinking part starts at the second letter, column
  // 20. Rows 20 and 21 stay blank because this variant asks neither present nor past.
  keys.Line("", [] {
    ExpectCells(14, 22, "they w", White);
    ExpectCells(20, 22, "ould walk", BlinkingCyan);
    ExpectCells(29, 22, " -- incorrect", Cyan);
    ExpectCells(14, 15, "(pronoun) (modal) (P1)", White);
    ExpectCells(14, 16, "they will walk", White);
    ExpectCells(14, 20, std::string(60, ' '), White);
    ExpectCells(14, 21, std::string(60, ' '), White);
  });
  // A doubled blank inside the answer is accepted. The check wants blanks after "I", since "they"
  // stood there before.
  keys.Line("will  walk", [] { ExpectCells(19, 10, "I   ", White); });
  keys.Line("", [] { ExpectCells(5, 24, "Good. Press Return ", White); });
  keys.Line("");
  Run(5, {"they", "I", "we"});
}

TEST_F(VerbPhraseQuizTest, Variant9AsksThePassiveInThreeTenses) {
  keys.Line("is walked", [] {
    ExpectCells(3, 2, "Verb phrase quiz: simple passive ", White);
    ExpectCells(19, 8, "Passive ", White);
  });
  keys.Line("was walked", [this] {
    ExpectCells(14, 20, "I ", White);
    ExpectCells(16, 20, "is walked", BlinkingCyan);
    ExpectCells(14, 15, "(pronoun) [BE] (P5)", White);
    ExpectCells(14, 16, "I am walked", White);
    ExpectAskedOn(21, 16);
  });
  // The capital is accepted and the full stop is not: it alone blinks, at column 14 + 16 = 30.
  keys.Line("Will be walked.", [this] { ExpectAskedOn(22, 16); });
  keys.Line("", [] {
    ExpectCells(14, 21, "I was walked ", White);
    ExpectCells(14, 22, "I will be walked", White);
    ExpectCells(30, 22, ".", BlinkingCyan);
    ExpectCells(31, 22, " -- incorrect", Cyan);
    ExpectCells(14, 15, "(pronoun) (modal) (infinitive of BE) (P5)", White);
    ExpectCells(14, 16, "I will be walked ", White);
  });
  // The empty line answers the second asking, with "we", and ends the quiz.
  keys.Line("");
  Run(9, {"I", "we"});
}

TEST_F(VerbPhraseQuizTest, Variant13TakesTheAnswerWithoutItsPronoun) {
  keys.Line("do not walk", [] {
    ExpectCells(3, 2, "Verb phrase quiz: simple active negated ", White);
    ExpectCells(36, 8, "NEGATED", White);
    ExpectCells(19, 10, "I ", White);
  });
  keys.Line("did not walk").Line("will not walk");
  keys.Line("", [] {
    ExpectCells(14, 20, "I do not walk ", White);
    ExpectCells(14, 21, "I did not walk ", White);
    ExpectCells(14, 22, "I will not walk ", White);
    ExpectCells(5, 24, "Good. Press Return ", White);
  });
  keys.Line("does not walk");
  keys.Line("did not walked", [] { ExpectCells(14, 20, "she does not walk ", White); });
  // "she did not walk" is 16 characters and agrees, so "ed" blinks from column 30. The phrase
  // shown is for the past, the tense that was missed. The empty line itself answers the future and
  // ends the quiz.
  keys.Line("", [] {
    ExpectCells(14, 21, "she did not walk", White);
    ExpectCells(30, 21, "ed", BlinkingCyan);
    ExpectCells(32, 21, " -- incorrect", Cyan);
    ExpectCells(14, 15, "(pronoun) did not (P1) { except BE }", White);
    ExpectCells(14, 16, "she did not walk ", White);
  });
  Run(13, {"I", "she"});
}

TEST_F(VerbPhraseQuizTest, PShowsThePatternAndTheVerbComesBack) {
  int askings = 0;
  const auto asked = [&askings] { ++askings; };
  // "p" is a request and not an answer: the same asking is put again on the same row, and the
  // check on the next line wants the typed "p" wiped.
  keys.Line("p", asked);
  keys.Line("will walk", [this] {
    ExpectAskedOn(22, 17);
    ExpectCells(4, 14, "(pronoun) (modal) (P1)", White);
    ExpectCells(14, 22, "he " + std::string(40, ' '), White);
  });
  // The answer was right, but "Good." is left out once the pattern has been shown.
  keys.Line("", [] { ExpectCells(5, 24, "Press Return  ", White); });
  // Verbs 2 to 5 are the rest of the batch, and the sixth is the first one back. Their pronouns
  // are not fixed, and "will walk" suits any.
  for (int verb = 2; verb <= 6; ++verb) keys.Line("will walk", asked).Line("");
  keys.Line("N");
  Run(5, {"he"});
  EXPECT_EQ(askings, 6) << "five verbs and the one whose pattern was shown";
}

TEST_F(VerbPhraseQuizTest, OnlyLowerCaseLAloneOpensTheLookUp) {
  ScreenSnapshot before;
  // The picture is taken before the "l" is echoed, so the comparison below also shows that the
  // typed letter is gone.
  keys.Line("l", [&] { before = ScreenMemory(); });
  // The forms shown come from the strong verbs that the fixture puts in place.
  keys.Line("stand", [] { ExpectCells(33, 6, "Enter verb stem: ", WhiteOnMagenta); });
  keys.Line("", [] { ExpectCells(33, 7, "stand, stood, stood", WhiteOnMagenta); });
  keys.Line("will walk", [&] {
    ExpectAskedOn(22, 17);
    EXPECT_TRUE(ScreenMemory().bytes == before.bytes) << "the look-up leaves the screen as it was";
  });
  // Unlike the pattern, the look-up does not take away the "Good." for a right answer.
  keys.Line("", [] { ExpectCells(5, 24, "Good. Press Return ", White); });
  // L and " l" are answers, and wrong ones.
  keys.Line("L");
  // The capital is shown in lower case, in which answers are compared. Held against "will walk" it
  // differs from its first letter, so it blinks from column 17.
  keys.Line("", [] {
    ExpectCells(14, 22, "he ", White);
    ExpectCells(17, 22, "l", BlinkingCyan);
    ExpectCells(5, 24, "Press Return ", White);
  });
  keys.Line(" l");
  keys.Line("", [] { ExpectCells(17, 22, "l", BlinkingCyan); });
  keys.Line("");
  Run(5, {"he", "he", "he"});
}

TEST_F(VerbPhraseQuizTest, TheClosingQuestionAsksUntilYOrN) {
  for (int verb = 1; verb <= 5; ++verb) keys.Line("will walk").Line("");
  // Five right answers leave nothing to ask again, so the question comes after the fifth. This
  // empty reply does not settle it, "yes" starts another batch, and "N" after that one ends the
  // quiz.
  keys.Line("", [] { ExpectCells(5, 24, "Section complete.  Continue (Y/N)? ", White); });
  keys.Line("yes");
  for (int verb = 1; verb <= 5; ++verb) keys.Line("will walk").Line("");
  keys.Line("N");
  Run(5, {"we"});
}

TEST_F(VerbPhraseQuizTest, AnEmptyAnswerEndsTheQuizAtOnce) {
  const std::string answers[] = {"", "   "};
  for (const auto& answer : answers) {
    SCOPED_TRACE("\"" + answer + "\"");
    keys.Line("walks").Line(answer);
    // Must stay in the queue. A Return awaited after the answer, or a closing question, would use
    // it up.
    keys.Line("never read");
    // "it" makes "walks" a right answer, so that the empty answer alone is what ends the quiz.
    const std::uint32_t seed = SeedForPronouns({"it"});
    QuizRandom random([seed] { return seed; });
    RunVerbPhraseQuiz(1, random);
    EXPECT_EQ(keys.PendingLines(), 1u) << "no Press Return, no closing question";
    // Assigns a fresh object in place: the address given to the console in SetUp() stays valid,
    // and the unread line does not reach the next case.
    keys = testing::StepBackend();
  }
}

TEST_F(VerbPhraseQuizTest, NoVariantAsksThePassiveOfBe) {
  WriteQuizVerbs({"be", "walk", "be*"});
  for (QuizVariant variant = 1; variant <= 20; ++variant) {
    SCOPED_TRACE("variant " + std::to_string(variant));
    QuizVariantPlan plan;
    ASSERT_TRUE(PlanQuizVariant(variant, plan));
    std::set<std::string> asked;
    // Each run shows just the first verb of its batch, so 20 seeds are used to let both verbs turn
    // up.
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
      // The first verb of the batch, then Return to leave.
      keys.Line("", [&asked] { asked.insert(TextAt(19, 4, 5)); });
      QuizRandom random([seed] { return seed; });
      RunVerbPhraseQuiz(variant, random);
    }
    if (plan.active) {
      // "be*" is shown as "be", without its marker, so the active variants give two names for
      // three records.
      EXPECT_EQ(asked, (std::set<std::string>{"be   ", "walk "}));
    } else {
      // Both spellings, "be" and "be*", are passed over when the variant is passive.
      EXPECT_EQ(asked, std::set<std::string>{"walk "});
    }
  }
}

TEST_F(VerbPhraseQuizTest, AListOfBeAloneHoldsNoVerbsForAPassiveVariant) {
  WriteQuizVerbs({"be"});
  // The list has a record that can be read, but none this variant can ask, so it is refused with
  // the same message as an empty one.
  keys.Line("", [] { ExpectCells(1, 1, "File averbs.dat holds no verbs.  Press Return. ", White); });
  Run(11, {});
  keys.Line("", [] { ExpectCells(19, 4, "be ", White); });
  // The same list serves an active variant. The empty line at the first asking ends the quiz.
  Run(3, {});
}

TEST_F(VerbPhraseQuizTest, AMissingListShowsOnlyTheMessage) {
  // SetUp() has already written a list, so it has to go first.
  std::filesystem::remove(QuizVerbFileName);
  keys.Line("", [] { ExpectCells(1, 1, "File averbs.dat not found.  Press Return. ", White); });
  Run(7, {});
  // Row 2 is where the title of a running quiz stands, so a blank row shows that the quiz never
  // began.
  EXPECT_EQ(TextAt(1, 2, 80), std::string(80, ' '));
}

}  // namespace
}  // namespace zentrivo
