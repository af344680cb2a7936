#include <gtest/gtest.h>

#include <string>

#include "lexicon/strong_verb_tree.h"
#include "rules/letter_classes.h"
#include "rules/stress.h"
#include "rules_fixture.h"

namespace zentrivo {
namespace {

using LetterClassesTest = testing::RulesTest;

TEST_F(LetterClassesTest, HoldExactlyTheirLowerCaseLetters) {
  const std::string vowels = "aeiouy";
  const std::string consonants = "bcdfghjklmnpqrstvwxz";
  const std::string doubling = "bdfglmnprstz";
  for (int code = 0; code < 256; ++code) {
    const char c = static_cast<char>(code);
    SCOPED_TRACE("character code " + std::to_string(code));
    EXPECT_EQ(Vowels.Contains(c), vowels.find(c) != std::string::npos);
    EXPECT_EQ(Consonants.Contains(c), consonants.find(c) != std::string::npos);
    EXPECT_EQ(DoublingCharacters.Contains(c), doubling.find(c) != std::string::npos);
  }
}

TEST_F(LetterClassesTest, FillingAgainChangesNothing) {
  Vowels.Fill("x");
  FillLetterClasses();
  EXPECT_FALSE(Vowels.Contains('x'));
  EXPECT_TRUE(Consonants.Contains('x'));
  EXPECT_FALSE(Consonants.Contains('y'));
}

using NormaliseWordTest = testing::RulesTest;

TEST_F(NormaliseWordTest, KeepsTheLettersOfTheFirst15CharactersInLowerCase) {
  struct Case {
    std::string typed;
    const char* normalised;
  };
  const Case cases[] = {
      {"Stop", "stop"},
      {"Don't", "dont"},
      {"re-enter", "reenter"},
      {"B4", "b"},
      {"1234", ""},
      {"", ""},
      {"AZaz", "azaz"},
      // The neighbours of the letter ranges are no letters.
      {"@[`{", ""},
      {"caf\xE9 *x", "cafx"},
      // Only the first 15 characters count: the 'P' to 'T' are cut first.
      {"ABCDEFGHIJ-LMNOPQRST", "abcdefghijlmno"},
      {"abcdefghijklmnopqrst", "abcdefghijklmno"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("typed \"" + c.typed + "\"");
    EXPECT_EQ(NormaliseWord(c.typed), c.normalised);
  }
}

using CountSyllablesTest = testing::RulesTest;

TEST_F(CountSyllablesTest, CountsVowelGroupsAndTheTwoLetterPairs) {
  struct Case {
    const char* word;
    int syllables;
  };
  const Case cases[] = {
      {"stop", 1}, {"cry", 1}, {"quit", 1}, {"quiet", 1}, {"visit", 2}, {"ruin", 2},
      {"build", 2}, {"radio", 3}, {"audition", 4}, {"", 0}, {"str", 0}, {"a", 1},
      // Anything that is not a consonant joins a group.
      {"*stop", 2}, {"a-b", 1}, {"b'c", 1},
      // Each pair adds one however often it occurs.
      {"ioio", 2}, {"ruinruin", 3},
      // "ui" adds nothing once "qui" occurs anywhere.
      {"quiruin", 2}, {"squint", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("word \"") + c.word + "\"");
    EXPECT_EQ(CountSyllables(c.word), c.syllables);
  }
}

// A stress question that records what it was asked and gives a set answer.
struct RecordingQuestion {
  static inline int asked = 0;
  static inline Word verb;
  static inline bool answer = false;

  static bool Ask(const Word& askedVerb) {
    ++asked;
    verb = askedVerb;
    return answer;
  }
};

class StressDecisionTest : public testing::RulesTest {
 protected:
  void SetUp() override {
    RulesTest::SetUp();
    RecordingQuestion::asked = 0;
    RecordingQuestion::verb.clear();
    RecordingQuestion::answer = false;
    SetStressQuestion(&RecordingQuestion::Ask);
    UseStrongVerbs({{"begin", "began", "begun"}, {"get", "got", "got"}});
  }
};

TEST_F(StressDecisionTest, DecidedWithoutAQuestion) {
  struct Case {
    const char* verb;
    bool stressed;
  };
  const Case cases[] = {
      // One syllable ending in a single vowel and a doubling character.
      {"stop", true}, {"hop", true}, {"hit", true}, {"on", true},
      // "qui" and a doubling character, one syllable.
      {"quit", true}, {"quiz", true}, {"squid", true},
      // Strong verbs, directly or behind a prefix.
      {"begin", true}, {"forget", true},
      // Last letter not a doubling character.
      {"play", false}, {"fix", false}, {"snow", false}, {"panic", false},
      // Two vowels, or a consonant, before the last letter.
      {"need", false}, {"squat", false}, {"ruin", false}, {"build", false},
      {"a", false}, {"", false},
      // Only the first "qui" counts: here it is not in front of the last letter.
      {"quiquip", false},
      // Cut to 15 first: the "p" behind the cut would have passed.
      {"abcdefghijklmnop", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("verb \"") + c.verb + "\"");
    RecordingQuestion::asked = 0;
    RecordingQuestion::answer = !c.stressed;  // a wrong question shows as a wrong answer too
    EXPECT_EQ(DecideFinalStress(c.verb), c.stressed);
    EXPECT_EQ(RecordingQuestion::asked, 0);
  }
}

TEST_F(StressDecisionTest, AsksWhenTheRulesCannotTellAndReturnsTheAnswer) {
  for (const char* verb : {"visit", "open", "travel", "prefer", "admit", "occur", "equip"}) {
    for (const bool answer : {true, false}) {
      SCOPED_TRACE(std::string("verb \"") + verb + "\" answered " + (answer ? "yes" : "no"));
      RecordingQuestion::asked = 0;
      RecordingQuestion::answer = answer;
      EXPECT_EQ(DecideFinalStress(verb), answer);
      EXPECT_EQ(RecordingQuestion::asked, 1);
      EXPECT_EQ(RecordingQuestion::verb, verb);
    }
  }
}

TEST_F(StressDecisionTest, WithoutAnInstalledQuestionTheAnswerIsNo) {
  SetStressQuestion(nullptr);
  EXPECT_EQ(CurrentStressQuestion(), nullptr);
  EXPECT_FALSE(AskFinalStress("visit"));
  EXPECT_FALSE(DecideFinalStress("visit"));
}

TEST_F(StressDecisionTest, TheDecisionsLeaveTheFlagAlone) {
  FinalSyllableStressed = true;
  EXPECT_FALSE(DecideFinalStress("walk"));
  Word entry("walk");
  EXPECT_FALSE(DecideMarkedFinalStress(entry));
  EXPECT_TRUE(FinalSyllableStressed) << "only the callers store the decision";
}

TEST_F(StressDecisionTest, MarkedEntriesNeverAsk) {
  struct Case {
    const char* entry;
    bool stressed;
    const char* after;
  };
  const Case cases[] = {
      // A "*" from the second position on marks the stress and is removed.
      {"refer*", true, "refer"},
      {"re*fer", true, "refer"},
      {"a*b*", true, "ab*"},
      {"play*", true, "play"},
      // In the first position it is no marker and stays.
      {"*stop", false, "*stop"},
      // Unmarked: spelling, syllables and the strong verb list, no question.
      {"visit", false, "visit"},
      {"quit", false, "quit"},
      {"stop", true, "stop"},
      {"on", true, "on"},
      {"begin", true, "begin"},
      {"forget", true, "forget"},
      {"build", false, "build"},
      {"a", false, "a"},
      {"", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("entry \"") + c.entry + "\"");
    RecordingQuestion::asked = 0;
    RecordingQuestion::answer = true;
    Word entry(c.entry);
    EXPECT_EQ(DecideMarkedFinalStress(entry), c.stressed);
    EXPECT_EQ(entry, c.after);
    EXPECT_EQ(RecordingQuestion::asked, 0);
  }
}

TEST_F(StressDecisionTest, OnlyAVowelAndADoublingConsonantAtTheEndCanBeMarked) {
  struct Case {
    std::string_view word;
    bool markable;
  };
  const Case cases[] = {
      {"refer", true},   {"ab", true},     {"visit", true},  {"beat", true},
      {"walk", false},   {"play", false},  {"fix", false},   {"b", false},
      {"", false},       {"rEfer", true},  {"refeR", false}, {"abcdefghijklmnopqrstuvwxyzeel", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.word));
    EXPECT_EQ(EndsInVowelAndDoubling(c.word), c.markable);
  }
}

}  // namespace
}  // namespace zentrivo
