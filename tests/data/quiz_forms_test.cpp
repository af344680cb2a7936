// Every quiz verb, drawn from the shipped averbs.dat and derived with the
// shipped sverbs.dat exactly as the quizzes do, must give the forms of the
// reviewed table in quiz_expected_forms.txt.

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "formats/quiz_verb_record.h"
#include "lexicon/strong_verb_file.h"
#include "lexicon/strong_verb_tree.h"
#include "rules/letter_classes.h"
#include "rules/pform_rules.h"
#include "rules/stress.h"

namespace zentrivo {
namespace {

// Both paths are macros set by the build, so the tests do not depend on the folder they are
// started in.
const std::string RunDir = ZENTRIVO_RUN_DIR;
const std::string ExpectedFormsPath = ZENTRIVO_EXPECTED_FORMS;

// The line number is kept for failure messages. The form Pn sits at index n - 2, so P4 is
// forms[2].
struct ExpectedRow {
  int line = 0;
  std::array<std::string, 4> forms;  // P2 to P5
};

// Rows "stem P2 P3 P4 P5"; malformed or repeated rows go into problems.
std::map<std::string, ExpectedRow> ReadExpectedForms(std::vector<std::string>& problems) {
  std::map<std::string, ExpectedRow> rows;
  std::ifstream in(ExpectedFormsPath);
  if (!in) problems.push_back("cannot read " + ExpectedFormsPath);
  std::string text;
  // Blank and comment lines count too, so the number in a message matches the one an editor shows.
  for (int line = 1; std::getline(in, text); ++line) {
    std::istringstream fields(text);
    std::vector<std::string> words;
    for (std::string word; fields >> word;) words.push_back(word);
    if (words.empty() || words[0].front() == '#') continue;
    const std::string where = "line " + std::to_string(line) + ": ";
    if (words.size() != 5) {
      problems.push_back(where + "expected a stem and four forms");
      continue;
    }
    ExpectedRow row{line, {words[1], words[2], words[3], words[4]}};
    // emplace keeps the first row of a stem and reports a later one as false, so a repeated row
    // cannot silently replace the forms.
    if (!rows.emplace(words[0], row).second) problems.push_back(where + words[0] + " again");
  }
  return rows;
}

// A read succeeds only for a whole record, so a short tail ends the loop and is not decoded. A
// missing file gives an empty list, which SetUp turns into a failure.
std::vector<Word> ReadQuizRecords(const std::string& path) {
  std::vector<Word> entries;
  std::ifstream in(path, std::ios::binary);
  QuizVerbRecord record;
  while (in.read(reinterpret_cast<char*>(record.data()),
                 static_cast<std::streamsize>(record.size()))) {
    entries.push_back(DecodeQuizVerbRecord(record));
  }
  return entries;
}

// The strong verbs go into a global tree, filled once for the suite and cleared at its end. The
// quiz entries and the table are read anew for each test, as members of the fixture.
class QuizFormsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    FillLetterClasses();
    // The result is kept for SetUp, where a failed assertion stops the single test before its body
    // runs on an empty tree.
    loaded_ = LoadStrongVerbsFrom(RunDir + "/sverbs.dat", StrongVerbTree);
  }
  static void TearDownTestSuite() { StrongVerbTree.Clear(); }

  void SetUp() override {
    ASSERT_TRUE(loaded_) << "no " << RunDir << "/sverbs.dat: build the verb_lists target";
    entries_ = ReadQuizRecords(RunDir + "/averbs.dat");
    ASSERT_FALSE(entries_.empty()) << "no quiz verbs in " << RunDir << "/averbs.dat";
    std::vector<std::string> problems;
    expected_ = ReadExpectedForms(problems);
    // Bad rows are reported without stopping, so one run shows them all and still checks the verbs
    // whose rows are good.
    for (const auto& problem : problems) ADD_FAILURE() << ExpectedFormsPath << ": " << problem;
  }

  static bool loaded_;
  std::vector<Word> entries_;
  std::map<std::string, ExpectedRow> expected_;
};

bool QuizFormsTest::loaded_ = false;

TEST_F(QuizFormsTest, EveryQuizVerbGetsTheFormsOfTheTable) {
  for (const Word& entry : entries_) {
    // A copy, because DecideMarkedFinalStress may change the word it is given: the changed word is
    // the key into the table, while the entry as stored goes into the messages.
    Word verb = entry;
    // This is a global, so it has to be set for each verb before DerivePForms; otherwise the
    // previous verb's stress would still be in it.
    FinalSyllableStressed = DecideMarkedFinalStress(verb);
    PForms forms;
    PFormRules rules;
    DerivePForms(verb, forms, rules);

    const auto row = expected_.find(verb.str());
    if (row == expected_.end()) {
      ADD_FAILURE() << "quiz verb " << entry << " has no row in the table";
      continue;
    }
    // Collected over P2 to P5, so that one failure shows every wrong form of the verb.
    std::string differences;
    for (int p = 2; p <= 5; ++p) {
      const std::string& want = row->second.forms[p - 2];
      if (forms[p] != want) {
        differences += " P" + std::to_string(p) + " " + forms[p].str() + " (table: " + want + ")";
      }
    }
    EXPECT_TRUE(differences.empty()) << entry << ":" << differences;
  }
}

// A row without its quiz verb is a verb that left the quiz unnoticed, or a
// misspelt stem whose row checks nothing.
TEST_F(QuizFormsTest, EveryRowBelongsToAQuizVerb) {
  // Counted by the word that is left once the stress is decided, not by the stored entry. Two
  // records that differ only in what that step removes therefore meet under one stem and show as a
  // count of 2.
  std::map<std::string, int> drawn;
  for (Word entry : entries_) {
    (void)DecideMarkedFinalStress(entry);
    ++drawn[entry.str()];
  }
  for (const auto& [stem, row] : expected_) {
    EXPECT_EQ(drawn.count(stem), 1u)
        << "line " << row.line << ": " << stem << " is not in the quiz list";
  }
  for (const auto& [stem, count] : drawn)
    EXPECT_EQ(count, 1) << stem << " is drawn from " << count << " records";
}

// A lower bound, so verbs can be added without touching this test.
TEST_F(QuizFormsTest, TheQuizHasThreeHundredVerbsOrMore) { EXPECT_GE(entries_.size(), 300u); }

}  // namespace
}  // namespace zentrivo
