// The store interface, the same table of cases against each store: a
// student's SQLite file, and a classroom's PostgreSQL database when a
// cluster is given (ZENTRIVO_TEST_POSTGRES, the URI of a throw-away one;
// tests/progress/postgres_store_test.py starts it and runs these).

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "progress/sqlite/sqlite_progress_store.h"
#include "progress/utc_time.h"

#ifdef ZENTRIVO_TEST_WITH_POSTGRES
#include <libpq-fe.h>

#include "progress/postgres/postgres_progress_store.h"
#include "progress/postgres/postgres_schema.h"
#endif

namespace zentrivo {
namespace {

namespace fs = std::filesystem;

const ProgressTime Monday = *ParseUtcTime("2026-12-14T10:00:00Z");

ProgressTime Later(int seconds) { return Monday + std::chrono::seconds(seconds); }

Asking PForm(const std::string& verb, const std::string& answer, const std::string& expected, ReviewMove move) {
  Asking asking;
  asking.item = 4;
  asking.title = "P-form quiz";
  asking.verb = verb;
  asking.asked = "P4";
  asking.expected = expected;
  asking.answer = answer;
  asking.right = answer == expected;
  asking.rule = "add -ed; quote's \"marks\" and $1 stay text";
  asking.review = move;
  return asking;
}

Asking Phrase(const std::string& verb, bool patternShown, ReviewMove move) {
  Asking asking;
  asking.item = 12;
  asking.title = "Phrase quiz";
  asking.verb = verb;
  asking.pronoun = "she";
  asking.asked = "present perfect";
  asking.expected = "she has walked";
  asking.answer = "she has walked";
  asking.right = true;
  asking.lookedUp = true;
  asking.patternShown = patternShown;
  asking.pattern = "has + P4";
  asking.rule = "";
  asking.review = move;
  return asking;
}

// One kind of store: a fresh, empty one for each case, opened as often as
// a case asks (each a connection or handle of its own), and the same made
// at the schema's first version with the given askings in it.
class StoreKind {
 public:
  virtual ~StoreKind() = default;
  virtual std::unique_ptr<ProgressStore> Open() = 0;
  virtual void MakeFirstVersion(const std::vector<StoredAsking>& askings) = 0;
};

class SqliteKind final : public StoreKind {
 public:
  SqliteKind()
      : file_(fs::temp_directory_path() /
              ("zentrivo-store-" + std::to_string(getpid()) + "-" + std::to_string(counter_++) + ".sqlite")) {
    fs::remove(file_);
  }
  ~SqliteKind() override {
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(file_.string() + suffix);
  }
  std::unique_ptr<ProgressStore> Open() override {
    auto store = SqliteProgressStore::OpenForRecording(file_, SystemProgressTime);
    if (!store->CanRecord()) ADD_FAILURE() << store->Notice();
    return store;
  }
  void MakeFirstVersion(const std::vector<StoredAsking>&) override {
    // The released file of the first version, made by that build.
    fs::copy_file(ZENTRIVO_TEST_DIR "/fixtures/progress_v1.sqlite", file_, fs::copy_options::overwrite_existing);
  }

 private:
  static inline int counter_ = 0;
  fs::path file_;
};

#ifdef ZENTRIVO_TEST_WITH_POSTGRES
// A database of its own for each case, in the test's cluster.
class PostgresKind final : public StoreKind {
 public:
  explicit PostgresKind(std::string base) : base_(std::move(base)) {
    name_ = "zentrivo_case_" + std::to_string(getpid()) + "_" + std::to_string(counter_++);
    Admin("CREATE DATABASE " + name_);
    uri_ = base_.substr(0, base_.rfind('/') + 1) + name_;
  }
  ~PostgresKind() override { Admin("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)"); }
  std::unique_ptr<ProgressStore> Open() override {
    std::string error;
    auto store = PostgresProgressStore::Connect(uri_, error);
    if (!store) ADD_FAILURE() << error;
    return store;
  }
  void MakeFirstVersion(const std::vector<StoredAsking>& askings) override {
    PGconn* connection = PQconnectdb(uri_.c_str());
    std::string error;
    ASSERT_TRUE(MigratePostgresSchema(connection, error, 1)) << error;
    ASSERT_EQ(PostgresSchemaVersion(connection), 1);
    for (const StoredAsking& row : askings) {
      const Asking& a = row.asking;
      const std::string item = std::to_string(a.item);
      const std::string time = FormatUtcTime(row.time);
      const char* values[] = {row.student.c_str(), time.c_str(), item.c_str(), a.title.c_str(), a.verb.c_str(),
                              a.pronoun.c_str(), a.asked.c_str(), a.expected.c_str(), a.answer.c_str(),
                              a.right ? "1" : "0", a.lookedUp ? "1" : "0", a.patternShown ? "1" : "0",
                              a.pattern.c_str(), a.rule.c_str()};
      PGresult* result = PQexecParams(
          connection,
          "INSERT INTO asking (student, time, item, title, verb, pronoun, asked, expected, answer, judged_right,"
          " looked_up, pattern_shown, pattern, rule) VALUES ($1,$2,$3,$4,$5,$6,$7,$8,$9,$10,$11,$12,$13,$14)",
          14, nullptr, values, nullptr, nullptr, 0);
      EXPECT_EQ(PQresultStatus(result), PGRES_COMMAND_OK) << PQerrorMessage(connection);
      PQclear(result);
    }
    PQfinish(connection);
  }

 private:
  void Admin(const std::string& sql) {
    PGconn* connection = PQconnectdb(base_.c_str());
    PGresult* result = PQexec(connection, sql.c_str());
    EXPECT_EQ(PQresultStatus(result), PGRES_COMMAND_OK) << PQerrorMessage(connection);
    PQclear(result);
    PQfinish(connection);
  }

  static inline int counter_ = 0;
  std::string base_;
  std::string name_;
  std::string uri_;
};
#endif

std::vector<StoredAsking> AllAskings(ProgressStore& store) {
  std::vector<StoredAsking> rows;
  EXPECT_TRUE(store.ReadAskings(std::nullopt, rows)) << store.LastError();
  return rows;
}

// Review rows as "student kind verb box time", in one order for every store.
std::multiset<std::string> ReviewOf(ProgressStore& store) {
  std::vector<StoredReview> rows;
  EXPECT_TRUE(store.ReadReview(rows)) << store.LastError();
  std::multiset<std::string> lines;
  for (const StoredReview& row : rows) {
    lines.insert(row.student + " " + std::string(QuizKindKey(row.kind)) + " " + row.verb + " " +
                 std::to_string(row.state.box) + " " + FormatUtcTime(row.state.lastAsked));
  }
  return lines;
}

void RecordingKeepsEveryFieldAndMovesTheReview(StoreKind& kind) {
  auto store = kind.Open();
  ASSERT_TRUE(store);
  ASSERT_EQ(store->WriteAsking("Ana", Later(0), PForm("walk", "walkt", "walked", ReviewMove::Miss)), StoreWrite::Written);
  ASSERT_EQ(store->WriteAsking("Ben", Later(1), Phrase("walk", true, ReviewMove::Miss)), StoreWrite::Written);
  ASSERT_EQ(store->WriteAsking("Ana", Later(2), PForm("walk", "walked", "walked", ReviewMove::Stay)), StoreWrite::Written);
  ASSERT_EQ(store->WriteAsking("Ana", Later(86400 * 3), PForm("walk", "walked", "walked", ReviewMove::Pass)),
            StoreWrite::Written);
  ASSERT_EQ(store->WriteAsking("O'Neil", Later(5), PForm("go", "went", "went", ReviewMove::Pass)), StoreWrite::Written);
  ASSERT_EQ(store->WriteLookedAt("Ana", Later(3), {2, "give", "up"}), StoreWrite::Written);

  auto reopened = kind.Open();  // what another server reads
  const auto rows = AllAskings(*reopened);
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0].student, "Ana");
  EXPECT_EQ(rows[0].time, Later(0));
  EXPECT_EQ(rows[0].asking.answer, "walkt");
  EXPECT_EQ(rows[0].asking.rule, "add -ed; quote's \"marks\" and $1 stay text");
  EXPECT_FALSE(rows[0].asking.right);
  EXPECT_EQ(rows[1].student, "Ben");
  EXPECT_EQ(rows[1].asking.item, 12);
  EXPECT_EQ(rows[1].asking.pronoun, "she");
  EXPECT_EQ(rows[1].asking.pattern, "has + P4");
  EXPECT_TRUE(rows[1].asking.lookedUp);
  EXPECT_TRUE(rows[1].asking.patternShown);
  EXPECT_EQ(rows[4].student, "O'Neil");
  // Ana's miss put walk in box 1, her pass three days on moved it to 2; a
  // pass of a verb not in the review adds nothing.
  EXPECT_EQ(ReviewOf(*reopened), (std::multiset<std::string>{"Ana pforms walk 2 2026-12-17T10:00:00Z",
                                                              "Ben phrases walk 1 2026-12-14T10:00:01Z"}));
  std::vector<StoredLookedAt> looked;
  ASSERT_TRUE(reopened->ReadLookedAt(std::nullopt, looked));
  ASSERT_EQ(looked.size(), 1u);
  EXPECT_EQ(looked[0].student, "Ana");
  EXPECT_EQ(looked[0].lookedAt.verb, "give");
  EXPECT_EQ(looked[0].lookedAt.separablePart, "up");
}

void TheReportsReadsTakeATimeToStartFrom(StoreKind& kind) {
  auto store = kind.Open();
  ASSERT_TRUE(store);
  for (int second : {0, 10, 20}) {
    ASSERT_EQ(store->WriteAsking("Ana", Later(second), PForm("walk", "walked", "walked", ReviewMove::Stay)),
              StoreWrite::Written);
    ASSERT_EQ(store->WriteLookedAt("Ana", Later(second), {1, "walk", ""}), StoreWrite::Written);
  }
  std::vector<StoredAsking> askings;
  ASSERT_TRUE(store->ReadAskings(Later(10), askings));
  ASSERT_EQ(askings.size(), 2u) << "from the time given, that second included";
  EXPECT_EQ(askings[0].time, Later(10));
  ASSERT_TRUE(store->ReadAskings(Later(21), askings));
  EXPECT_TRUE(askings.empty());
  std::vector<StoredLookedAt> looked;
  ASSERT_TRUE(store->ReadLookedAt(Later(20), looked));
  ASSERT_EQ(looked.size(), 1u);
  EXPECT_EQ(looked[0].time, Later(20));
}

void AStoreOfTheFirstVersionIsMigratedWithItsMissesInTheReview(StoreKind& kind) {
  // The first version's rows, as its released file holds them.
  std::vector<StoredAsking> firstRows;
  {
    SqliteProgressStore::Reading reading;
    std::string error;
    auto fixture = SqliteProgressStore::OpenForReading(ZENTRIVO_TEST_DIR "/fixtures/progress_v1.sqlite", reading, error);
    ASSERT_TRUE(fixture) << error;
    ASSERT_TRUE(fixture->ReadAskings(std::nullopt, firstRows));
  }
  ASSERT_EQ(firstRows.size(), 16u);
  kind.MakeFirstVersion(firstRows);
  auto store = kind.Open();
  ASSERT_TRUE(store);
  EXPECT_EQ(AllAskings(*store).size(), 16u) << "every row kept";
  // Each verb missed, or whose pattern was asked for, is in box 1 as of its last asking.
  const auto review = ReviewOf(*store);
  EXPECT_EQ(review.size(), 4u);
  for (const std::string& line : review) EXPECT_NE(line.find(" 1 2026-12-1"), std::string::npos) << line;
  ASSERT_EQ(store->WriteAsking("", Later(86400 * 30), PForm("give", "gave", "gave", ReviewMove::Pass)),
            StoreWrite::Written);
  EXPECT_EQ(AllAskings(*kind.Open()).size(), 17u);
}

void TwoWritersAtOnceLoseNothing(StoreKind& kind) {
  constexpr int PerWriter = 150;
  auto first = kind.Open();
  auto second = kind.Open();
  ASSERT_TRUE(first && second);
  std::atomic<int> failed = 0;
  auto write = [&](ProgressStore& store, const std::string& student) {
    for (int i = 0; i < PerWriter; ++i) {
      // Both move the one verb of the shared student too.
      const std::string who = i % 3 == 0 ? "Shared" : student;
      const ReviewMove move = i % 2 == 0 ? ReviewMove::Miss : ReviewMove::Pass;
      if (store.WriteAsking(who, Later(i), PForm("verb" + std::to_string(i % 7), "x", "y", move)) !=
          StoreWrite::Written) {
        ++failed;
      }
    }
  };
  std::thread one(write, std::ref(*first), "Ana");
  std::thread two(write, std::ref(*second), "Ben");
  one.join();
  two.join();
  // SQLite's wait for the other writer may run out on a loaded machine: a
  // lost write is reported, never silent.
  const auto rows = AllAskings(*kind.Open());
  EXPECT_EQ(rows.size() + static_cast<std::size_t>(failed.load()), 2u * PerWriter);
  std::map<std::string, int> perStudent;
  for (const auto& row : rows) ++perStudent[row.student];
  EXPECT_EQ(perStudent["Shared"] + perStudent["Ana"] + perStudent["Ben"] + failed.load(), 2 * PerWriter);
  EXPECT_LE(ReviewOf(*kind.Open()).size(), 3u * 7u) << "one row a student, kind and verb";
}

void SeveralOpenedAtOnceMigrateOnce(StoreKind& kind) {
  constexpr int Servers = 6;
  std::vector<std::unique_ptr<ProgressStore>> stores(Servers);
  std::vector<std::thread> starting;
  for (auto& store : stores) starting.emplace_back([&kind, &store] { store = kind.Open(); });
  for (auto& thread : starting) thread.join();
  for (int i = 0; i < Servers; ++i) {
    ASSERT_TRUE(stores[i]);
    EXPECT_EQ(stores[i]->WriteAsking("Ana", Later(i), PForm("walk", "walkt", "walked", ReviewMove::Miss)),
              StoreWrite::Written);
  }
  EXPECT_EQ(AllAskings(*kind.Open()).size(), static_cast<std::size_t>(Servers));
  EXPECT_EQ(ReviewOf(*kind.Open()), (std::multiset<std::string>{"Ana pforms walk 1 2026-12-14T10:00:05Z"}));
}

struct StoreCase {
  const char* name;
  void (*run)(StoreKind& kind);
};

const StoreCase Cases[] = {
    {"Recording", RecordingKeepsEveryFieldAndMovesTheReview},
    {"ReportQueries", TheReportsReadsTakeATimeToStartFrom},
    {"MigrationFromTheFirstVersion", AStoreOfTheFirstVersionIsMigratedWithItsMissesInTheReview},
    {"TwoWritersAtOnce", TwoWritersAtOnceLoseNothing},
    {"SeveralOpenedAtOnce", SeveralOpenedAtOnceMigrateOnce},
};

void PrintTo(const StoreCase& storeCase, std::ostream* out) { *out << storeCase.name; }

using Param = std::tuple<std::string, StoreCase>;

class StoreInterface : public ::testing::TestWithParam<Param> {};

TEST_P(StoreInterface, Holds) {
  const auto& [kindName, storeCase] = GetParam();
  std::unique_ptr<StoreKind> kind;
  if (kindName == "SQLite") {
    kind = std::make_unique<SqliteKind>();
  } else {
    const char* uri = std::getenv("ZENTRIVO_TEST_POSTGRES");
#ifdef ZENTRIVO_TEST_WITH_POSTGRES
    if (uri == nullptr || *uri == '\0') {
      GTEST_SKIP() << "no PostgreSQL cluster given: the test postgres_store starts one and runs this case";
    }
    kind = std::make_unique<PostgresKind>(uri);
#else
    (void)uri;
    GTEST_SKIP() << "built without libpq";
#endif
  }
  storeCase.run(*kind);
}

INSTANTIATE_TEST_SUITE_P(EachStore, StoreInterface,
                         ::testing::Combine(::testing::Values("SQLite", "PostgreSQL"), ::testing::ValuesIn(Cases)),
                         [](const ::testing::TestParamInfo<Param>& info) {
                           return std::get<0>(info.param) + "_" + std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace zentrivo
