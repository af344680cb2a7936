/*
 * Checks how verb phrases are assembled and which rule explanation is left with them. The phrase
 * grows in three layers: BuildBasePhrase makes the simple and perfect forms, BuildAspectPhrase
 * adds the progressive, and BuildVerbPhrase adds the passive and the separable part. Each layer
 * may overwrite the rule set below it, so the text that remains belongs to the last form derived.
 * The results depend on global letter classes, strong verbs and final stress, so the fixture loads
 * the first two and the stress is decided for a verb before its phrase is built.
 */
#include "phrase/verb_phrase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lexicon/strong_verb_tree.h"
#include "rules/letter_classes.h"
#include "rules/stress.h"

namespace zentrivo {
namespace {

// Short names keep a row of the case table readable. The last four are plain bools, so the
// compiler will not notice an active flag and a negated flag given in the wrong order; in
// PhraseCase, active comes first.
constexpr Tense Present = Tense::Present;
constexpr Tense Past = Tense::Past;
constexpr Tense Modal = Tense::Modal;
constexpr Aspect Simple = Aspect::Simple;
constexpr Aspect Progressive = Aspect::Progressive;
constexpr Aspect Perfect = Aspect::Perfect;
constexpr Aspect PerfectProgressive = Aspect::PerfectProgressive;
constexpr bool Active = true;
constexpr bool Passive = false;
constexpr bool Negated = true;
constexpr bool Plain = false;

// The explanations the builder passes on from the rules, or sets itself.
constexpr const char* BeAre = "\"be\" is a special case: \"are\"";
// The texts for "are", "was" and "am" have no P tag, whereas "is" and "were" arrive as ordinary P2
// and P4 rules. The expected text thus also tells which way the form was chosen.
constexpr const char* BeWas = "\"be\" is a special case: \"was\"";
constexpr const char* BeAm = "\"be\" is a special case: \"am\"";
constexpr const char* BeIs = "P2: \"be\" is a special case: is";
constexpr const char* BeWere = "P4: \"be\" is a strong verb, past stem is: were";
constexpr const char* BeBeen = "P5: \"be\" is a strong verb. Past participle is: been";
constexpr const char* BeBeing = "P3: \"be\" is a special case: being";
constexpr const char* WalkP1 = "P1 is the same as the verb stem: walk";
constexpr const char* WalkP2 = "P2: Normal default: add \"s\": walks";
constexpr const char* WalkP3 = "P3: Normal default, add \"ing\": walking";
constexpr const char* GoP1 = "P1 is the same as the verb stem: go";
constexpr const char* GoP2 = "P2: Ends with \"ch\", \"sh\", \"x\" or \"o\", add \"es\": goes";
constexpr const char* GoP3 = "P3: Normal default, add \"ing\": going";
constexpr const char* GoP5 = "P5: \"go\" is a strong verb. Past participle is: gone";
constexpr const char* SeeP5 = "P5: \"see\" is a strong verb. Past participle is: seen";
constexpr const char* GiveP3 = "P3: Ends with Ce or \"ue\", drop the \"e\" and add \"ing\": giving";
constexpr const char* GiveP5 = "P5: \"give\" is a strong verb. Past participle is: given";

// A stress question that answers as the case says, and fails the test when
// it is asked about a verb the rules should settle on their own.
char stressAnswer = 0;
// With no answer set, the question records a failure but still returns false, so the case runs on
// and its other mismatches are reported as well. The answer sits in a variable outside the fixture
// because a free function has no access to fixture members.
bool AnswerStress(const Word& verb) {
  if (stressAnswer == 0) ADD_FAILURE() << "stress question asked for " << verb;
  return stressAnswer == 'Y';
}

class VerbPhraseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Letter classes, strong verbs and the stress question are in place before a test body runs,
    // since deriving a form may need each of them. The tree is cleared first so that entries from
    // an earlier test cannot mix with these four verbs.
    FillLetterClasses();
    const std::vector<StrongVerb> verbs = {
        {"be", "were", "been"}, {"go", "went", "gone"}, {"see", "saw", "seen"},
        {"give", "gave", "given"}};
    StrongVerbTree.Clear();
    FillStrongVerbTree(verbs, StrongVerbTree);
    previousQuestion_ = CurrentStressQuestion();
    SetStressQuestion(&AnswerStress);
  }
  void TearDown() override {
    SetStressQuestion(previousQuestion_);
    StrongVerbTree.Clear();
    // Back to "no answer", so that a later test which is asked unexpectedly fails instead of using
    // an old reply.
    stressAnswer = 0;
  }

  // The stress decided as a section decides it for the verb it was given.
  static void DecideStressFor(std::string_view verb, char answer) {
    // The answer has to be stored first, because DecideFinalStress may ask the question at once.
    // Its result goes into the global flag, which stays in force until the next decision.
    stressAnswer = answer;
    FinalSyllableStressed = DecideFinalStress(verb);
  }

  // A rule text that every build must replace whole.
  static RuleText StaleRule() { return {"stale line one", "stale line two"}; }

 private:
  StressQuestion previousQuestion_ = nullptr;
};

struct PhraseCase {
  const char* verb;
  Tense tense;
  Aspect aspect;
  bool active;
  bool negated;
  const char* pronoun;
  const char* modal;
  const char* separablePart;
  const char* phrase;
  const char* line1;
  // The defaults let a row end after its first rule line. Such a row expects an empty second line
  // and no stress question.
  const char* line2 = "";
  char stressAnswer = 0;  // the student's answer, for a verb the rules cannot settle
};

// Tense and aspect appear as their enum numbers, which together with the other fields identify the
// failing row in the trace.
std::string Describe(const PhraseCase& c) {
  return std::string(c.verb) + ", tense " + std::to_string(static_cast<int>(c.tense)) +
         ", aspect " + std::to_string(static_cast<int>(c.aspect)) +
         (c.active ? ", active" : ", passive") + (c.negated ? ", negated" : "") + ", pronoun \"" +
         c.pronoun + "\", modal \"" + c.modal + "\", part \"" + c.separablePart + "\"";
}

TEST_F(VerbPhraseTest, BuildsThePhraseAndLeavesTheRuleOfTheVerbsOwnForm) {
  // The passive is the phrase of "be" followed by P5: "they must not have been being seen" is "be"
  // in the negated perfect progressive with "must", plus "seen". A negation with "do" goes back to
  // the stem, so "she does not walk" leaves the P1 rule, not P2. A modal given outside the modal
  // tense is ignored. In the last row the phrase has 43 characters before the participle, so seven
  // letters of it fit; the participle itself was already cut to 15 characters, which is why its
  // rule text lacks the "ed".
  const PhraseCase cases[] = {
      // The worked examples.
      {"be", Present, Simple, Active, Plain, "you", "", "", "you are", BeAre},
      {"be", Present, Simple, Active, Negated, "i", "", "", "I am not", BeAm},
      {"be", Present, Simple, Active, Plain, "it", "", "", "it is", BeIs},
      {"be", Past, Simple, Active, Negated, "he", "", "", "he was not", BeWas},
      {"be", Past, Simple, Active, Plain, "they", "", "", "they were", BeWere},
      {"walk", Present, Simple, Active, Negated, "she", "", "", "she does not walk", WalkP1},
      {"walk", Present, Simple, Active, Negated, "we", "", "", "we do not walk", WalkP1},
      {"walk", Past, Simple, Active, Negated, "one", "", "", "one did not walk", WalkP1},
      {"walk", Modal, Simple, Active, Negated, "i", "can", "", "I can not walk", WalkP1},
      {"go", Present, Perfect, Active, Plain, "he", "", "", "he has gone", GoP5},
      {"go", Modal, Perfect, Active, Negated, "we", "will", "", "we will not have gone", GoP5},
      {"go", Past, PerfectProgressive, Active, Plain, "i", "", "", "I had been going", GoP3},
      {"see", Present, Simple, Passive, Plain, "it", "", "", "it is seen", SeeP5},
      {"see", Modal, PerfectProgressive, Passive, Negated, "they", "must", "",
       "they must not have been being seen", SeeP5},
      {"give", Present, Perfect, Active, Plain, "she", "", "up", "she has given up", GiveP5},

      // Only the lower-case pronouns are recognised; "one" is third person.
      {"be", Present, Simple, Active, Plain, "he", "", "", "he is", BeIs},
      {"be", Present, Simple, Active, Plain, "He", "", "", "He are", BeAre},
      {"be", Present, Simple, Active, Plain, "I", "", "", "I are", BeAre},
      {"go", Present, Perfect, Active, Plain, "one", "", "", "one has gone", GoP5},
      {"walk", Present, Simple, Active, Negated, "one", "", "", "one does not walk", WalkP1},
      {"walk", Present, Simple, Active, Negated, "people", "", "", "people do not walk", WalkP1},
      {"walk", Present, Simple, Active, Plain, "", "", "", " walk", WalkP1},

      // P1 with "I" and the others, P2 with the third person.
      {"walk", Present, Simple, Active, Plain, "i", "", "", "I walk", WalkP1},
      {"go", Present, Simple, Active, Plain, "he", "", "", "he goes", GoP2},
      {"walk", Present, Simple, Active, Plain, "he", "can", "", "he walks", WalkP2},
      // A vowel before the final "o" takes "s" alone; a consonant, "es".
      {"radio", Present, Simple, Active, Plain, "she", "", "", "she radios", "P2: Ends with Vo, add \"s\": radios"},
      {"tattoo", Present, Simple, Active, Plain, "it", "", "", "it tattoos", "P2: Ends with Vo, add \"s\": tattoos"},
      {"veto", Present, Simple, Active, Plain, "one", "", "", "one vetoes",
       "P2: Ends with \"ch\", \"sh\", \"x\" or \"o\", add \"es\": vetoes"},

      // "be" takes no "do"; it has no special case in the perfect.
      {"be", Present, Simple, Active, Negated, "you", "", "", "you are not", BeAre},
      {"be", Past, Simple, Active, Negated, "she", "", "", "she was not", BeWas},
      {"be", Present, Perfect, Active, Plain, "you", "", "", "you have been", BeBeen},
      {"be", Present, Progressive, Active, Plain, "i", "", "", "I am being", BeBeing},
      {"be", Modal, Simple, Active, Negated, "you", "will", "", "you will not be",
       "P1 is the same as the verb stem: be"},

      // The modal tense.
      {"go", Modal, Simple, Active, Plain, "i", "will", "", "I will go", GoP1},
      {"go", Modal, Simple, Active, Negated, "i", "will", "", "I will not go", GoP1},

      // The passive: the phrase of "be", then P5; "was" and "were" by pronoun.
      {"see", Past, Simple, Passive, Plain, "you", "", "", "you were seen", SeeP5},
      {"see", Past, Simple, Passive, Plain, "i", "", "", "I was seen", SeeP5},
      {"see", Past, Simple, Passive, Plain, "he", "", "", "he was seen", SeeP5},
      {"see", Present, Perfect, Passive, Plain, "it", "", "", "it has been seen", SeeP5},
      {"see", Modal, Perfect, Passive, Plain, "it", "will", "", "it will have been seen", SeeP5},
      {"visit", Present, Simple, Passive, Plain, "it", "", "", "it is visited",
       "P5: Normal default, add \"ed\": visited", "", 'N'},

      // The separable part goes after the whole verb group, as given.
      {"give", Past, Simple, Passive, Plain, "it", "", "up", "it was given up", GiveP5},
      {"give", Present, Perfect, Active, Plain, "i", "", "Up", "I have given Up", GiveP5},
      {"give", Modal, Progressive, Active, Plain, "we", "will", "up", "we will be giving up",
       GiveP3},

      // A two-line rule comes through whole.
      {"stop", Present, Progressive, Active, Plain, "we", "", "", "we are stopping",
       "P3: Stressed syllable, ends with single vowel followed by",
       "doubling character, double the \"p\" and add \"ing\": stopping"},

      // The phrase is cut to 50 characters.
      {"internationalis", Modal, PerfectProgressive, Passive, Negated, "abcdefghijklmno",
       "should", "", "abcdefghijklmno should not have been being interna",
       "P5: Normal default, add \"ed\": internationalis", "", 'N'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Describe(c));
    // Decided anew for each row and before the build, because the flag would otherwise still hold
    // the stress of the previous verb.
    DecideStressFor(c.verb, c.stressAnswer);
    PhraseChoice choice;
    choice.tense = c.tense;
    choice.aspect = c.aspect;
    choice.active = c.active;
    choice.negated = c.negated;
    choice.pronoun = c.pronoun;
    choice.modal = c.modal;
    choice.separablePart = c.separablePart;

    // Phrase and rule start with old contents, so a build that appended to them, or left the
    // second rule line untouched, would fail.
    VerbPhrase phrase("stale phrase");
    RuleText rule = StaleRule();
    BuildVerbPhrase(c.verb, choice, phrase, rule);
    EXPECT_EQ(phrase.str(), c.phrase);
    EXPECT_EQ(rule.line1.str(), c.line1);
    EXPECT_EQ(rule.line2.str(), c.line2);
  }
}

TEST_F(VerbPhraseTest, EachLayerLeavesTheRuleOfTheLastFormItDerived) {
  // The answer 0 means that "see" has to be settled without asking.
  DecideStressFor("see", 0);
  VerbPhrase phrase;
  RuleText rule = StaleRule();

  // The "be" special case stands alone at the bottom layer...
  BuildBasePhrase("be", Present, Simple, Plain, "it", "", phrase, rule);
  EXPECT_EQ(phrase.str(), "it is");
  EXPECT_EQ(rule.line1.str(), BeIs);
  // "i" is written as "I" and takes "was" in the past, a form the builder picks itself instead of
  // using the P4 form "were".
  BuildBasePhrase("be", Past, Simple, Plain, "i", "", phrase, rule);
  EXPECT_EQ(phrase.str(), "I was");
  EXPECT_EQ(rule.line1.str(), BeWas);
  EXPECT_EQ(rule.line2.str(), "");

  // ...and is replaced by the P3 of the progressive layer...
  rule = StaleRule();
  BuildAspectPhrase("see", Past, Progressive, Plain, "i", "", phrase, rule);
  EXPECT_EQ(phrase.str(), "I was seeing");
  EXPECT_EQ(rule.line1.str(), "P3: Normal default, add \"ing\": seeing");
  EXPECT_EQ(rule.line2.str(), "");

  // ...and by the P5 of the passive on top.
  PhraseChoice choice;
  choice.tense = Past;
  choice.aspect = Progressive;
  choice.active = Passive;
  choice.pronoun = "i";
  BuildVerbPhrase("see", choice, phrase, rule);
  EXPECT_EQ(phrase.str(), "I was being seen");
  EXPECT_EQ(rule.line1.str(), SeeP5);

  // The aspect layer passes the simple and perfect aspects straight down.
  BuildAspectPhrase("walk", Present, Simple, Plain, "he", "", phrase, rule);
  // With the simple aspect nothing is added, so phrase and P2 rule are those of the base layer.
  // The progressive call that follows needs "is" from "be" and ends with the P3 rule.
  EXPECT_EQ(phrase.str(), "he walks");
  EXPECT_EQ(rule.line1.str(), WalkP2);
  BuildAspectPhrase("walk", Present, Progressive, Plain, "he", "", phrase, rule);
  EXPECT_EQ(phrase.str(), "he is walking");
  EXPECT_EQ(rule.line1.str(), WalkP3);
}

TEST_F(VerbPhraseTest, ArgumentsAreCutToFifteenCharacters) {
  DecideStressFor("walk", 0);
  VerbPhrase phrase;
  RuleText rule;
  // 17 characters: only "abcdefghijklmno" is the pronoun, so no "I" either.
  BuildBasePhrase("walk", Present, Simple, Plain, "abcdefghijklmnopq", "", phrase, rule);
  EXPECT_EQ(phrase.str(), "abcdefghijklmno walk");
  // The modal has the same limit: "will" and eleven of the letters "x" make 15 characters, and the
  // verb follows after a blank.
  BuildBasePhrase("walk", Modal, Simple, Plain, "we", "willxxxxxxxxxxxxxxxx", phrase, rule);
  EXPECT_EQ(phrase.str(), "we willxxxxxxxxxxx walk");
}

TEST(IsThirdPersonSingular, KnowsExactlyHeSheItAndOne) {
  struct Case {
    const char* pronoun;
    bool third;
  };
  // The match is exact: no trimming for "he ", no prefix match for "hes", no folding of capitals.
  // An empty pronoun is not third person, which is why the builder gives it the plain stem.
  const Case cases[] = {
      {"he", true},   {"she", true},  {"it", true},   {"one", true},  {"He", false},
      {"ONE", false}, {"i", false},   {"you", false}, {"they", false}, {"we", false},
      {"", false},    {"he ", false}, {"hes", false}, {"ones", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("pronoun \"") + c.pronoun + "\"");
    EXPECT_EQ(IsThirdPersonSingular(c.pronoun), c.third);
  }
}

}  // namespace
}  // namespace zentrivo
