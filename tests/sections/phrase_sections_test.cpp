// Menu items 2 and 3 as a student uses them: every question on its row, the
// answers in their cells, and the result bands.

#include <gtest/gtest.h>

#include <string>

#include "console/box_glyphs.h"
#include "section_fixture.h"
#include "sections/phrase_construction_section.h"
#include "sections/phrase_tenses_section.h"

namespace zentrivo {
namespace {

class PhraseConstructionTest : public testing::SectionTest {};

// Walks through one whole turn with a shot before each answer, so shot(n) shows question n with
// the earlier answers already in their cells. Shot 7 is the result. Of the two empty lines at the
// end, the first ends the pause and the second gives no verb, which leaves the section.
TEST_F(PhraseConstructionTest, WalkNegatedWithShe) {
  Shoot();
  Type({"walk"});
  Shoot();
  Type({"1"});
  Shoot();
  Type({"1"});
  Shoot();
  Type({"a"});
  Shoot();
  Type({"y"});
  Shoot();
  Type({"She"});
  Shoot();
  Type({""});
  Shoot();
  Type({"", ""});
  EXPECT_TRUE(Run(RunPhraseConstructionSection));
  EXPECT_TRUE(shot(0).MatchesGolden("construction_verb_prompt"));
  EXPECT_EQ(shot(0).cursorColumn, 19);
  EXPECT_EQ(shot(0).cursorRow, 3);

  struct Question {
    std::size_t shot;
    int column;
    int row;
    std::vector<std::pair<int, std::string>> prompts;  // row and text from column 53
  };
  // Prompts are compared over the full 26 columns, so the remains of a longer earlier prompt fail
  // the test. The empty entries check rows that must be blank: the tense menu has three choices,
  // so row 8, where "perfect progressive" stood, must be cleared.
  const Question questions[] = {
      {1, 19, 5, {{3, "      Enter Aspect"}, {5, "  1  simple"}, {8, "  4  perfect progressive"}}},
      {2, 19, 7, {{3, "    Enter tense"}, {5, "  1  present"}, {7, "  3  modal auxillary"}, {8, ""}}},
      {3, 19, 9, {{5, "  Enter voice"}, {6, ""}, {7, "  (A)ctive or (P)assive"}}},
      {4, 36, 9, {{3, ""}, {5, "  Negate Phrase? (Y/N)"}, {7, ""}}},
      {5, 19, 11, {{5, "  Enter pronoun"}, {6, ""}}},
      {6, 57, 11, {{5, "  Enter separable part"}, {6, "  if any."}, {7, "  Return if none."}}},
  };
  for (const Question& q : questions) {
    const testing::Shot& s = shot(q.shot);
    EXPECT_EQ(s.cursorColumn, q.column) << "question " << q.shot;
    EXPECT_EQ(s.cursorRow, q.row) << "question " << q.shot;
    for (const auto& [row, text] : q.prompts) {
      EXPECT_EQ(s.Text(53, row, 26), Padded(text, 26)) << "question " << q.shot << ", row " << row;
    }
  }
  // The typed number is replaced by the name of the choice, and the comparison covers 13 columns
  // to show that nothing else is left there.
  EXPECT_EQ(shot(2).Text(19, 5, 13), Padded("simple", 13));
  EXPECT_EQ(shot(3).Text(19, 7, 13), Padded("present", 13));
  EXPECT_EQ(shot(4).Text(19, 9, 13), Padded("active", 13));
  EXPECT_TRUE(shot(7).MatchesGolden("construction_walk"));
  EXPECT_EQ(shot(7).cursorColumn, 16) << "waits after \"Press Return\"";
  EXPECT_EQ(shot(7).cursorRow, 24);
}

TEST_F(PhraseConstructionTest, Phrases) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;  // from the verb to the separable part
    const char* pattern;
    const char* rule1;
    const char* phrase;
    const char* tenseCell;
  };
  // The lines answer verb, aspect, tense, voice, negation, pronoun and separable part in that
  // order. Tense "3" needs one more line, the modal, directly after it. The passive of "visit"
  // needs a final "N" for the stress question, because P5 depends on whether the "t" is doubled.
  // The active "visit" has no such line: P2 only adds "s", so reaching the result shows that no
  // question was opened.
  const Case cases[] = {
      {"give with Up", {"give", "3", "1", "A", "N", "i", "Up"},
       "(pronoun) [HAVE] (P5) (separable part)",
       "P5: \"give\" is a strong verb. Past participle is: given", "I have given Up", "present"},
      {"visit passive, not stressed", {"visit", "1", "1", "p", "n", "it", "", "N"},
       "(pronoun) [BE] (P5)", "P5: Normal default, add \"ed\": visited", "it is visited", "present"},
      {"visit active asks nothing", {"visit", "1", "1", "a", "n", "it", ""},
       "(pronoun) (P1 or P2)", "P2: Normal default: add \"s\": visits", "it visits", "present"},
      {"Must is a modal", {"walk", "1", "3", "Must", "a", "n", "they", ""},
       "(pronoun) (modal) (P1)", "P1 is the same as the verb stem: walk", "they must walk",
       "modal auxillary: Must"},
      {"past of go", {"go", "1", "2", "a", "n", "we", ""}, "(pronoun) (P4)",
       "P4: \"go\" is a strong verb, past stem is: went", "we went", "past"},
      {"a vowel before the o", {"radio", "1", "1", "a", "n", "he", ""}, "(pronoun) (P1 or P2)",
       "P2: Ends with Vo, add \"s\": radios", "he radios", "present"},
  };
  for (const Case& c : cases) {
    StartSession();
    for (const std::string& line : c.lines) keys().TypeLine(line);
    Shoot();
    EXPECT_FALSE(Run(RunPhraseConstructionSection)) << c.name;
    const testing::Shot& s = shot(0);
    EXPECT_EQ(s.Text(4, 14, 75), Padded(c.pattern, 75)) << c.name;
    EXPECT_EQ(s.Text(4, 17, 75), Padded(c.rule1, 75)) << c.name;
    EXPECT_EQ(s.Text(4, 22, 75), Padded(c.phrase, 75)) << c.name;
    // The cell keeps the modal as typed, "Must", while the phrase uses "must". Comparing all 32
    // columns up to the divider also catches leftovers behind the text.
    EXPECT_EQ(s.Text(19, 7, 32), Padded(c.tenseCell, 32)) << c.name;
    EXPECT_EQ(s.Row(24), "   Press Return") << c.name;
  }
}

TEST_F(PhraseConstructionTest, TheStressQuestionIsAskedOverTheForm) {
  // The script stops before the stress answer, so the shot catches the open panel. The verb still
  // being readable at row 3 shows that the form stays on the screen around it.
  Type({"visit", "1", "1", "p", "n", "it", ""});
  Shoot();
  EXPECT_FALSE(Run(RunPhraseConstructionSection));
  EXPECT_NE(shot(0).Row(6).find("Excuse my ignorance"), std::string::npos);
  EXPECT_EQ(shot(0).Text(19, 3, 5), "visit");
}

TEST_F(PhraseConstructionTest, ModalVerbsAreRefusedAndAskedAgain) {
  Type({"Should"});
  Shoot();
  Type({""});
  Shoot();
  // "Wil" is refused at the modal question, not at the tense. After Return the section must ask
  // for the modal again and keep tense "3", so the next line typed is "will" and not another tense
  // number.
  Type({"walk", "1", "3", "Wil"});
  Shoot();
  Type({""});
  Shoot();
  Type({"will"});
  Shoot();
  EXPECT_FALSE(Run(RunPhraseConstructionSection));
  EXPECT_EQ(shot(0).Row(24), "   Modal verbs not accepted. Press Return.");
  EXPECT_EQ(shot(0).Text(19, 3, 6), "Should");
  EXPECT_EQ(shot(1).Row(24), "");
  EXPECT_EQ(shot(1).Text(19, 3, 32), std::string(32, ' '));
  EXPECT_EQ(shot(1).cursorColumn, 19);
  EXPECT_EQ(shot(1).cursorRow, 3);
  EXPECT_EQ(shot(1).Text(55, 5, 11), "Enter verb.");

  // The message quotes the normalised entry, hence "wil" for the typed "Wil".
  EXPECT_EQ(shot(2).Row(24), "   wil is not a modal verb.  Press Return.");
  EXPECT_EQ(shot(3).Row(24), "");
  // "modal auxillary" takes columns 19 to 33 and ": " columns 34 and 35, so the modal is typed
  // from column 36. The 17 columns checked run to column 50 and show that the refused "Wil" is
  // gone while the label stays.
  EXPECT_EQ(shot(3).Text(34, 7, 17), Padded(": ", 17));
  EXPECT_EQ(shot(3).Text(55, 7, 21), "Enter modal auxillary");
  EXPECT_EQ(shot(3).cursorColumn, 36);
  EXPECT_EQ(shot(4).Text(55, 5, 11), "Enter voice");
  EXPECT_EQ(shot(4).Text(19, 7, 22), "modal auxillary: will ");
}

TEST_F(PhraseConstructionTest, OnlyTheModalTenseAsksForAModal) {
  for (const char* tense : {"1", "2"}) {
    StartSession();
    Type({"walk", "1", tense});
    Shoot();
    EXPECT_FALSE(Run(RunPhraseConstructionSection));
    EXPECT_EQ(shot(0).Text(55, 5, 11), "Enter voice") << tense;
    // Columns 34 and 35 would hold the ": " that introduces a modal, so blanks here show that the
    // cell was not prepared for one.
    EXPECT_EQ(shot(0).Text(34, 7, 2), "  ") << tense;
  }
}

TEST_F(PhraseConstructionTest, WrongChoicesAreWipedWholeAndAskedAgain) {
  // The long answer's echo runs over the divider at column 51 and the prompts.
  Type({"walk", "9", "", " 1", std::string(40, 'x'), "x"});
  Shoot();
  Type({"2"});
  Shoot();
  Type({"1", "b"});
  Shoot();
  EXPECT_FALSE(Run(RunPhraseConstructionSection));
  EXPECT_EQ(shot(0).Text(19, 5, 32), std::string(32, ' '));
  EXPECT_EQ(shot(0).At(51, 5).character, DoubleVertical);
  EXPECT_EQ(shot(0).Text(53, 5, 26), Padded("  1  simple", 26));
  EXPECT_EQ(shot(0).Text(53, 8, 26), Padded("  4  perfect progressive", 26));
  EXPECT_EQ(shot(0).cursorColumn, 19);
  EXPECT_EQ(shot(0).cursorRow, 5);
  EXPECT_EQ(shot(1).Text(19, 5, 32), Padded("progressive", 32));
  // "2" and "1" settle aspect and tense, so "b" reaches the voice question, which must still be
  // waiting on row 9.
  EXPECT_EQ(shot(2).Text(19, 9, 13), std::string(13, ' ')) << "b is no voice";
  EXPECT_EQ(shot(2).cursorRow, 9);
}

// An echo that fits in its cell stays on the form as typed, under what the
// section writes over it, until the turn ends; one that runs past the cell
// is taken back, and only what is kept is shown.
TEST_F(PhraseConstructionTest, AnEchoThatFitsItsCellStaysUntilTheTurnEnds) {
  // Choices are decided by their first character: "1 simple please" is accepted and "9 is not a
  // tense" refused. Both echoes end before the divider, so they are not taken back as a whole.
  Type({"walk", "1 simple please", "9 is not a tense", "1", "a", "n", "She!!"});
  Shoot();
  // The echo starts at column 57 and runs 33 characters, past the divider at 79. The "x" lies
  // beyond what is kept of the part.
  Type({"up" + std::string(30, ' ') + "x"});
  Shoot();
  // The empty line ends the first result and starts a second turn. Its pronoun runs 44 characters
  // from column 19, past the divider at 36, so this echo must be taken back too.
  Type({"", "walk", "1", "1", "a", "n", "she" + std::string(40, ' ') + "x"});
  Shoot();
  Type({"", "", ""});
  EXPECT_TRUE(Run(RunPhraseConstructionSection));
  // "simple" covers only the first six characters of "1 simple please", which leaves "le please"
  // behind it.
  EXPECT_EQ(shot(0).Text(19, 5, 32), Padded("simplele please", 32)) << "the name over the typed answer";
  // The refused answer has 16 characters. Wiping 13 leaves "nse", and "present" then covers 7 of
  // the 13 blanks, so six remain between them.
  EXPECT_EQ(shot(0).Text(19, 7, 32), Padded("present      nse", 32)) << "13 blanks wiped the refused one";
  EXPECT_EQ(shot(0).Text(19, 11, 17), Padded("She!!", 17)) << "the pronoun as typed, not as normalised";
  EXPECT_EQ(shot(1).Text(57, 11, 22), Padded("up", 22)) << "past the frame: only what is kept";
  EXPECT_EQ(shot(1).At(79, 11).character, DoubleVertical);
  EXPECT_EQ(shot(1).Text(19, 5, 32), Padded("simplele please", 32)) << "still there at the result";
  EXPECT_EQ(shot(1).Text(4, 22, 12), "she walks up");
  EXPECT_EQ(shot(2).Text(19, 5, 32), Padded("simple", 32)) << "the next turn starts from the empty form";
  EXPECT_EQ(shot(2).Text(19, 11, 17), Padded("she", 17)) << "past the pronoun cell: only what is kept";
  EXPECT_EQ(shot(2).At(36, 11).character, DoubleVertical);
}

TEST_F(PhraseConstructionTest, NoVerbLeavesTheSection) {
  // Three digits also count as no verb here, unlike in the P-form section, where two characters
  // without letters go on to the rules.
  for (const char* verb : {"", "a", "123", "  "}) {
    StartSession();
    Type({verb});
    EXPECT_TRUE(Run(RunPhraseConstructionSection)) << '"' << verb << '"';
    EXPECT_EQ(keys().PendingKeys(), 0u);
  }
}

TEST_F(PhraseConstructionTest, EveryTurnStartsFromTheEmptyForm) {
  // The first turn puts something in each cell, including the modal, the negation and the
  // separable part, so anything the second turn fails to clear shows up against the golden screen.
  // "give" then ends with Return at the result, and the shot is taken after the new verb.
  Type({"give", "3", "3", "must", "p", "y", "they", "Up", "", "walk"});
  Shoot();
  EXPECT_FALSE(Run(RunPhraseConstructionSection));
  EXPECT_TRUE(shot(0).MatchesGolden("construction_second_turn"));
}

using PhraseSectionsTest = testing::SectionTest;

// Runs the same refusal through both sections, which share the message and the voice prompt but
// place the voice cell and the phrases on different rows. The voice is refused twice, as "P" and
// as "p", before "a" is accepted, so the check must work in either case and on a repeated attempt.
TEST_F(PhraseSectionsTest, ThePassiveOfBeIsRefusedAndTheVoiceAskedAgain) {
  struct Case {
    const char* name;
    void (*section)();
    std::vector<std::string> toVoice;  // the answers before the voice
    int voiceRow;
    std::vector<std::string> rest;  // after the voice, to the result
    int phraseColumn;
    int phraseRow;
    const char* phrase;
  };
  const Case cases[] = {
      {"construction", RunPhraseConstructionSection, {"be", "1", "1"}, 9, {"n", "you", ""}, 4, 22, "you are"},
      {"tenses", RunPhraseTensesSection, {"Be", "3"}, 8, {"n", "it", ""}, 14, 20, "it has been"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartSession();
    for (const std::string& line : c.toVoice) keys().TypeLine(line);
    keys().TypeLine("P");
    Shoot();
    keys().TypeLine("");
    Shoot();
    keys().TypeLine("p");
    Shoot();
    // This Return ends the second refusal. Without it, "a" would be typed at the message instead
    // of at the voice question.
    keys().TypeLine("");
    keys().TypeLine("a");
    for (const std::string& line : c.rest) keys().TypeLine(line);
    Shoot();
    EXPECT_FALSE(Run(c.section));
    EXPECT_EQ(shot(0).Row(24), "   Be has no passive voice. Press Return.");
    EXPECT_EQ(shot(0).Text(55, 5, 11), "Enter voice") << "the question stays while the message shows";
    EXPECT_EQ(shot(1).Row(24), "");
    // The refused letter must be wiped from its cell before the voice is asked again.
    EXPECT_EQ(shot(1).Text(19, c.voiceRow, 13), std::string(13, ' '));
    EXPECT_EQ(shot(1).cursorColumn, 19);
    EXPECT_EQ(shot(1).cursorRow, c.voiceRow);
    EXPECT_EQ(shot(1).Text(55, 7, 21), "(A)ctive or (P)assive");
    EXPECT_EQ(shot(2).Row(24), "   Be has no passive voice. Press Return.") << "refused every time";
    EXPECT_EQ(shot(3).Text(19, c.voiceRow, 13), Padded("active", 13));
    EXPECT_EQ(shot(3).Text(c.phraseColumn, c.phraseRow, 20), Padded(c.phrase, 20));
    EXPECT_EQ(shot(3).Row(24), "   Press Return");
  }
}

TEST_F(PhraseSectionsTest, EveryOtherVerbKeepsItsPassive) {
  // Only "be" itself is refused, not a verb that starts as it does.
  for (const char* verb : {"see", "bee", "bed"}) {
    StartSession();
    // No stress answer is queued: "see" and "bee" do not end in a doubling letter, and "bed" has
    // one syllable with a single vowel before its "d", so the rules decide without asking.
    Type({verb, "1", "1", "p", "n", "it", ""});
    Shoot();
    EXPECT_FALSE(Run(RunPhraseConstructionSection)) << verb;
    EXPECT_EQ(shot(0).Text(19, 9, 13), Padded("passive", 13)) << verb;
    EXPECT_EQ(shot(0).Row(24), "   Press Return") << verb;
  }
}

class PhraseTensesTest : public testing::SectionTest {};

// One set of answers yields present, past and modal together, so the lines hold no tense and no
// modal; the third phrase uses "will" by itself. Patterns stand on rows 14 to 16 and phrases on
// rows 20 to 22, both in the same tense order, which lets one index t serve both.
TEST_F(PhraseTensesTest, ThreeTensesAtOnce) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;  // from the verb to the separable part
    std::array<const char*, 3> patterns;
    std::array<const char*, 3> phrases;
  };
  const Case cases[] = {
      {"go", {"go", "1", "a", "n", "he", ""},
       {"(pronoun) (P1 or P2)", "(pronoun) (P4)", "(pronoun) (modal) (P1)"},
       {"he goes", "he went", "he will go"}},
      {"be negated", {"be", "1", "A", "Y", "you", ""},
       {"(pronoun) [DO] not (P1) { except BE }", "(pronoun) did not (P1) { except BE }",
        "(pronoun) (modal) not (P1)"},
       {"you are not", "you were not", "you will not be"}},
      {"see passive", {"see", "3", "p", "n", "it", ""},
       {"(pronoun) [HAVE] (P5 of BE) (P5)", "(pronoun) had (P5 of BE) (P5)",
        "(pronoun) (modal) have (P5 of BE) (P5)"},
       {"it has been seen", "it had been seen", "it will have been seen"}},
  };
  for (const Case& c : cases) {
    StartSession();
    for (const std::string& line : c.lines) keys().TypeLine(line);
    Shoot();
    EXPECT_FALSE(Run(RunPhraseTensesSection)) << c.name;
    const testing::Shot& s = shot(0);
    for (int t = 0; t < 3; ++t) {
      EXPECT_EQ(s.Text(14, 14 + t, 65), Padded(c.patterns[static_cast<std::size_t>(t)], 65)) << c.name << t;
      EXPECT_EQ(s.Text(14, 20 + t, 65), Padded(c.phrases[static_cast<std::size_t>(t)], 65)) << c.name << t;
    }
    EXPECT_EQ(s.Row(24), "   Press Return") << c.name;
  }
}

TEST_F(PhraseTensesTest, GiveWithUpNormalisesThePart) {
  Shoot();
  Type({"give"});
  Shoot();
  Type({"2"});
  Shoot();
  Type({"a"});
  Shoot();
  Type({"n"});
  Shoot();
  Type({"we"});
  Shoot();
  Type({"Up"});
  Shoot();
  Type({""});
  Shoot();
  EXPECT_FALSE(Run(RunPhraseTensesSection));
  EXPECT_TRUE(shot(0).MatchesGolden("tenses_verb_prompt"));
  EXPECT_EQ(shot(0).cursorColumn, 19);
  EXPECT_EQ(shot(0).cursorRow, 4);
  // Pairs each shot with the cursor's column and row. The negation is asked at column 36 on the
  // same row as the voice, and the separable part at column 57 on the row of the pronoun.
  const std::pair<std::size_t, std::pair<int, int>> cursors[] = {
      {1, {19, 6}}, {2, {19, 8}}, {3, {36, 8}}, {4, {19, 10}}, {5, {57, 10}}};
  for (const auto& [index, where] : cursors) {
    EXPECT_EQ(shot(index).cursorColumn, where.first) << "question " << index;
    EXPECT_EQ(shot(index).cursorRow, where.second) << "question " << index;
  }
  EXPECT_EQ(shot(1).Text(53, 4, 26), Padded("      Enter Aspect", 26));
  EXPECT_EQ(shot(3).Text(53, 6, 26), Padded("  Negate Phrase? (Y/N)", 26));
  EXPECT_EQ(shot(5).Text(53, 8, 26), Padded("  Return if none.", 26));
  // Covers the prompt area from the verb question to the result. A search for the bare words
  // catches a tense or modal prompt at any column or row of that area.
  for (std::size_t i = 0; i < 7; ++i) {
    for (int row = 4; row <= 8; ++row) {
      EXPECT_EQ(shot(i).Text(53, row, 26).find("tense"), std::string::npos) << "no tense question";
      EXPECT_EQ(shot(i).Text(53, row, 26).find("modal"), std::string::npos) << "no modal question";
    }
  }
  EXPECT_TRUE(shot(6).MatchesGolden("tenses_give_up"));
}

TEST_F(PhraseTensesTest, ModalVerbsAreRefusedOnTheVerbRow) {
  Type({"must"});
  Shoot();
  Type({""});
  Shoot();
  EXPECT_FALSE(Run(RunPhraseTensesSection));
  EXPECT_EQ(shot(0).Row(24), "   Modal verbs not accepted. Press Return.");
  EXPECT_EQ(shot(1).Row(24), "");
  // Four blanks are enough to show that "must" was wiped, and the cursor is back on the verb row
  // for a new entry.
  EXPECT_EQ(shot(1).Text(19, 4, 4), "    ");
  EXPECT_EQ(shot(1).cursorRow, 4);
}

TEST_F(PhraseTensesTest, NoVerbLeavesTheSection) {
  // After the pronoun, the three empty lines mean different things: no separable part, Return at
  // the result, and no verb at the next prompt. Only the last one leaves the section, and no key
  // may remain unread afterwards.
  Type({"go", "1", "a", "n", "he", "", "", ""});
  EXPECT_TRUE(Run(RunPhraseTensesSection));
  EXPECT_EQ(keys().PendingKeys(), 0u);
}

}  // namespace
}  // namespace zentrivo
