/*
 * Runs CheckVerbLists on pairs of small text lists and compares its report word for word. Check
 * writes both lists, runs the checker and hands back the problem lines and the status, where 0
 * means good lists and 1 means problems. The table-driven cases break one rule each and expect a
 * single line with the file, the line number and the reason. The remaining tests cover good lists,
 * several problems at once, empty lists and a list that cannot be read.
 */
#include "verb_lists/verb_list_check.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace zentrivo {
namespace {

namespace fs = std::filesystem;

// Two small lists in a scratch folder, checked as the subcommand checks them.
class VerbListCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ =
        fs::temp_directory_path() /
        ("zentrivo-check-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A parameterised test has a '/' in its name, so the path can be two levels deep;
    // create_directories makes both, where create_directory would fail.
    fs::create_directories(folder_);
    strong_ = (folder_ / "sverbs.txt").string();
    quiz_ = (folder_ / "averbs.txt").string();
  }
  void TearDown() override { fs::remove_all(folder_); }

  // The problem lines (without the summary) and the exit status.
  std::vector<std::string> Check(const std::string& strongText, const std::string& quizText,
                                 int& status) {
    // The temporary stream is closed at the end of its statement, so the text is on disk before
    // the checker opens the file. Opening also truncates, which lets one test call Check twice.
    std::ofstream(strong_) << strongText;
    std::ofstream(quiz_) << quizText;
    std::ostringstream out;
    std::ostringstream errors;
    status = CheckVerbLists(strong_, quiz_, out, errors);
    // Problems in the lists belong on the output stream; the error stream is for a list that
    // cannot be read.
    EXPECT_EQ(errors.str(), "");
    std::vector<std::string> lines;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    EXPECT_FALSE(lines.empty());
    // Drops the summary. The guard is needed because EXPECT does not stop the function, ASSERT
    // cannot be used in one that returns a value, and pop_back on an empty vector is undefined.
    if (!lines.empty()) lines.pop_back();
    return lines;
  }

  fs::path folder_;
  std::string strong_;
  std::string quiz_;
};

// Covers what a good pair may contain: comments and blank lines, verbs that are not strong, marked
// verbs, and overcome, which has no entry of its own beside come.
TEST_F(VerbListCheckTest, CleanListsPass) {
  int status = -1;
  // inlay serves although lay is listed: belay cuts lay off from it.
  const auto problems = Check(
      "# comment\n"
      "belay belayed belayed\n"
      "come came come\n"
      "lay laid laid\n"
      "inlay inlaid inlaid\n"
      "\n"
      "begin began begun\n",
      "walk\noccur*\nquiz*\nbegin\novercome\n", status);
  EXPECT_EQ(status, 0);
  // The message is evaluated only when the expectation fails, so front() is not called on an empty
  // vector.
  EXPECT_TRUE(problems.empty()) << problems.front();
}

// One broken rule in one of the two lists. The other list has to be good, because the test accepts
// exactly one problem line.
struct BadListCase {
  const char* what;
  const char* strong;
  const char* quiz;
  const char* problem;  // the whole line, after the file name
};

// GoogleTest finds this by argument-dependent lookup and prints the case by its name instead of
// dumping the bytes of the struct.
void PrintTo(const BadListCase& bad, std::ostream* out) { *out << bad.what; }

// WithParamInterface adds just the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the fixture's own.
class BadListTest : public VerbListCheckTest, public ::testing::WithParamInterface<BadListCase> {};

TEST_P(BadListTest, ReportsTheProblemWithItsLine) {
  const BadListCase& bad = GetParam();
  int status = -1;
  const auto problems = Check(bad.strong, bad.quiz, status);
  EXPECT_EQ(status, 1);
  // Must be an ASSERT, as problems[0] is read right after it.
  ASSERT_EQ(problems.size(), 1u) << (problems.empty() ? "no problem" : problems.back());
  // The report itself tells which list is blamed, so a case does not have to say so. A line that
  // starts with neither path falls to the quiz list and fails the next check.
  const bool inStrong = problems[0].starts_with(strong_ + ":");
  const std::string file = inStrong ? strong_ : quiz_;
  EXPECT_TRUE(problems[0].starts_with(file + ":")) << problems[0];
  EXPECT_EQ(problems[0].substr(file.size()), bad.problem);
}

// Test names may hold only letters, digits and underscores, so "too long" becomes too_long. A new
// case therefore needs a description of letters, digits and spaces that is unique within its own
// suite; "two words" can serve in both.
std::string CaseName(const ::testing::TestParamInfo<BadListCase>& info) {
  std::string name = info.param.what;
  for (char& c : name) c = (c == ' ') ? '_' : c;
  return name;
}

// The good partners: a case that breaks one list pairs it with the constant for the other.
constexpr const char* Go = "go went gone\n";
constexpr const char* Walk = "walk\n";

// Order counts in both directions. forbid must stand before bid, to which its prefix would
// otherwise lead the lookup, while beat must stand after eat, in which it merely ends. become is
// refused on either side of come, because be put before came and come already gives its forms;
// forbid keeps its entry, since forbade is not for plus bid. overunderstandit has 16 letters, one
// over the limit.
INSTANTIATE_TEST_SUITE_P(
    StrongList, BadListTest,
    ::testing::Values(
        BadListCase{"two words", "go went gone\nsee saw\n", Walk,
                    ":2: expected stem, past stem and past participle"},
        BadListCase{"too long", "go went gone\noverunderstandit x y\n", Walk,
                    ":2: \"overunderstandit\" is longer than 15 characters"},
        BadListCase{"upper case", "#\nGo went gone\n", Walk,
                    ":2: \"Go\" is not a word of lower-case letters"},
        BadListCase{"not a letter", "go went go-ne\n", Walk,
                    ":1: \"go-ne\" is not a word of lower-case letters"},
        BadListCase{"duplicate", "go went gone\nsee saw seen\ngo goed goed\n", Walk,
                    ":3: \"go\" is listed already on line 1"},
        BadListCase{"found through a prefix", "bid bid bid\nforbid forbade forbidden\n", Walk,
                    ":2: \"forbid\" looks up to \"bid\" (line 1) through the prefix \"for\": list "
                    "it before \"bid\""},
        BadListCase{
            "before its ending", "beat beat beaten\neat ate eaten\n", Walk,
            ":1: \"beat\" comes before \"eat\" (line 2), which it ends in: list it after \"eat\""},
        BadListCase{
            "needs no entry", "become became become\ncome came come\n", Walk,
            ":1: \"become\" needs no entry: the list gives the same forms through \"come\""},
        BadListCase{
            "found through a prefix as it is", "come came come\nbecome became become\n", Walk,
            ":2: \"become\" needs no entry: the list gives the same forms through \"come\""}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(
    QuizList, BadListTest,
    ::testing::Values(
        BadListCase{"two words", Go, "walk\nwalk talk\n", ":2: expected one verb"},
        BadListCase{"too long", Go, "walk\novercontrolling*\n",
                    ":2: \"overcontrolling*\" is longer than 15 characters"},
        BadListCase{"upper case", Go, "Walk\n",
                    ":1: \"Walk\" is not a word of lower-case letters with an optional '*'"},
        BadListCase{"marker inside", Go, "walk\noc*cur\n",
                    ":2: \"oc*cur\": a '*' marks the stress only right after the last letter"},
        BadListCase{"marker in front", Go, "*stop\n",
                    ":1: \"*stop\": a '*' marks the stress only right after the last letter"},
        BadListCase{"two markers", Go, "oc*cur*\n",
                    ":1: \"oc*cur*\": a '*' marks the stress only right after the last letter"},
        BadListCase{"marker alone", Go, "*\n",
                    ":1: \"*\": a '*' marks the stress only right after the last letter"},
        BadListCase{"duplicate", Go, "occur\nwalk\noccur*\n",
                    ":3: \"occur\" is listed already on line 1"},
        BadListCase{"modal", Go, "walk\ncan\n",
                    ":2: \"can\" is a modal verb, which has no P-forms to practise"},
        BadListCase{"marker on no doubling", Go, "play*\n",
                    ":1: \"play*\": the '*' doubles the last letter, and \"play\" does not end in "
                    "a vowel and a "
                    "doubling consonant"},
        BadListCase{"marker on one syllable", Go, "stop*\n",
                    ":1: \"stop*\": the rules already take the last syllable of \"stop\" as "
                    "stressed; drop the '*'"},
        BadListCase{"marker on a strong verb", "begin began begun\n", "begin*\n",
                    ":1: \"begin*\": the rules already take the last syllable of \"begin\" as "
                    "stressed; drop the "
                    "'*'"},
        // The quiz would teach other forms than menu item 1 shows for the word.
        BadListCase{"one syllable unmarked", Go, "walk\nquiz\n",
                    ":2: \"quiz\": the quiz takes the last syllable of \"quiz\" as unstressed (quizing), the "
                    "rules as stressed (quizzing); mark it \"quiz*\""},
        BadListCase{"qui and a consonant unmarked", Go, "quit\n",
                    ":1: \"quit\": the quiz takes the last syllable of \"quit\" as unstressed (quiting), the "
                    "rules as stressed (quitting); mark it \"quit*\""},
        BadListCase{"marker on two vowels", Go, "need*\n",
                    ":1: \"need*\": the quiz takes the last syllable of \"need\" as stressed (needding), the "
                    "rules as unstressed (needing); drop the '*', or leave the verb out if the rules get it wrong"},
        // No typed answer could match these: the quiz would ask them for ever.
        BadListCase{"a digit", Go, "w4lk\n",
                    ":1: \"w4lk\" is not a word of lower-case letters with an optional '*'"},
        BadListCase{"a marker behind a capital", Go, "Oc*cur\n",
                    ":1: \"Oc*cur\" is not a word of lower-case letters with an optional '*'"}),
    CaseName);

// Where the rules would ask instead of deciding, either choice passes: visit unmarked and admit
// with its marker. Where they decide, the list has to agree, as squid* does.
TEST_F(VerbListCheckTest, AStressTheRulesAskAboutIsTheListsToMark) {
  int status = -1;
  // visit and admit are asked about in menu item 1; stop and quiz* agree.
  const auto problems = Check(Go, "visit\nadmit*\nstop\nquiz*\nsquid*\n", status);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(problems.empty()) << problems.front();
}

TEST_F(VerbListCheckTest, QuizListProblemsComeInLineOrder) {
  int status = -1;
  const auto problems = Check(Go, "walk\nWalk\nquiz\nwalk talk\nneed*\nwalk\n*stop\n", status);
  EXPECT_EQ(status, 1);
  std::vector<int> lines;
  // Skips the path and the colon after it; atoi then reads the line number and stops at the next
  // colon.
  for (const std::string& problem : problems) lines.push_back(std::atoi(problem.c_str() + quiz_.size() + 1));
  EXPECT_EQ(lines, (std::vector<int>{2, 3, 4, 5, 6, 7}));
}

// Calls the checker directly, because Check would create both files and expects an empty error
// stream. The output must stay empty as well, without even a summary.
TEST_F(VerbListCheckTest, AnUnreadableListFailsOnTheErrorStream) {
  std::ofstream(quiz_) << "walk\n";
  std::ostringstream out;
  std::ostringstream errors;
  EXPECT_EQ(CheckVerbLists((folder_ / "missing.txt").string(), quiz_, out, errors), 1);
  EXPECT_NE(errors.str().find("missing.txt"), std::string::npos) << errors.str();
  EXPECT_EQ(out.str(), "");
}

TEST_F(VerbListCheckTest, AnEmptyListIsAProblem) {
  // Two empty files once passed as two good lists.
  const std::string quizProblem = ": no quiz verbs in the list";
  const std::string strongProblem = ": no strong verbs in the list";
  int status = -1;
  // Both lists are reported in one run, the strong verbs first, and without a line number, as
  // there is no line to point at.
  auto problems = Check("", "", status);
  EXPECT_EQ(status, 1);
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0], strong_ + strongProblem);
  EXPECT_EQ(problems[1], quiz_ + quizProblem);

  // Comments and blank lines are not entries, so a file made of them is as empty as one of no
  // bytes. The good strong list adds no line of its own.
  problems = Check("go went gone\n", "# only a comment\n\n", status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(problems, std::vector<std::string>{quiz_ + quizProblem});
}

}  // namespace
}  // namespace zentrivo
