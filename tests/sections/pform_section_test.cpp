// Menu item 1 as a student uses it: keys in, the RULES screen and the chart out.

#include <gtest/gtest.h>

#include <string>

#include "console/box_glyphs.h"
#include "section_fixture.h"
#include "sections/pform_section.h"

namespace zentrivo {
namespace {

class PFormSectionTest : public testing::SectionTest {};

constexpr const char* VerbPrompt = "    Please enter a verb. Return to quit.";

// Shots are numbered in the order they are queued between the typed lines, so shot(0) is the
// screen before "stop" is read. The last empty line answers the next verb prompt and leaves the
// section, which is why Run is expected to be true here; scripts that end inside the section
// expect false.
TEST_F(PFormSectionTest, StopShowsItsRulesThenItsChart) {
  Shoot();
  Type({"stop"});
  Shoot();
  Type({""});
  Shoot();
  Type({""});
  EXPECT_TRUE(Run(RunPFormSection));
  EXPECT_EQ(shot(0).Row(24), VerbPrompt);
  // The prompt fills columns 1 to 40, which leaves two blanks before the entry.
  EXPECT_EQ(shot(0).cursorColumn, 43);
  EXPECT_TRUE(shot(1).MatchesGolden("rules_stop"));
  EXPECT_EQ(shot(1).cursorColumn, 28) << "waits after \"Press Return for chart.\"";
  EXPECT_EQ(shot(1).cursorRow, 24);
  EXPECT_TRUE(shot(2).MatchesGolden("chart_stop"));
  EXPECT_EQ(shot(2).cursorColumn, 43) << "the next verb is asked below the chart";
}

TEST_F(PFormSectionTest, ThePartIsKeptAsTypedAfterEveryPhrase) {
  struct Case {
    const char* entry;
    const char* rulesVerb;
    const char* firstCell;
    const char* thirdPersonCell;
    const char* perfectFuture;
    const char* lastCell;
  };
  const Case cases[] = {
      {"give up", "give", "give up", "(gives up)", "will have given up", "will have been giving up"},
      {"Give Up", "give", "give Up", "(gives Up)", "will have given Up", "will have been giving Up"},
      {"give  up", "give", "give  up", "(gives  up)", "will have given  up", "will have been giving  up"},
      // Cut to 15 before the split; the long cell stops at its divider.
      {"look forward to it", "look", "look forward to", "(looks forward to)", "will have looked forward",
       "will have been looking forward to"},
      {"WALK", "walk", "walk", "(walks)", "will have walked", "will have been walking"},
  };
  for (const Case& c : cases) {
    StartSession();
    Type({c.entry});
    Shoot();
    Type({""});
    Shoot();
    EXPECT_FALSE(Run(RunPFormSection));
    // The RULES screen shows only the normalised verb, without the part.
    EXPECT_EQ(shot(0).Text(20, 3, 16), Padded(c.rulesVerb, 16)) << c.entry;
    EXPECT_EQ(shot(1).Text(18, 6, 24), Padded(c.firstCell, 24)) << c.entry;
    EXPECT_EQ(shot(1).Text(18, 7, 24), Padded(c.thirdPersonCell, 24)) << c.entry;
    // The cell spans columns 18 to 41. "will have looked forward" is exactly 24 characters, so the
    // remaining " to" has no room before the divider at column 42.
    EXPECT_EQ(shot(1).Text(18, 21, 24), Padded(c.perfectFuture, 24)) << c.entry;
    EXPECT_EQ(shot(1).At(42, 21).character, DoubleVertical) << c.entry << ": the divider stays";
    EXPECT_EQ(shot(1).Text(45, 21, 34), Padded(c.lastCell, 34)) << c.entry;
  }
}

TEST_F(PFormSectionTest, TheChartOfGiveUp) {
  Type({"give up", ""});
  Shoot();
  EXPECT_FALSE(Run(RunPFormSection));
  EXPECT_TRUE(shot(0).MatchesGolden("chart_give_up"));
}

TEST_F(PFormSectionTest, AModalVerbGetsItsRestrictedUsage) {
  Type({"can"});
  Shoot();
  Type({""});
  Shoot();
  EXPECT_FALSE(Run(RunPFormSection));
  const std::string restricted = "Modal verb, restricted usage.";
  for (const int row : {11, 16, 21}) EXPECT_EQ(shot(0).Text(5, row, 74), Padded(restricted, 74)) << row;
  // The row under each restricted line must be blank across its whole width, so no second
  // explanation line may appear there.
  for (const int row : {12, 17, 22}) EXPECT_EQ(shot(0).Text(3, row, 76), std::string(76, ' ')) << row;
  EXPECT_NE(shot(0).Text(5, 7, 20), std::string(20, ' ')) << "P2 still shows its rule";

  EXPECT_EQ(shot(1).Row(1), restricted);
  EXPECT_EQ(shot(1).Text(18, 6, 24), Padded("can", 24));
  EXPECT_EQ(shot(1).Text(18, 7, 24), Padded("(can)", 24));
  EXPECT_EQ(shot(1).Text(18, 9, 24), std::string(24, ' ')) << "no other cell is filled";
  EXPECT_EQ(shot(1).Text(45, 6, 34), std::string(34, ' '));
  EXPECT_EQ(shot(1).Text(45, 21, 34), std::string(34, ' '));
  EXPECT_EQ(shot(1).Row(24), VerbPrompt);
}

TEST_F(PFormSectionTest, EachVerbStartsFromTheEmptyChart) {
  // The first chart has long entries, such as "will have been photographing up", which would show
  // behind the shorter forms of "go" if its cells were not cleared.
  Type({"photograph up", "", "go", ""});
  Shoot();
  EXPECT_FALSE(Run(RunPFormSection));
  EXPECT_EQ(shot(0).Text(18, 6, 24), Padded("go", 24));
  EXPECT_EQ(shot(0).Text(45, 21, 34), Padded("will have been going", 34));
  // Row 1 is where the chart of a modal verb carries its notice; an ordinary verb must leave it
  // empty.
  EXPECT_EQ(shot(0).Row(1), "");
}

TEST_F(PFormSectionTest, FewerThanTwoCharactersLeaveAtOnce) {
  // The limit applies to the typed characters: "x" is a letter and still leaves, while the two
  // digits in the next test go on.
  for (const char* entry : {"", "x", " "}) {
    StartSession();
    Type({entry});
    EXPECT_TRUE(Run(RunPFormSection)) << '"' << entry << '"';
    EXPECT_EQ(keys().PendingKeys(), 0u);
    // The chart's title is still on the screen, so the section left before drawing the rules.
    EXPECT_EQ(TextAt(30, 2, 17), "CONJUGATION CHART") << "no RULES screen for \"" << entry << '"';
  }
}

TEST_F(PFormSectionTest, TwoCharactersWithoutLettersGoOnWithTheEmptyVerb) {
  // Both digits are dropped when the word is normalised, so the rules run on an empty verb and its
  // place on the screen stays blank.
  Type({"12"});
  Shoot();
  EXPECT_FALSE(Run(RunPFormSection));
  EXPECT_EQ(shot(0).Text(37, 1, 5), "RULES");
  EXPECT_EQ(shot(0).Text(18, 3, 60), std::string(60, ' '));
}

TEST_F(PFormSectionTest, TheStressQuestionOpensWhereTheRulesCannotTell) {
  Type({"visit"});
  Shoot();
  // "N" answers the stress question and the empty line ends the pause at the rules. With the
  // stress denied, the final "t" stays single in both "visited" and "visiting".
  Type({"N", ""});
  Shoot();
  EXPECT_FALSE(Run(RunPFormSection));
  EXPECT_NE(shot(0).Row(6).find("Excuse my ignorance"), std::string::npos) << "the panel over the chart";
  EXPECT_EQ(shot(0).Text(43, 24, 5), "visit") << "the verb as typed, behind the panel";
  EXPECT_EQ(shot(1).Text(18, 9, 24), Padded("visited", 24));
  EXPECT_EQ(shot(1).Text(45, 6, 34), Padded("are visiting", 34));
}

TEST_F(PFormSectionTest, WhatIsTypedAtPressReturnLeavesNoTrace) {
  // Sixty characters at the pause wrap onto row 25, and Return there would
  // scroll the screen.
  Type({"walk", std::string(60, 'w')});
  Shoot();
  EXPECT_FALSE(Run(RunPFormSection));
  EXPECT_EQ(shot(0).Text(30, 2, 17), "CONJUGATION CHART");
  // Without a cleanup the overflow would remain here, or a scroll would move the title away from
  // row 2.
  EXPECT_EQ(shot(0).Row(25), "");
  EXPECT_EQ(shot(0).Text(18, 6, 24), Padded("walk", 24));
}

}  // namespace
}  // namespace zentrivo
