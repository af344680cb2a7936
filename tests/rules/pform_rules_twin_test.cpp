// The fast rule interpreter against its plain twin: the same forms and
// explanations for every word of both shipped lists, every word of the
// engine fuzz target's corpus, and every short word over the letters the
// rules look at, under both stress flags.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "lexicon/strong_verb_lookup.h"
#include "plain_pform_rules.h"
#include "rules/pform_rules.h"
#include "rules/stress.h"
#include "rules_fixture.h"
#include "verb_lists/verb_list_text.h"

namespace zentrivo {
namespace {

namespace fs = std::filesystem;

const std::string DataDir = ZENTRIVO_TEST_DIR "/../../data";
const std::string EngineCorpus = ZENTRIVO_TEST_DIR "/../../fuzz/corpus/engine";

using RuleOperation = Word (*)(std::string_view, RuleText&);
constexpr RuleOperation FastRules[] = {DeriveP0, DeriveP1, DeriveP2, DeriveP3, DeriveP4, DeriveP5};

std::string Shown(const Word& form, const RuleText& rule) {
  return "\"" + form.str() + "\" / \"" + rule.line1.str() + "\" / \"" + rule.line2.str() + "\"";
}

// Where the two ways part for the word, or "" where they agree.
std::string Disagreement(std::string_view word) {
  for (const bool stressed : {false, true}) {
    FinalSyllableStressed = stressed;
    const std::string where = "\"" + std::string(word) + "\"" + (stressed ? " stressed" : "") + ", P";
    for (int form = 0; form < 6; ++form) {
      RuleText fast;
      RuleText plain;
      const Word fastForm = FastRules[form](word, fast);
      const Word plainForm = testing::PlainDerive(form, word, plain);
      if (Shown(fastForm, fast) != Shown(plainForm, plain)) {
        return where + std::to_string(form) + ": fast " + Shown(fastForm, fast) + ", plain " + Shown(plainForm, plain);
      }
    }
    PForms fast;
    PForms plain;
    PFormRules fastRules;
    PFormRules plainRules;
    DerivePForms(word, fast, fastRules);
    testing::PlainDerivePForms(word, plain, plainRules);
    for (std::size_t form = 0; form < 6; ++form) {
      const bool same = form == 1 ? fast[1] == plain[1] : Shown(fast[form], fastRules[form]) == Shown(plain[form], plainRules[form]);
      if (!same) {
        return where + std::to_string(form) + " of DerivePForms: fast " + Shown(fast[form], fastRules[form]) +
               ", plain " + Shown(plain[form], plainRules[form]);
      }
    }
  }
  return "";
}

class PlainTwinTest : public testing::RulesTest {
 protected:
  // Every word both ways; the first few disagreements are reported.
  static void ExpectAgreement(const std::vector<std::string>& words) {
    ASSERT_FALSE(words.empty());
    int disagreements = 0;
    for (const std::string& word : words) {
      const std::string difference = Disagreement(word);
      if (!difference.empty() && ++disagreements <= 5) ADD_FAILURE() << difference;
    }
    EXPECT_EQ(disagreements, 0) << "of " << words.size() << " words";
  }

  // The shipped strong verbs in the tree, in the list's order; their words,
  // each also behind every separable prefix.
  static std::vector<std::string> UseShippedStrongVerbs() {
    std::vector<StrongVerbLine> lines;
    std::vector<std::string> problems;
    EXPECT_EQ(ReadStrongVerbText(DataDir + "/sverbs.txt", lines, problems), ListText::Read);
    EXPECT_TRUE(problems.empty());
    std::vector<StrongVerb> verbs;
    std::vector<std::string> words;
    for (const StrongVerbLine& line : lines) {
      verbs.push_back(line.verb);
      for (const Word* word : {&line.verb.stem, &line.verb.pastStem, &line.verb.pastParticiple}) {
        words.push_back(word->str());
      }
      for (const std::string_view prefix : SeparablePrefixes) words.push_back(std::string(prefix) + line.verb.stem.str());
    }
    FillStrongVerbTree(verbs, StrongVerbTree);
    return words;
  }
};

TEST_F(PlainTwinTest, AgreeOnBothShippedLists) {
  std::vector<std::string> words = UseShippedStrongVerbs();
  std::vector<QuizVerbLine> quiz;
  std::vector<std::string> problems;
  ASSERT_EQ(ReadQuizVerbText(DataDir + "/averbs.txt", quiz, problems), ListText::Read);
  for (const QuizVerbLine& line : quiz) {
    words.push_back(line.entry.str());  // the marker and all, as a list may hold it
    Word verb = line.entry;
    (void)DecideMarkedFinalStress(verb);
    words.push_back(verb.str());
  }
  ExpectAgreement(words);
}

TEST_F(PlainTwinTest, AgreeOnTheEngineFuzzCorpus) {
  // The target's own strong verbs, and each of its inputs cut at the zero
  // bytes into words, raw and normalised, as it reads them.
  UseStrongVerbs({{"stand", "stood", "stood"}, {"come", "came", "come"}, {"be", "were", "been"},
                  {"begin", "began", "begun"}, {"go", "went", "gone"}, {"set", "set", "set"}});
  std::vector<std::string> words;
  for (const fs::directory_entry& entry : fs::directory_iterator(EngineCorpus)) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string input((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(input.empty()) << entry.path();
    std::string field;
    for (const char c : input.substr(1) + '\0') {
      if (c != '\0') {
        field.push_back(c);
        continue;
      }
      words.push_back(field);
      words.push_back(NormaliseWord(field).str());
      field.clear();
    }
  }
  ExpectAgreement(words);
}

TEST_F(PlainTwinTest, AgreeOnEveryShortWordAndOnRandomBytes) {
  UseShippedStrongVerbs();
  // Vowels and consonants the conditions name, one that none names, a
  // non-letter; every word of up to four of them.
  const std::string letters = "aeiouybcehsxzkt1";
  std::vector<std::string> words = {""};
  for (std::size_t from = 0, length = 1; length <= 4; ++length) {
    const std::size_t to = words.size();
    for (std::size_t i = from; i < to; ++i) {
      for (const char c : letters) words.push_back(words[i] + c);
    }
    from = to;
  }
  for (const char* special : {"be", "have", "can", "would", "shall", "might"}) words.push_back(special);
  std::mt19937 random(16);
  for (int i = 0; i < 20000; ++i) {
    std::string word(random() % 20, ' ');
    for (char& c : word) c = static_cast<char>(1 + random() % 255);
    words.push_back(word);
  }
  ExpectAgreement(words);
}

}  // namespace
}  // namespace zentrivo
