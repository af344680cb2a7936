/*
 * Checks the rules that derive a verb's forms, and DerivePForms, which fills all six forms at
 * once, against expected words and explanation lines. The table tests hand their rows to Check,
 * which sets the global FinalSyllableStressed, calls the rule, then puts the same row through
 * PlainDerive. The strong verbs loaded in SetUp feed P4 and P5, and tests that need other verbs
 * load their own before deriving. The DerivePForms tests then compare its slots with the separate
 * rules, for different ways of passing the verb in.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "plain_pform_rules.h"
#include "rules/pform_rules.h"
#include "rules/stress.h"
#include "rules_fixture.h"

namespace zentrivo {
namespace {

using RuleOperation = Word (*)(std::string_view, RuleText&);
// The position in this array is the form number. Check looks a rule up here and passes its index
// to PlainDerive, so DeriveP3 must stay at index 3. A rule missing from the array would be found
// at the end and come out as form 6.
constexpr RuleOperation RulesByForm[] = {DeriveP0, DeriveP1, DeriveP2, DeriveP3, DeriveP4, DeriveP5};

// One row of a rule table: the stem, the stress flag the caller stored,
// and the form and both explanation lines expected.
struct RuleCase {
  const char* stem;
  const char* form;
  const char* line1;
  // A row that leaves this out still asserts something: the rule must have cleared the stale
  // second line.
  const char* line2 = "";
  // Rows are filled by position, so a row that sets the flag has to spell out line2 first, even
  // when it is "".
  bool stressed = false;
};

// Stale text in both lines, so that a rule that leaves either alone shows.
RuleText StaleExplanation() { return {"stale line one", "stale line two"}; }

class PFormRulesTest : public testing::RulesTest {
 protected:
  // Overriding SetUp replaces the base version, so it is called by hand, and before the verbs are
  // loaded.
  void SetUp() override {
    RulesTest::SetUp();
    // Each row holds the stem, the form P4 gives and the form P5 gives: "go" becomes "went" in P4
    // and "gone" in P5. "come" also serves "overcome", which is found through its ending.
    UseStrongVerbs({{"go", "went", "gone"},
                    {"begin", "began", "begun"},
                    {"come", "came", "come"},
                    {"be", "were", "been"}});
  }

  // Runs each row through the rule and through its plain twin. The checks are EXPECT rather than
  // ASSERT, so one bad row does not hide the ones after it.
  static void Check(RuleOperation rule, const std::vector<RuleCase>& cases) {
    for (const RuleCase& c : cases) {
      // Failures in all rows point at the same few lines below, so the trace names the stem and
      // flag that were being tried.
      SCOPED_TRACE(std::string("stem \"") + c.stem + "\"" + (c.stressed ? ", stressed" : ""));
      // The rules take the stress from this global, not from a parameter, so it has to be set
      // before the call. Setting it for each row also keeps one row's value from leaking into the
      // next.
      FinalSyllableStressed = c.stressed;
      RuleText explanation = StaleExplanation();
      // The call fills the explanation as a side effect, so it must come before the two line
      // checks.
      EXPECT_EQ(rule(c.stem, explanation), c.form);
      EXPECT_EQ(explanation.line1, c.line1);
      EXPECT_EQ(explanation.line2, c.line2);
      EXPECT_EQ(FinalSyllableStressed, c.stressed) << "the rules only read the flag";
      // The plain reading of the same table gives the same.
      const auto form = std::find(std::begin(RulesByForm), std::end(RulesByForm), rule) - std::begin(RulesByForm);
      // The twin gets its own stale text. If it shared the explanation above, the lines left by
      // the first rule could pass for its own.
      RuleText plain = StaleExplanation();
      EXPECT_EQ(testing::PlainDerive(static_cast<int>(form), c.stem, plain), c.form) << "plain twin";
      EXPECT_EQ(plain.line1, c.line1) << "plain twin";
      EXPECT_EQ(plain.line2, c.line2) << "plain twin";
    }
  }
};

using IsModalVerbTest = testing::RulesTest;

TEST_F(IsModalVerbTest, TheNineModalsExactly) {
  for (const char* word : {"would", "can", "must", "should", "could", "may", "might", "will", "shall"}) {
    EXPECT_TRUE(IsModalVerb(word)) << word;
  }
  // Near misses: the match is on the whole word, with case and spaces counting. "wil" is a modal
  // cut short, while "cannot" and "mightily" merely begin with one.
  for (const char* word : {"Will", "ought", "shall ", " can", "", "cannot", "wil", "mightily"}) {
    EXPECT_FALSE(IsModalVerb(word)) << '"' << word << '"';
  }
}

// "be" is the one stem in the table whose form differs from itself. The 17 letters a to q are cut
// to 15, ending in "o", and the explanation quotes the cut form.
TEST_F(PFormRulesTest, P0) {
  Check(DeriveP0, {
                      {"be", "am", "\"be\" is a special case: \"am\""},
                      {"walk", "walk", "Normal default, P0 is the same as P1: walk"},
                      {"have", "have", "Normal default, P0 is the same as P1: have"},
                      {"", "", "Normal default, P0 is the same as P1: "},
                      {"abcdefghijklmnopq", "abcdefghijklmno",
                       "Normal default, P0 is the same as P1: abcdefghijklmno"},
                  });
}

// "be" gets no special treatment here, unlike in P0, while the cut to 15 letters applies just the
// same.
TEST_F(PFormRulesTest, P1) {
  Check(DeriveP1, {
                      {"walk", "walk", "P1 is the same as the verb stem: walk"},
                      {"be", "be", "P1 is the same as the verb stem: be"},
                      {"abcdefghijklmnopq", "abcdefghijklmno",
                       "P1 is the same as the verb stem: abcdefghijklmno"},
                  });
}

// The letter before the ending picks the branch. "pass" has a consonant before its last "s" and
// takes "es", "gas" has a vowel there and doubles the "s" first. In the same way "go" takes "es"
// and "radio" a bare "s", and "laugh" falls to the default because "g" stands before its "h".
TEST_F(PFormRulesTest, P2) {
  // The last three stems already have 15 letters, so whatever is added gets cut off again and form
  // equals stem. Only the explanation shows which branch was taken.
  Check(DeriveP2,
        {
            {"have", "has", "P2: \"have\" is a special case: has"},
            {"be", "is", "P2: \"be\" is a special case: is"},
            {"can", "can", "P2: \"can\" is a modal verb. Third person singular is still can"},
            {"should", "should",
             "P2: \"should\" is a modal verb. Third person singular is still should"},
            {"pass", "passes", "P2: Ends with Cs or Cz, add \"es\": passes"},
            {"buzz", "buzzes", "P2: Ends with Cs or Cz, add \"es\": buzzes"},
            {"quiz", "quizzes", "P2: Ends with Vs or Vz, double the \"z\" and add \"es\": quizzes"},
            {"gas", "gasses", "P2: Ends with Vs or Vz, double the \"s\" and add \"es\": gasses"},
            // No letter before the "s" is not a consonant either.
            {"s", "sses", "P2: Ends with Vs or Vz, double the \"s\" and add \"es\": sses"},
            {"try", "tries", "P2: Ends with Cy, drop \"y\" and add \"ies\": tries"},
            {"fly", "flies", "P2: Ends with Cy, drop \"y\" and add \"ies\": flies"},
            {"go", "goes", "P2: Ends with \"ch\", \"sh\", \"x\" or \"o\", add \"es\": goes"},
            {"echo", "echoes", "P2: Ends with \"ch\", \"sh\", \"x\" or \"o\", add \"es\": echoes"},
            // A vowel before the "o": "s" alone.
            {"radio", "radios", "P2: Ends with Vo, add \"s\": radios"},
            {"shampoo", "shampoos", "P2: Ends with Vo, add \"s\": shampoos"},
            {"tattoo", "tattoos", "P2: Ends with Vo, add \"s\": tattoos"},
            {"woo", "woos", "P2: Ends with Vo, add \"s\": woos"},
            {"do", "does", "P2: Ends with \"ch\", \"sh\", \"x\" or \"o\", add \"es\": does"},
            {"veto", "vetoes", "P2: Ends with \"ch\", \"sh\", \"x\" or \"o\", add \"es\": vetoes"},
            {"o", "oes", "P2: Ends with \"ch\", \"sh\", \"x\" or \"o\", add \"es\": oes"},
            {"fix", "fixes", "P2: Ends with \"ch\", \"sh\", \"x\" or \"o\", add \"es\": fixes"},
            {"watch", "watches", "P2: Ends with \"ch\", \"sh\", \"x\" or \"o\", add \"es\": watches"},
            {"wash", "washes", "P2: Ends with \"ch\", \"sh\", \"x\" or \"o\", add \"es\": washes"},
            // "y" is a vowel; "h" needs "c" or "s" in front.
            {"play", "plays", "P2: Normal default: add \"s\": plays"},
            {"obey", "obeys", "P2: Normal default: add \"s\": obeys"},
            {"buy", "buys", "P2: Normal default: add \"s\": buys"},
            {"tie", "ties", "P2: Normal default: add \"s\": ties"},
            {"make", "makes", "P2: Normal default: add \"s\": makes"},
            {"laugh", "laughs", "P2: Normal default: add \"s\": laughs"},
            {"walk", "walks", "P2: Normal default: add \"s\": walks"},
            {"", "s", "P2: Normal default: add \"s\": s"},
            // The form is cut to 15 before the explanation quotes it.
            {"abcdefghijklmns", "abcdefghijklmns", "P2: Ends with Cs or Cz, add \"es\": abcdefghijklmns"},
            {"abcdefghijklmas", "abcdefghijklmas",
             "P2: Ends with Vs or Vz, double the \"s\" and add \"es\": abcdefghijklmas"},
            {"abcdefghijklmnt", "abcdefghijklmnt", "P2: Normal default: add \"s\": abcdefghijklmnt"},
        });
}

// Doubling hangs on the flag: "stop" is marked stressed and gives "stopping", while unmarked
// "visit" gives "visiting". A final "e" is dropped after a consonant or "u", as in "bake" and
// "argue", but kept in "see", "dye" and "hoe". The doubling explanation is split over both lines,
// so those rows need line2 as well.
TEST_F(PFormRulesTest, P3) {
  Check(DeriveP3,
        {
            {"be", "being", "P3: \"be\" is a special case: being"},
            {"panic", "panicking", "P3: Ends with Vc, add \"king\": panicking"},
            {"picnic", "picnicking", "P3: Ends with Vc, add \"king\": picnicking"},
            {"bake", "baking", "P3: Ends with Ce or \"ue\", drop the \"e\" and add \"ing\": baking"},
            {"argue", "arguing", "P3: Ends with Ce or \"ue\", drop the \"e\" and add \"ing\": arguing"},
            {"stop", "stopping", "P3: Stressed syllable, ends with single vowel followed by",
             "doubling character, double the \"p\" and add \"ing\": stopping", true},
            {"begin", "beginning", "P3: Stressed syllable, ends with single vowel followed by",
             "doubling character, double the \"n\" and add \"ing\": beginning", true},
            // The "c" and "e" endings come before the flag.
            {"panic", "panicking", "P3: Ends with Vc, add \"king\": panicking", "", true},
            {"bake", "baking", "P3: Ends with Ce or \"ue\", drop the \"e\" and add \"ing\": baking", "", true},
            {"die", "dying", "P3: Ends with \"ie\", drop \"ie\" and add \"ying\": dying"},
            {"tie", "tying", "P3: Ends with \"ie\", drop \"ie\" and add \"ying\": tying"},
            {"see", "seeing", "P3: Normal default, add \"ing\": seeing"},
            {"dye", "dyeing", "P3: Normal default, add \"ing\": dyeing"},
            {"hoe", "hoeing", "P3: Normal default, add \"ing\": hoeing"},
            {"ski", "skiing", "P3: Normal default, add \"ing\": skiing"},
            {"try", "trying", "P3: Normal default, add \"ing\": trying"},
            {"visit", "visiting", "P3: Normal default, add \"ing\": visiting"},
            {"", "ing", "P3: Normal default, add \"ing\": ing"},
            // 14 letters and "ing" is cut to the stem and the "i".
            {"abcdefghijklmn", "abcdefghijklmni", "P3: Normal default, add \"ing\": abcdefghijklmni"},
        });
}

// A strong verb can be matched by its ending. "overcome" ends in the listed "come", so "over" is
// put before "came" to give "overcame", while the explanation names the listed stem "come" and not
// the whole word.
TEST_F(PFormRulesTest, P4) {
  Check(DeriveP4,
        {
            {"go", "went", "P4: \"go\" is a strong verb, past stem is: went"},
            // Strong verbs are looked up before the flag is.
            {"begin", "began", "P4: \"begin\" is a strong verb, past stem is: began", "", true},
            {"overcome", "overcame", "P4: \"come\" is a strong verb, past stem is: overcame"},
            {"bake", "baked", "P4: Ends with \"e\", drop the \"e\" and add \"ed\": baked"},
            {"try", "tried", "P4: Ends with Cy, drop \"y\" and add \"ied\": tried"},
            {"stop", "stopped", "P4: Stressed syllable, ends with single vowel followed by a doubling",
             "character, double the \"p\" and add \"ed\": stopped", true},
            {"panic", "panicked", "P4: Ends with Vc, add \"ked\": panicked"},
            // Unlike P3, the flag outranks the "c" ending.
            {"panic", "panicced", "P4: Stressed syllable, ends with single vowel followed by a doubling",
             "character, double the \"c\" and add \"ed\": panicced", true},
            {"play", "played", "P4: Normal default, add \"ed\": played"},
            {"obey", "obeyed", "P4: Normal default, add \"ed\": obeyed"},
            {"visit", "visited", "P4: Normal default, add \"ed\": visited"},
            {"travel", "traveled", "P4: Normal default, add \"ed\": traveled"},
            {"", "ed", "P4: Normal default, add \"ed\": ed"},
            {"abcdefghijklmn", "abcdefghijklmne", "P4: Normal default, add \"ed\": abcdefghijklmne"},
        });
}

// Strong verbs take the third word of their row and have their own wording. With "come" listed as
// its own participle, "overcome" comes out unchanged.
TEST_F(PFormRulesTest, P5) {
  Check(DeriveP5,
        {
            {"go", "gone", "P5: \"go\" is a strong verb. Past participle is: gone"},
            {"begin", "begun", "P5: \"begin\" is a strong verb. Past participle is: begun", "", true},
            {"overcome", "overcome", "P5: \"come\" is a strong verb. Past participle is: overcome"},
            // Any other verb: P4's form and explanation, renamed.
            {"walk", "walked", "P5: Normal default, add \"ed\": walked"},
            {"panic", "panicked", "P5: Ends with Vc, add \"ked\": panicked"},
            {"bake", "baked", "P5: Ends with \"e\", drop the \"e\" and add \"ed\": baked"},
            {"try", "tried", "P5: Ends with Cy, drop \"y\" and add \"ied\": tried"},
            {"stop", "stopped", "P5: Stressed syllable, ends with single vowel followed by a doubling",
             "character, double the \"p\" and add \"ed\": stopped", true},
            {"", "ed", "P5: Normal default, add \"ed\": ed"},
        });
}

TEST_F(PFormRulesTest, AStaleFlagOnTheEmptyStemDoublesNothing) {
  // The flag is never reset, so it may still be set from an earlier verb;
  // with no last letter there is nothing to double.
  Check(DeriveP3, {{"", "ing", "P3: Stressed syllable, ends with single vowel followed by",
                    "doubling character, double the \"\" and add \"ing\": ing", true}});
  // P4 breaks its doubling text one word later than P3: "doubling" ends the first line here but
  // opens the second line there. The expected lines therefore cannot be shared between the two
  // rules.
  Check(DeriveP4, {{"", "ed", "P4: Stressed syllable, ends with single vowel followed by a doubling",
                    "character, double the \"\" and add \"ed\": ed", true}});
}

TEST_F(PFormRulesTest, LongStrongVerbExplanationsKeepEveryPiece) {
  // The longest lines the tables can make: a 15-letter stem and forms.
  UseStrongVerbs({{"abcdefghijklmno", "pqrstuvwxyzabcd", "efghijklmnopqrs"}});
  // This line comes to 75 characters, 15 of them the stem and 15 the form. Storage for an
  // explanation line that held fewer would lose the end of the participle.
  Check(DeriveP5, {{"abcdefghijklmno", "efghijklmnopqrs",
                    "P5: \"abcdefghijklmno\" is a strong verb. Past participle is: efghijklmnopqrs"}});
  // P4's wording is shorter, 69 characters with the same 15-letter pieces.
  Check(DeriveP4, {{"abcdefghijklmno", "pqrstuvwxyzabcd",
                    "P4: \"abcdefghijklmno\" is a strong verb, past stem is: pqrstuvwxyzabcd"}});
}

TEST_F(PFormRulesTest, APrefixedStrongVerbIsCutTo15InItsFormsAndExplanations) {
  // A long prefix moves the listed stem far from the front of the word, and
  // the prefix and past form together run past 15 letters.
  UseStrongVerbs({{"bewilder", "bewildered", "bewilderedpp"}});
  // The prefix "reunder" has 7 letters and "bewildered" 10. Of those 17 the first 15 are kept,
  // which drops the "ed" and leaves a form that looks just like the stem.
  Check(DeriveP4, {{"reunderbewilder", "reunderbewilder",
                    "P4: \"bewilder\" is a strong verb, past stem is: reunderbewilder"}});
  // Here 7 and 12 letters make 19, again cut to "reunderbewilder". With the shorter prefix "re"
  // the total is 14, so the second row shows the participle whole, "pp" included.
  Check(DeriveP5, {{"reunderbewilder", "reunderbewilder",
                    "P5: \"bewilder\" is a strong verb. Past participle is: reunderbewilder"},
                   {"rebewilder", "rebewilderedpp",
                    "P5: \"bewilder\" is a strong verb. Past participle is: rebewilderedpp"}});
}

TEST_F(PFormRulesTest, DerivePFormsForWalk) {
  PForms forms;
  PFormRules rules;
  // Stale text goes into all six slots so that the checks below can tell a slot that was cleared
  // from one that was not touched.
  rules.fill(StaleExplanation());
  DerivePForms("walk", forms, rules);
  // Slot 1 of the forms is filled even though slot 1 of the explanations is left alone, so a
  // caller must not expect fresh text for P1.
  EXPECT_EQ(forms, (PForms{"walk", "walk", "walks", "walking", "walked", "walked"}));
  EXPECT_EQ(rules[0].line1, "Normal default, P0 is the same as P1: walk");
  EXPECT_EQ(rules[1].line1, "stale line one") << "slot 1 is not written";
  EXPECT_EQ(rules[1].line2, "stale line two");
  EXPECT_EQ(rules[2].line1, "P2: Normal default: add \"s\": walks");
  EXPECT_EQ(rules[3].line1, "P3: Normal default, add \"ing\": walking");
  EXPECT_EQ(rules[4].line1, "P4: Normal default, add \"ed\": walked");
  EXPECT_EQ(rules[5].line1, "P5: Normal default, add \"ed\": walked");
  for (int slot : {0, 2, 3, 4, 5}) EXPECT_EQ(rules[slot].line2, "") << "slot " << slot;
}

TEST_F(PFormRulesTest, DerivePFormsAgreesWithEachRule) {
  // The null entry keeps index and form number equal. Slot 1 must not be called through this
  // table, which is why the loop below leaves 1 out.
  const RuleOperation rulesBySlot[] = {DeriveP0, nullptr, DeriveP2, DeriveP3, DeriveP4, DeriveP5};
  // The verbs are chosen to reach different branches: special cases, a modal, strong verbs with
  // and without a prefix, endings, the empty stem, and one of 19 letters that has to be cut.
  for (const char* verb : {"be", "have", "can", "go", "overcome", "begin", "stop", "visit", "panic",
                           "try", "", "abcdefghijklmnopqrs"}) {
    for (const bool stressed : {false, true}) {
      SCOPED_TRACE(std::string("verb \"") + verb + "\"" + (stressed ? ", stressed" : ""));
      FinalSyllableStressed = stressed;
      PForms forms;
      PFormRules rules;
      rules.fill(StaleExplanation());
      DerivePForms(verb, forms, rules);
      // Form 1 has no entry in the table, so it is compared with the verb turned into a Word.
      EXPECT_EQ(forms[1], Word(verb));
      for (int slot : {0, 2, 3, 4, 5}) {
        RuleText expected = StaleExplanation();
        // Calling the rule also fills the expected explanation, so the line checks have to follow
        // it.
        EXPECT_EQ(forms[slot], rulesBySlot[slot](verb, expected)) << "P" << slot;
        EXPECT_EQ(rules[slot].line1, expected.line1) << "P" << slot;
        EXPECT_EQ(rules[slot].line2, expected.line2) << "P" << slot;
      }
      EXPECT_EQ(FinalSyllableStressed, stressed);

      // A Word is read in place, a string_view copied first: the same result.
      PForms fromWord;
      PFormRules fromWordRules;
      fromWordRules.fill(StaleExplanation());
      DerivePForms(Word(verb), fromWord, fromWordRules);
      EXPECT_EQ(fromWord, forms);
      // Slot 1 can be included this time. Both records began with the same stale text, so a slot
      // that neither call writes must still match.
      for (int slot = 0; slot < 6; ++slot) {
        EXPECT_EQ(fromWordRules[slot].line1, rules[slot].line1) << "P" << slot;
        EXPECT_EQ(fromWordRules[slot].line2, rules[slot].line2) << "P" << slot;
      }
    }
  }
}

TEST_F(PFormRulesTest, DerivePFormsFromOneOfItsOwnSlots) {
  // The verb may be held in the very record being filled, and is overwritten
  // there before the later rules run.
  for (const char* verb : {"be", "walk"}) {
    // The reference result comes from a literal outside the record, where filling the forms cannot
    // overwrite the verb.
    PForms expected;
    PFormRules rules;
    DerivePForms(verb, expected, rules);
    for (std::size_t slot = 0; slot < 6; ++slot) {
      SCOPED_TRACE(std::string("verb \"") + verb + "\" in slot " + std::to_string(slot));
      // A new record for each slot, so that forms left by the previous pass cannot make this one
      // come out right.
      PForms forms;
      forms[slot] = verb;
      // The verb and the output share storage here. With "be" in slot 0, P0 puts "am" there, and a
      // later rule reading the verb from that slot would work on "am" instead of giving "is" for
      // P2. DerivePForms has to hold on to the original verb whichever slot it came from.
      DerivePForms(forms[slot], forms, rules);
      EXPECT_EQ(forms, expected);
    }
  }
}

}  // namespace
}  // namespace zentrivo
