// zentrivo-verbs progress against fixture stores made here, at fixed times:
// the report of one student, of a class, the CSV read back by Python's own
// CSV reader, and the messages for a missing, empty or unreadable file.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "progress/sqlite/sqlite_progress_store.h"
#include "progress/utc_time.h"
#include "support/tool_run.h"

namespace zentrivo {
namespace {

namespace fs = std::filesystem;

Asking Quiz(int item, const char* verb, const char* pronoun, const char* asked, const char* expected,
            const char* answer, bool right) {
  Asking a;
  a.item = item;
  a.title = item == 4 ? "P-form quiz" : "Verb phrase quiz: present and past simple active";
  a.verb = verb;
  a.pronoun = pronoun;
  a.asked = asked;
  a.expected = expected;
  a.answer = answer;
  a.right = right;
  a.pattern = item == 4 ? "" : "(pronoun) (P4)";
  // The capital P decides which rule is stored: "P5" gives a text with P5 and the expected form,
  // while "past simple active" starts with a small p and gets the fixed P4 rule of walked.
  a.rule = std::string(asked).starts_with("P") ? std::string(asked) + ": Normal default, add \"ed\": " + expected
                                                : "P4: Normal default, add \"ed\": walked";
  // A right answer is stored as Stay, never as Pass, so these stores move no verb up: walk remains
  // in box 1 after its right phrase answer, and a verb that was never missed does not come into
  // the review.
  a.review = right ? ReviewMove::Stay : ReviewMove::Miss;
  return a;
}

// Gives each test a folder of its own, fills it with the stores of Ana and Ben, and runs the built
// tool there. The stores are local to the helpers, so they are closed before the tool opens the
// files.
class ProgressReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep tests that run side by side apart.
    folder_ = fs::temp_directory_path() / ("zentrivo-report-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Ana: two weeks of item 4 and item 5, walk's P4 missed twice, a phrase
  // missed with an answer a CSV must quote; stop looked at in item 1.
  fs::path Ana() {
    const fs::path file = folder_ / "ana.sqlite";
    auto store = SqliteProgressStore::OpenForRecording(file, SystemProgressTime);
    Write(*store, "2026-12-14T10:00:00Z", Quiz(4, "walk", "", "P4", "walked", "walkt", false));
    Write(*store, "2026-12-14T10:00:05Z", Quiz(4, "walk", "", "P5", "walked", "walked", true));
    Write(*store, "2026-12-16T10:00:00Z", Quiz(4, "walk", "", "P4", "walked", "walkd", false));
    Write(*store, "2026-12-21T08:00:00Z", Quiz(4, "walk", "", "P4", "walked", "walkt", false));
    Write(*store, "2026-12-21T08:00:04Z", Quiz(4, "stop", "", "P4", "stopped", "stopped", true));
    Write(*store, "2026-12-22T19:30:00Z", Quiz(5, "walk", "he", "past simple active", "he walked", "walk, \"he\"\nsaid", false));
    Write(*store, "2026-12-22T19:30:09Z", Quiz(5, "walk", "he", "present simple active", "he walks", "walks", true));
    EXPECT_EQ(store->WriteLookedAt("", *ParseUtcTime("2026-12-22T19:00:00Z"), {1, "stop", ""}), StoreWrite::Written);
    return file;
  }
  fs::path Ben() {
    const fs::path file = folder_ / "ben.sqlite";
    auto store = SqliteProgressStore::OpenForRecording(file, SystemProgressTime);
    Write(*store, "2026-12-20T09:00:00Z", Quiz(4, "go", "", "P4", "went", "went", true));
    return file;
  }
  // ASSERT_EQ returns from the function it stands in, which must be void. A failure therefore ends
  // only this call: Ana() and Ben() go on to their next answer, with the test marked as failed.
  static void Write(SqliteProgressStore& store, const char* time, const Asking& asking) {
    ASSERT_EQ(store.WriteAsking("", *ParseUtcTime(time), asking), StoreWrite::Written) << store.LastError();
  }

  // The tool starts inside folder_, so a plain name such as ana.sqlite finds the store, and the
  // output shows that name without a folder that changes from run to run.
  ToolRun Run(const std::string& arguments) const {
    return RunToolIn(folder_, ZENTRIVO_VERBS_TOOL, "progress " + arguments);
  }

  fs::path folder_;
};

TEST_F(ProgressReportTest, OneStudentsItemsTrendMissesAndReview) {
  const fs::path ana = Ana();
  const ToolRun run = Run("--db ana.sqlite");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // Item 4 has 2 right of 5, 40%. The first week has 1 right of 3, 33%, the second 2 of 4, 50%;
  // the verb looked at in item 1 is listed as practised but counts in no week. P4 of walk was
  // missed three times, and walkt is both the commonest and the latest of its wrong answers.
  EXPECT_EQ(run.out,
            "Practised\n"
            "  item  askings  right  last day    title\n"
            "     1        1      -  2026-12-22  P-forms of verbs (verbs looked at)\n"
            "     4        5    40%  2026-12-21  P-form quiz\n"
            "     5        2    50%  2026-12-22  Verb phrase quiz: present and past simple active\n"
            "\n"
            "Share right by week\n"
            "  week of     askings  right\n"
            "  2026-12-14        3    33%\n"
            "  2026-12-21        4    50%\n"
            "\n"
            "Missed most\n"
            "  3 times    walk, P4: \"walkt\", not \"walked\"\n"
            "             P4: Normal default, add \"ed\": walked\n"
            "  1 time     walk, he, past simple active: \"walk, \"he\"\nsaid\", not \"he walked\"\n"
            "             (pronoun) (P4); P4: Normal default, add \"ed\": walked\n"
            "\n"
            "Due for review\n"
            "  walk             P-form quiz     box 1  at the next run\n"
            "  walk             phrase quizzes  box 1  at the next run\n");

  // The day itself is included: the two item 4 answers of that morning stay, one of them right, so
  // 5 askings at 40% become 2 at 50%.
  const ToolRun since = Run("--db ana.sqlite --since 2026-12-21");
  EXPECT_EQ(since.status, 0);
  EXPECT_NE(since.out.find("Since 2026-12-21\n"), std::string::npos);
  EXPECT_NE(since.out.find("     4        2    50%  2026-12-21  P-form quiz\n"), std::string::npos) << since.out;
  EXPECT_EQ(since.out.find("2026-12-14"), std::string::npos) << "nothing before the day";
}

TEST_F(ProgressReportTest, TheCsvReadsBackWithACsvReader) {
  Ana();
  const ToolRun run = Run("--db ana.sqlite --csv");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.substr(0, run.out.find("\r\n")),
            "time,item,verb,pronoun,asked,expected,answer,right,looked_up,pattern_shown");
  if (std::system("python3 -c '' 2>/dev/null") != 0) GTEST_SKIP() << "python3 is not here to read the CSV back";
  // Python's csv module, strict, turns each row into one line of fields
  // joined by " | ", a newline inside a field shown as \n.
  const std::string read = "python3 -c 'import csv,sys\n"
                           "for row in csv.reader(open(sys.argv[1], newline=\"\"), strict=True):\n"
                           "    print(\" | \".join(f.replace(\"\\n\", \"\\\\n\") for f in row))' '" +
                           (folder_ / "out.txt").string() + "' > '" + (folder_ / "rows.txt").string() + "'";
  // The script stands in single quotes for the shell, so it must hold none itself. It reads the
  // tool's output from out.txt; newline="" hands the line ends to the csv module untouched, and
  // strict mode raises an error on bad CSV, which makes the command fail here.
  ASSERT_EQ(std::system(read.c_str()), 0);
  // Seven rows for seven answers: the verb looked at in item 1 has none. The answer with a comma,
  // quotes and a line break must come back as one field.
  EXPECT_EQ(ReadFile(folder_ / "rows.txt"),
            "time | item | verb | pronoun | asked | expected | answer | right | looked_up | pattern_shown\n"
            "2026-12-14T10:00:00Z | 4 | walk |  | P4 | walked | walkt | 0 | 0 | 0\n"
            "2026-12-14T10:00:05Z | 4 | walk |  | P5 | walked | walked | 1 | 0 | 0\n"
            "2026-12-16T10:00:00Z | 4 | walk |  | P4 | walked | walkd | 0 | 0 | 0\n"
            "2026-12-21T08:00:00Z | 4 | walk |  | P4 | walked | walkt | 0 | 0 | 0\n"
            "2026-12-21T08:00:04Z | 4 | stop |  | P4 | stopped | stopped | 1 | 0 | 0\n"
            "2026-12-22T19:30:00Z | 5 | walk | he | past simple active | he walked | walk, \"he\"\\nsaid | 0 | 0 | 0\n"
            "2026-12-22T19:30:09Z | 5 | walk | he | present simple active | he walks | walks | 1 | 0 | 0\n");
}

TEST_F(ProgressReportTest, AClassOfFilesHasASummaryOnTopAndATableAStudent) {
  Ana();
  Ben();
  const ToolRun run = Run("--db ana.sqlite --db ben.sqlite");
  EXPECT_EQ(run.status, 0) << run.err;
  // Ana has 3 right of 7, 42.9% rounded to 43%, and walk is due twice, once for each kind of quiz.
  // Ben missed nothing, so nothing is due. The text is cut at the first blank line, which ends the
  // summary.
  EXPECT_EQ(run.out.substr(0, run.out.find("\n\n")),
            "Class of 2 students\n"
            "  student          askings  right  last day    due\n"
            "  ana                    7    43%  2026-12-22    2\n"
            "  ben                    1   100%  2026-12-20    0");
  EXPECT_NE(run.out.find("\n== ana (ana.sqlite)\nPractised\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\n== ben (ben.sqlite)\nPractised\n"
                         "  item  askings  right  last day    title\n"
                         "     4        1   100%  2026-12-20  P-form quiz\n"),
            std::string::npos)
      << run.out;

  const ToolRun csv = Run("--db ana.sqlite --db ben.sqlite --csv");
  EXPECT_EQ(csv.status, 0);
  // With two files each row starts with the student, named after the file without its ending; the
  // CSV of a single file has no such column.
  EXPECT_EQ(csv.out.substr(0, csv.out.find("\r\n")),
            "student,time,item,verb,pronoun,asked,expected,answer,right,looked_up,pattern_shown");
  EXPECT_NE(csv.out.find("\r\nben,2026-12-20T09:00:00Z,4,go,,P4,went,went,1,0,0\r\n"), std::string::npos) << csv.out;
}

TEST_F(ProgressReportTest, NoStoreOrAnEmptyOneIsSaidSoAndAnUnreadableOneFails) {
  struct Case {
    const char* name;
    void (*make)(const fs::path& folder);
    int status;
    const char* out;
    const char* err;
  };
  const Case cases[] = {
      {"no file", [](const fs::path&) {}, 0, "No progress is recorded yet: there is no p.sqlite.\n", ""},
      {"an empty store",
       [](const fs::path& folder) { (void)SqliteProgressStore::OpenForRecording(folder / "p.sqlite", SystemProgressTime); },
       0, "Nothing is recorded in p.sqlite yet.\n", ""},
      {"an empty file", [](const fs::path& folder) { std::ofstream(folder / "p.sqlite"); }, 0,
       "Nothing is recorded in p.sqlite yet.\n", ""},
      {"not a database", [](const fs::path& folder) { std::ofstream(folder / "p.sqlite") << std::string(500, 'x'); }, 1,
       "", "zentrivo-verbs: p.sqlite is damaged\n"},
      {"ours, with a version below zero",
       [](const fs::path& folder) {
         (void)SqliteProgressStore::OpenForRecording(folder / "p.sqlite", SystemProgressTime);
         // The store made above is a temporary, closed at the end of its statement, before this
         // connection opens the file. The file stays a valid database, so the refusal rests on the
         // version alone.
         sqlite3* db = nullptr;
         sqlite3_open((folder / "p.sqlite").c_str(), &db);
         sqlite3_exec(db, "PRAGMA user_version = -3", nullptr, nullptr, nullptr);
         sqlite3_close(db);
       },
       1, "", "zentrivo-verbs: p.sqlite is damaged\n"},
      {"a folder", [](const fs::path& folder) { fs::create_directory(folder / "p.sqlite"); }, 1, "",
       "zentrivo-verbs: p.sqlite is a folder\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts without p.sqlite. remove_all takes away a folder as well as a file, and a
    // missing path is no error.
    fs::remove_all(folder_ / "p.sqlite");
    c.make(folder_);
    const ToolRun run = Run("--db p.sqlite");
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
  }
}

TEST_F(ProgressReportTest, WithoutDbItIsTheTutorsOwnFile) {
  Ben();
  setenv("ZENTRIVO_PROGRESS", (folder_ / "ben.sqlite").c_str(), 1);
  const ToolRun own = Run("");
  EXPECT_EQ(own.status, 0);
  EXPECT_NE(own.out.find("     4        1   100%  2026-12-20  P-form quiz\n"), std::string::npos) << own.out;
  setenv("ZENTRIVO_PROGRESS", "off", 1);
  const ToolRun off = Run("");
  // The tool is a child process and inherits the variable from this one. It is cleared here so
  // that later tests in the same process do not see it; the checks before this line do not end the
  // test early, so it is reached even when they fail.
  unsetenv("ZENTRIVO_PROGRESS");
  EXPECT_EQ(off.status, 0);
  EXPECT_EQ(off.out, "Recording is off (ZENTRIVO_PROGRESS=off): there is no progress file.\n");
}

TEST_F(ProgressReportTest, BadArgumentsAreUsageErrors) {
  // Status 2 marks a wrong command line, apart from the 1 of an unreadable file. Month 13 has the
  // shape of a date but is none, and the bare --db and --since lack their values.
  for (const char* arguments : {"--since 2026-13-01", "--since yesterday", "--db", "--since", "--bogus", "extra"}) {
    const ToolRun run = Run(arguments);
    EXPECT_EQ(run.status, 2) << arguments;
    EXPECT_NE(run.err.find("(try --help)"), std::string::npos) << arguments << ": " << run.err;
  }
}

}  // namespace
}  // namespace zentrivo
