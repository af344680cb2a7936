/*
 * Checks the texts that the sections show for a verb: conjugation chart, rules screen, tense lines
 * and pattern line, as well as the splitting of a typed entry into verb and separable part. Chart
 * and rules tests first call DerivePForms, then hand its forms to ConjugationChartCells or its
 * rules to RulesScreenRows. TenseLines starts from the verb and a PhraseChoice instead. Derivation
 * depends on the strong verbs loaded in SetUp and on the global FinalSyllableStressed, which has
 * to be set before the forms are derived.
 */
#include "phrase/section_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/rules_fixture.h"
#include "rules/stress.h"

namespace zentrivo {
namespace {

class SectionTextsTest : public testing::RulesTest {
 protected:
  void SetUp() override {
    RulesTest::SetUp();
    UseStrongVerbs({{"be", "were", "been"}, {"go", "went", "gone"}, {"see", "saw", "seen"},
                    {"give", "gave", "given"}});
  }

  static PForms FormsOf(std::string_view verb, bool stressed = false) {
    // Written on each call, so a stress setting left by an earlier verb cannot change how this one
    // doubles its consonant.
    FinalSyllableStressed = stressed;
    PForms forms;
    PFormRules rules;
    DerivePForms(verb, forms, rules);
    return forms;
  }

  static std::vector<std::string> CellTexts(const ConjugationChart& chart) {
    std::vector<std::string> texts;
    // Stops at the filled count, because a modal verb leaves later cells of the chart empty.
    for (int i = 0; i < chart.filled; ++i) texts.push_back(chart.cells[static_cast<std::size_t>(i)].text.str());
    return texts;
  }
};

TEST_F(SectionTextsTest, ChartCellsInFillOrder) {
  // The 17 cells run by aspect: simple 0 to 3, progressive 4 to 8, perfect 9 to 12, perfect
  // progressive 13 to 16. Other tests pick cells by these positions, so a changed order breaks
  // them too.
  const std::vector<std::string> walk = {
      "walk", "(walks)", "walked", "will walk", "are walking", "(am/is walking)", "were walking",
      "(was walking)", "will be walking", "have walked", "(has walked)", "had walked", "will have walked",
      "have been walking", "(has been walking)", "had been walking", "will have been walking"};
  const ConjugationChart chart = ConjugationChartCells(FormsOf("walk"), "");
  EXPECT_FALSE(chart.modal);
  EXPECT_EQ(CellTexts(chart), walk);
}

TEST_F(SectionTextsTest, SeparablePartStandsBeforeTheClosingParenthesis) {
  struct Case {
    const char* verb;
    const char* part;
    std::size_t cell;
    const char* text;
  };
  // The part brings its own leading blank and is added unchanged, so "  up" with two blanks gives
  // "(has given  up)". In a bracketed cell it goes inside the parenthesis.
  const Case cases[] = {
      {"give", " up", 0, "give up"},
      {"give", " up", 1, "(gives up)"},
      {"give", " up", 2, "gave up"},
      {"give", " Up", 7, "(was giving Up)"},
      {"give", "  up", 10, "(has given  up)"},
      {"stop", " by", 16, "will have been stopping by"},
  };
  for (const Case& c : cases) {
    // The string_view makes this a comparison of text; == on two const char pointers would compare
    // addresses. "stop" needs the stressed flag to double its "p" in "stopping".
    const ConjugationChart chart = ConjugationChartCells(FormsOf(c.verb, std::string_view(c.verb) == "stop"), c.part);
    EXPECT_EQ(chart.cells[c.cell].text, c.text) << c.verb << " cell " << c.cell;
  }
}

TEST_F(SectionTextsTest, ChartCellsAreLabelledByAspectTenseAndPerson) {
  const ConjugationChart chart = ConjugationChartCells(FormsOf("walk"), "");
  EXPECT_EQ(chart.cells[1].aspect, Aspect::Simple);
  EXPECT_EQ(chart.cells[1].person, "third person singular");
  EXPECT_EQ(chart.cells[7].aspect, Aspect::Progressive);
  EXPECT_EQ(chart.cells[7].tense, ChartTense::Past);
  EXPECT_EQ(chart.cells[7].person, "singular");
  EXPECT_EQ(chart.cells[16].aspect, Aspect::PerfectProgressive);
  EXPECT_EQ(chart.cells[16].tense, ChartTense::Future);
  // An empty person marks a form shared by all persons, here "will have been walking".
  EXPECT_EQ(chart.cells[16].person, "");
}

TEST_F(SectionTextsTest, ModalVerbKeepsOnlyTheSimplePresent) {
  const ConjugationChart chart = ConjugationChartCells(FormsOf("can"), " up");
  EXPECT_TRUE(chart.modal);
  // A modal has no added "s", so the third person cell repeats the stem in parentheses.
  EXPECT_EQ(CellTexts(chart), (std::vector<std::string>{"can up", "(can up)"}));
  EXPECT_TRUE(chart.cells[2].text.empty());
}

TEST_F(SectionTextsTest, LongCellsAreWholeForTheToolToPrint) {
  // Wider than its column on the screen, which cuts it at the divider.
  const ConjugationChart chart = ConjugationChartCells(FormsOf("photograph"), " forward to it");
  EXPECT_EQ(chart.cells[16].text, "will have been photographing forward to it");
}

TEST_F(SectionTextsTest, SplitVerbEntryKeepsThePartAsTyped) {
  struct Case {
    const char* entry;
    const char* verb;
    const char* part;
  };
  // The entry is cut at its first blank, and the blank stays with the part. "look forward to"
  // therefore keeps " forward to" whole, and " up" leaves an empty verb.
  const Case cases[] = {
      {"stop", "stop", ""},
      {"give up", "give", " up"},
      {"Give Up", "Give", " Up"},
      {"give  up", "give", "  up"},
      {"look forward to", "look", " forward to"},
      {" up", "", " up"},
      {"12", "12", ""},
  };
  for (const Case& c : cases) {
    Word verb;
    Word part;
    SplitVerbEntry(c.entry, verb, part);
    EXPECT_EQ(verb, c.verb) << c.entry;
    EXPECT_EQ(part, c.part) << c.entry;
  }
}

TEST_F(SectionTextsTest, RulesRowsDropTheTagAndKeepTheSecondLine) {
  FinalSyllableStressed = true;
  PForms forms;
  PFormRules rules;
  DerivePForms("stop", forms, rules);
  const auto rows = RulesScreenRows("stop", rules);
  // Row 0 shows rule 2 and the other rows rules 3 to 5, so the P1 rule has no row. Four characters
  // are dropped because the tag "P2: " is that long.
  EXPECT_EQ(rows[0].first, rules[2].line1.view().substr(4));
  EXPECT_TRUE(rows[0].second.empty());
  for (std::size_t band = 1; band < 4; ++band) {
    EXPECT_EQ(rows[band].first, rules[band + 2].line1.view().substr(4)) << "band " << band;
    EXPECT_EQ(rows[band].second, rules[band + 2].line2) << "band " << band;
  }
  // The stressed-syllable rule runs on into its second row.
  EXPECT_FALSE(rows[1].second.empty());
}

TEST_F(SectionTextsTest, RulesRowsOfWalkAndOfAModal) {
  PForms forms;
  PFormRules rules;
  DerivePForms("walk", forms, rules);
  EXPECT_EQ(RulesScreenRows("walk", rules)[0].first, "Normal default: add \"s\": walks");

  DerivePForms("can", forms, rules);
  const auto modal = RulesScreenRows("can", rules);
  EXPECT_EQ(modal[0].first, rules[2].line1.view().substr(4));
  for (std::size_t band = 1; band < 4; ++band) {
    // For a modal, the rows after the first show the fixed restriction text in place of the
    // derived rules.
    EXPECT_EQ(modal[band].first, ModalRestrictedUsage);
    EXPECT_TRUE(modal[band].second.empty());
  }
}

TEST_F(SectionTextsTest, ATagWithNothingAfterItLeavesAnEmptyRow) {
  PFormRules rules;
  // The first text is exactly as long as the tag and the second is shorter. Plain substr(4) on a
  // two-character string_view would throw, so the length has to be checked before cutting.
  rules[2].line1 = "P2: ";
  rules[3].line1 = "P3";
  EXPECT_TRUE(RulesScreenRows("walk", rules)[0].first.empty());
  EXPECT_TRUE(RulesScreenRows("walk", rules)[1].first.empty());
}

TEST_F(SectionTextsTest, TenseLines) {
  struct Case {
    const char* name;
    const char* verb;
    Aspect aspect;
    bool active;
    bool negated;
    const char* pronoun;
    const char* part;
    std::array<const char*, 3> phrases;
    std::array<const char*, 3> patterns;
  };
  // Here the part comes without a leading blank, unlike the chart's, and TenseLines supplies it.
  // The patterns are general: for "be" the phrase is "you are not" while the pattern still shows
  // [DO] and notes the exception.
  const Case cases[] = {
      {"go", "go", Aspect::Simple, true, false, "he", "",
       {"he goes", "he went", "he will go"},
       {"(pronoun) (P1 or P2)", "(pronoun) (P4)", "(pronoun) (modal) (P1)"}},
      {"be negated", "be", Aspect::Simple, true, true, "you", "",
       {"you are not", "you were not", "you will not be"},
       {"(pronoun) [DO] not (P1) { except BE }", "(pronoun) did not (P1) { except BE }",
        "(pronoun) (modal) not (P1)"}},
      {"see passive perfect", "see", Aspect::Perfect, false, false, "it", "",
       {"it has been seen", "it had been seen", "it will have been seen"},
       {"(pronoun) [HAVE] (P5 of BE) (P5)", "(pronoun) had (P5 of BE) (P5)",
        "(pronoun) (modal) have (P5 of BE) (P5)"}},
      {"give up", "give", Aspect::Progressive, true, false, "we", "up",
       {"we are giving up", "we were giving up", "we will be giving up"},
       {"(pronoun) [BE] (P3) (separable part)", "(pronoun) [past tense of BE] (P3) (separable part)",
        "(pronoun) (modal) be (P3) (separable part)"}},
  };
  for (const Case& c : cases) {
    PhraseChoice choice;
    choice.aspect = c.aspect;
    choice.active = c.active;
    choice.negated = c.negated;
    choice.pronoun = c.pronoun;
    choice.separablePart = c.part;
    // Neither the tense nor the modal of the choice may leak into the lines.
    choice.tense = Tense::Past;
    // The third line must still say "will", as in "he will go", although the choice asks for
    // "must".
    choice.modal = "must";
    const auto lines = TenseLines(c.verb, choice);
    for (std::size_t t = 0; t < 3; ++t) {
      EXPECT_EQ(lines[t].phrase, c.phrases[t]) << c.name << ", tense " << t + 1;
      EXPECT_EQ(lines[t].pattern, c.patterns[t]) << c.name << ", tense " << t + 1;
    }
  }
}

TEST_F(SectionTextsTest, PatternLineNamesTheSeparablePart) {
  // Only the aspect is set at first, so the expected pattern also depends on the defaults of
  // PhraseChoice: present tense, active, not negated and no separable part.
  PhraseChoice choice;
  choice.aspect = Aspect::Perfect;
  EXPECT_EQ(PhrasePatternLine(choice), "(pronoun) [HAVE] (P5)");
  choice.separablePart = "Up";
  EXPECT_EQ(PhrasePatternLine(choice), "(pronoun) [HAVE] (P5) (separable part)");
}

}  // namespace
}  // namespace zentrivo
