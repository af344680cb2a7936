/*
 * Pins down the lookup that turns negation, voice, aspect and tense into a position in one flat
 * table of patterns, and the lookups that turn numbers into display names. One test holds sample
 * positions beside their texts, a second walks all 48 combinations to show that they fill the
 * table, and the others probe the names and the values just outside the ranges. The numbers of
 * Aspect and Tense are part of what is tested: both start at 1, and the casts rely on it.
 */
#include "phrase/vocabulary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace zentrivo {
namespace {

// Negation adds 24 to the position, the active voice 12, each aspect step 3 and each tense step 1.
// Perfect past active is 12 + 2 * 3 + 1 = 19, and the negated active progressive past is 24 + 12 +
// 3 + 1 = 40.
struct PatternCase {
  bool negated;
  Voice active;
  Aspect aspect;
  Tense tense;
  int position;
  std::string_view pattern;
};

TEST(PhraseRulePatterns, AreFoundAtTheirPositionByNegationVoiceAspectAndTense) {
  const PatternCase cases[] = {
      {false, false, Aspect::Simple, Tense::Present, 0, "(pronoun) [BE] (P5)"},
      {false, false, Aspect::Simple, Tense::Modal, 2, "(pronoun) (modal) (infinitive of BE) (P5)"},
      {false, false, Aspect::Progressive, Tense::Present, 3, "(pronoun) [BE] (P3 of BE) (P5)"},
      {false, false, Aspect::PerfectProgressive, Tense::Modal, 11,
       "(pronoun) (modal) have been (P3 of BE) (P5)"},
      {false, true, Aspect::Simple, Tense::Present, 12, "(pronoun) (P1 or P2)"},
      {false, true, Aspect::Perfect, Tense::Past, 19, "(pronoun) had (P5)"},
      {true, false, Aspect::Simple, Tense::Present, 24, "(pronoun) [BE] not (P5)"},
      {true, false, Aspect::PerfectProgressive, Tense::Modal, 35,
       "(pronoun) (modal) not have been (P3 of BE) (P5)"},
      {true, true, Aspect::Simple, Tense::Present, 36, "(pronoun) [DO] not (P1) { except BE }"},
      {true, true, Aspect::Simple, Tense::Past, 37, "(pronoun) did not (P1) { except BE }"},
      {true, true, Aspect::Progressive, Tense::Past, 40, "(pronoun) [past tense of BE] not (P3)"},
      {true, true, Aspect::PerfectProgressive, Tense::Modal, 47,
       "(pronoun) (modal) not have been (P3)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("position " + std::to_string(c.position));
    EXPECT_EQ(PhraseRulePatternIndex(c.negated, c.active, c.aspect, c.tense), c.position);
    EXPECT_EQ(PhraseRulePattern(c.negated, c.active, c.aspect, c.tense), c.pattern);
  }
}

TEST(PhraseRulePatterns, EveryChoiceHasItsOwnPatternAndNoneIsLeftOver) {
  // Sets drop duplicates, so a size of 48 (2 * 2 * 4 * 3) means that no two choices share a
  // position or a text.
  std::set<int> positions;
  std::set<std::string_view> patterns;
  for (bool negated : {false, true}) {
    for (Voice active : {false, true}) {
      for (int aspect = 1; aspect <= 4; ++aspect) {
        for (int tense = 1; tense <= 3; ++tense) {
          positions.insert(PhraseRulePatternIndex(negated, active, static_cast<Aspect>(aspect),
                                                  static_cast<Tense>(tense)));
          patterns.insert(PhraseRulePattern(negated, active, static_cast<Aspect>(aspect),
                                            static_cast<Tense>(tense)));
        }
      }
    }
  }
  // 48 different integers with 0 the lowest and 47 the highest leave no gap.
  ASSERT_EQ(positions.size(), 48u);
  EXPECT_EQ(*positions.begin(), 0);
  EXPECT_EQ(*positions.rbegin(), 47);
  EXPECT_EQ(patterns.size(), 48u);

  const auto longest = std::max_element(
      PhraseRulePatterns.begin(), PhraseRulePatterns.end(),
      [](std::string_view a, std::string_view b) { return a.size() < b.size(); });
  // This 48 is a length in characters and only happens to equal the number of patterns.
  EXPECT_EQ(longest->size(), 48u);
}

TEST(PhraseRulePatterns, AChoiceOutsideTheRangesFindsNoPattern) {
  // Aspect 0 and 5 lie just outside 1 to 4, tense 0 and 4 just outside 1 to 3. The sum alone would
  // not catch them: tense 4 in the negated active simple row comes to 36 + 3 = 39, which is the
  // place of the progressive present.
  EXPECT_EQ(PhraseRulePatternIndex(false, true, static_cast<Aspect>(0), Tense::Present), -1);
  EXPECT_EQ(PhraseRulePatternIndex(false, true, static_cast<Aspect>(5), Tense::Present), -1);
  EXPECT_EQ(PhraseRulePatternIndex(true, true, Aspect::Simple, static_cast<Tense>(4)), -1);
  EXPECT_EQ(PhraseRulePattern(true, true, Aspect::Simple, static_cast<Tense>(0)), "");
}

TEST(VocabularyNames, AreLookedUpByTheNumbersTheStudentSees) {
  EXPECT_EQ(PronounName(1), "I");
  EXPECT_EQ(PronounName(3), "he");
  EXPECT_EQ(PronounName(7), "we");
  EXPECT_EQ(PFormName(1), "P1, verb stem");
  EXPECT_EQ(PFormName(2), "P2, third person singular present simple");
  EXPECT_EQ(PFormName(5), "P5, past participle");
  EXPECT_EQ(AspectName(Aspect::Simple), "simple");
  EXPECT_EQ(AspectName(Aspect::PerfectProgressive), "perfect progressive");
  EXPECT_EQ(TenseName(Tense::Present), "present");
  EXPECT_EQ(TenseName(Tense::Modal), "modal auxillary");
  // Voice is indexed by the active flag, so passive comes first.
  EXPECT_EQ(VoiceName(false), "passive");
  EXPECT_EQ(VoiceName(true), "active");
  EXPECT_EQ(VoiceNames[0], "passive");
}

TEST(VocabularyNames, ANumberOutsideItsTableGivesNoText) {
  EXPECT_EQ(PronounName(0), "");
  EXPECT_EQ(PronounName(8), "");
  EXPECT_EQ(PFormName(0), "");  // there is no name for P0
  EXPECT_EQ(PFormName(6), "");
  EXPECT_EQ(AspectName(static_cast<Aspect>(0)), "");
  EXPECT_EQ(TenseName(static_cast<Tense>(4)), "");
}

}  // namespace
}  // namespace zentrivo
