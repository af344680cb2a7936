// Review through the real store: a verb missed yesterday leads the first
// batch of a run with review on; without it the draw stays the uniform one.
// And files of the first schema version, migrated for recording and read as
// they are.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "progress/sqlite/progress_schema.h"
#include "progress/sqlite/sqlite_progress_store.h"
#include "progress/store_recorder.h"
#include "progress/utc_time.h"
#include "quiz/pform_quiz.h"
#include "quiz/quiz_fixture.h"
#include "support/tool_run.h"

namespace zentrivo {
namespace {

namespace fs = std::filesystem;

// The miss and the new run are only 16 hours apart, which is enough: box 1 waits for the next run,
// not for a full day.
const ProgressTime Yesterday = *ParseUtcTime("2026-12-19T17:00:00Z");
const ProgressTime Today = *ParseUtcTime("2026-12-20T09:00:00Z");

ProgressClock At(ProgressTime time) {
  return [time] { return time; };
}

// One form of the P-form quiz as answered, with its move in the review.
Asking FormAnswered(const char* verb, const char* asked, const char* expected, const char* answer, ReviewMove move) {
  Asking asking;
  asking.item = 4;
  asking.verb = verb;
  asking.asked = asked;
  asking.expected = expected;
  asking.answer = answer;
  asking.right = std::string_view(expected) == answer;
  asking.review = move;
  return asking;
}

// Drives the P-form quiz with typed lines and reads the outcome back from one store file. The
// helpers that open the store keep it in a local variable, so it is closed again when they return.
class ReviewTest : public testing::QuizFolderTest {
 protected:
  void SetUp() override {
    QuizFolderTest::SetUp();
    WriteQuizVerbs({"stop", "play", "jump", "talk", "open", "look", "call"});
  }
  fs::path File() const { return fs::current_path() / "progress.sqlite"; }

  // The P-form quiz's first batch, each verb answered wrong at P2 and then
  // left alone; returns the verbs asked, in order.
  std::vector<std::string> FirstBatch(const QuizProgress& progress, const std::vector<std::string>& answers = {}) {
    std::vector<std::string> asked;
    for (int verb = 0; verb < QuizBatchSize; ++verb) {
      const std::string answer = verb < static_cast<int>(answers.size()) ? answers[verb] : "x";
      // The lines are queued before the quiz starts; the callback reads the verb off the screen
      // when its line is reached. Trailing spaces are cut: after "walk" the last letter is at 3,
      // so erasing starts at 4, and on an all-blank text npos + 1 wraps to 0 and leaves an empty
      // string.
      keys.Line(answer, [&asked] {
        std::string shown = TextAt(20, 3, 15);
        shown.erase(shown.find_last_not_of(' ') + 1);
        asked.push_back(shown);
      });
      // Each verb gets four typed lines and an empty one. The right ones are the forms of walk, so
      // an answer other than x fits only where walk is the verb asked.
      if (answer == "x") {
        keys.Line("x").Line("x").Line("x");
      } else {
        keys.Line("walking").Line("walked").Line("walked");
      }
      keys.Line("");
    }
    keys.Line("n");  // the missed ones come back: quit there
    // The source gives 4 each time, so every call starts from the same draw and the lists of
    // different calls can be compared.
    QuizRandom random([] { return 4u; });
    try {
      RunPFormQuiz(random, progress);
    } catch (const EndOfInput&) {
    }
    // Drops lines left unread, which would otherwise answer the next batch, and with them the
    // callbacks that refer to the local asked.
    keys = testing::StepBackend();
    return asked;
  }

  void MissWalkYesterday() {
    auto store = SqliteProgressStore::OpenForRecording(File(), At(Yesterday));
    ASSERT_EQ(store->WriteAsking("", Yesterday, FormAnswered("walk", "P4", "walked", "walkt", ReviewMove::Miss)),
              StoreWrite::Written);
  }

  std::vector<StoredReview> Review() {
    SqliteProgressStore::Reading reading;
    std::string error;
    auto store = SqliteProgressStore::OpenForReading(File(), reading, error);
    std::vector<StoredReview> rows;
    EXPECT_TRUE(store && store->ReadReview(rows)) << error;
    return rows;
  }
};

TEST_F(ReviewTest, AVerbMissedYesterdayLeadsTheFirstBatchOnlyWithReview) {
  MissWalkYesterday();
  const std::vector<std::string> uniform = FirstBatch({});
  ASSERT_EQ(uniform.size(), 5u);
  // walk is not in the plain draw, so its lead further down can come only from the review.
  EXPECT_EQ(std::count(uniform.begin(), uniform.end(), "walk"), 0);

  auto store = SqliteProgressStore::OpenForRecording(File(), At(Today));
  StoreRecorder reviewing(*store, At(Today));
  // walk takes one of the five places, so the fifth verb of the plain draw falls out. walk is
  // answered right and moves to box 2; the other four get x and are missed.
  const std::vector<std::string> reviewed = FirstBatch({&reviewing, &reviewing}, {"walks"});
  ASSERT_EQ(reviewed.size(), 5u);
  EXPECT_EQ(reviewed[0], "walk");
  EXPECT_EQ(std::vector<std::string>(reviewed.begin() + 1, reviewed.end()),
            std::vector<std::string>(uniform.begin(), uniform.begin() + 4))
      << "the rest of the five drawn as before";
  {
    // A later run without review, over a store with verbs due.
    StoreRecorder recorder(*store, At(Today + std::chrono::hours(1)));
    // All five verbs of the plain draw are missed here, an hour later, among them the one that the
    // reviewed batch left out. That is why the next run is expected to have the whole uniform set
    // due.
    const std::vector<std::string> recordedOnly = FirstBatch({&recorder, nullptr});
    EXPECT_EQ(recordedOnly, uniform) << "without review the draw is the uniform one, seed for seed";
  }
  store.reset();

  // Answered right: box 2, due in four days, so not again at the next run.
  const auto review = Review();
  const auto walk = std::find_if(review.begin(), review.end(), [](const StoredReview& r) { return r.verb == "walk"; });
  ASSERT_NE(walk, review.end());
  EXPECT_EQ(walk->kind, QuizKind::PForms);
  EXPECT_EQ(walk->state, (ReviewState{2, Today}));
  auto again = SqliteProgressStore::OpenForRecording(File(), At(Today + std::chrono::hours(2)));
  StoreRecorder nextRun(*again, At(Today + std::chrono::hours(2)));
  const auto due = nextRun.TakeDueVerbs(QuizKind::PForms, 5);
  EXPECT_EQ(std::count(due.begin(), due.end(), "walk"), 0);
  EXPECT_EQ(std::set<std::string>(due.begin(), due.end()), std::set<std::string>(uniform.begin(), uniform.end()))
      << "the verbs missed in the last run";
  EXPECT_EQ(std::set<std::string>(due.begin(), due.end()).size(), due.size()) << "each once";
  EXPECT_TRUE(nextRun.TakeDueVerbs(QuizKind::PForms, 5).empty()) << "handed out once a run";
  EXPECT_TRUE(nextRun.TakeDueVerbs(QuizKind::Phrases, 5).empty()) << "a kind of its own";
}

TEST(ProgressMigration, AFileOfTheFirstVersionIsReadAsItIsAndMigratedForRecording) {
  const fs::path file = fs::temp_directory_path() / ("zentrivo-migration-" + std::to_string(getpid()) + ".sqlite");
  // Works on a copy, since opening for recording migrates the file and would leave no first
  // version for the next test run.
  fs::copy_file(ZENTRIVO_TEST_DIR "/fixtures/progress_v1.sqlite", file, fs::copy_options::overwrite_existing);
  const std::string first = ReadFile(file);

  {
    SqliteProgressStore::Reading reading;
    std::string error;
    auto store = SqliteProgressStore::OpenForReading(file, reading, error);
    ASSERT_TRUE(store) << error;
    std::vector<StoredAsking> askings;
    ASSERT_TRUE(store->ReadAskings(std::nullopt, askings));
    EXPECT_EQ(askings.size(), 16u);
    std::vector<StoredReview> review;
    ASSERT_TRUE(store->ReadReview(review));
    EXPECT_EQ(review.size(), 4u);
  }
  // The store is closed by now. Comparing inside EXPECT_TRUE keeps a failure from printing the
  // whole binary file.
  EXPECT_TRUE(ReadFile(file) == first) << "reading never changes the file";

  {
    auto store = SqliteProgressStore::OpenForRecording(file, At(Today));
    ASSERT_TRUE(store->CanRecord()) << store->Notice();
    EXPECT_EQ(store->Notice(), "");
    EXPECT_EQ(store->WriteAsking("", Today, FormAnswered("give", "P2", "gives", "gives", ReviewMove::Pass)),
              StoreWrite::Written);
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  auto query = [db](const char* sql) {
    sqlite3_stmt* statement = nullptr;
    std::string rows;
    sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW) {
      for (int column = 0; column < sqlite3_column_count(statement); ++column) {
        // sqlite3_column_text turns numbers into text too, so versions and counts can be compared
        // as strings. A bar goes before each column but the first: stop with an empty part gives
        // "stop|".
        rows += (column ? "|" : "") + std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)));
      }
      rows += "\n";
    }
    sqlite3_finalize(statement);
    return rows;
  };
  EXPECT_EQ(query("PRAGMA user_version"), std::to_string(ProgressSchemaVersion) + "\n");
  // 16 rows, 13 of them right, come from the fixture; the answer for give adds one to both.
  EXPECT_EQ(query("SELECT count(*), sum(judged_right) FROM asking"), "17|14\n") << "every row kept, one more written";
  EXPECT_EQ(query("SELECT verb, separable_part FROM looked_at ORDER BY id"), "stop|\ngive|up\n");
  // Every verb missed before there was a review is due at the next run;
  // give was answered right since, and moved up.
  EXPECT_EQ(query("SELECT kind, verb, box, last_asked FROM review ORDER BY kind, verb"),
            "pforms|give|2|2026-12-20T09:00:00Z\n"
            "pforms|walk|1|2026-12-14T10:00:09Z\n"
            "phrases|see|1|2026-12-15T18:31:00Z\n"
            "phrases|stop|1|2026-12-15T18:30:00Z\n");
  sqlite3_close(db);
  fs::remove(file);
}

}  // namespace
}  // namespace zentrivo
