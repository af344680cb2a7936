#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "progress/store_queue.h"

namespace zentrivo {
namespace {

// A database that can be away (no connection opens), lose its connections
// (writes fail until reopened), or refuse one verb whatever happens.
struct FakeDatabase {
  std::atomic<bool> reachable = true;
  std::atomic<int> connections = 0;  // a write on an older one fails
  std::atomic<int> opened = 0;
  std::string refusedVerb = "\x01";
  std::mutex mutex;
  std::vector<std::string> rows;

  void LoseConnections() { connections += 1; }
};

class FakeStore final : public ProgressStore {
 public:
  explicit FakeStore(FakeDatabase& db) : db_(db), connection_(db.connections.load()) {}
  StoreWrite WriteAsking(std::string_view student, ProgressTime, const Asking& asking) override {
    if (!db_.reachable || connection_ != db_.connections || asking.verb == db_.refusedVerb) return StoreWrite::Failed;
    std::lock_guard lock(db_.mutex);
    db_.rows.push_back(std::string(student) + ":" + asking.verb);
    return StoreWrite::Written;
  }
  StoreWrite WriteLookedAt(std::string_view student, ProgressTime, const LookedAt& lookedAt) override {
    std::lock_guard lock(db_.mutex);
    db_.rows.push_back(std::string(student) + ":looked:" + lookedAt.verb);
    return StoreWrite::Written;
  }
  bool ReadAskings(std::optional<ProgressTime>, std::vector<StoredAsking>&) override { return false; }
  bool ReadLookedAt(std::optional<ProgressTime>, std::vector<StoredLookedAt>&) override { return false; }
  bool ReadReview(std::vector<StoredReview>&) override { return false; }
  std::string LastError() const override { return "the fake store failed"; }

 private:
  FakeDatabase& db_;
  int connection_;
};

struct Fixture {
  FakeDatabase db;
  std::mutex logMutex;
  std::vector<std::string> log;
  std::unique_ptr<StoreQueue> queue;

  explicit Fixture(std::size_t bound) {
    StoreQueueSettings settings;
    settings.bound = bound;
    settings.firstPause = std::chrono::milliseconds(1);
    settings.longestPause = std::chrono::milliseconds(8);
    queue = std::make_unique<StoreQueue>(
        [this](std::string& error) -> std::unique_ptr<ProgressStore> {
          // A test holding the lock keeps the writer from connecting meanwhile.
          std::lock_guard lock(db.mutex);
          if (!db.reachable) {
            error = "connection refused";
            return nullptr;
          }
          ++db.opened;
          return std::make_unique<FakeStore>(db);
        },
        settings,
        [this](const std::string& line) {
          std::lock_guard lock(logMutex);
          log.push_back(line);
        });
  }
  bool Push(const std::string& student, const std::string& verb) {
    Asking asking;
    asking.item = 4;
    asking.verb = verb;
    return queue->Push({student, ProgressTime{}, asking});
  }
  std::vector<std::string> Rows() {
    std::lock_guard lock(db.mutex);
    return db.rows;
  }
  std::string Log() {
    std::lock_guard lock(logMutex);
    std::string all;
    for (const auto& line : log) all += line + "\n";
    return all;
  }
};

TEST(StoreQueue, RecordsWaitWhileTheStoreIsAwayAndAreWrittenOnceInOrderWhenItIsBack) {
  Fixture f(100);
  f.db.reachable = false;
  {
    // All three are in before the writer's first try, which the log counts.
    std::lock_guard lock(f.db.mutex);
    for (const char* verb : {"walk", "go", "see"}) ASSERT_TRUE(f.Push("Ana", verb));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(f.queue->Waiting(), 3u);
  EXPECT_TRUE(f.Rows().empty());
  f.db.reachable = true;
  ASSERT_TRUE(f.queue->Drain(std::chrono::seconds(10)));
  EXPECT_EQ(f.Rows(), (std::vector<std::string>{"Ana:walk", "Ana:go", "Ana:see"}));
  EXPECT_EQ(f.queue->Written(), 3u);
  EXPECT_EQ(f.queue->Dropped(), 0u);
  const std::string log = f.Log();
  EXPECT_NE(log.find("cannot be written (connection refused); 3 records wait"), std::string::npos) << log;
  EXPECT_NE(log.find("is back"), std::string::npos) << log;
}

TEST(StoreQueue, PastTheBoundRecordsAreDroppedCountedAndLogged) {
  Fixture f(2);
  f.db.reachable = false;
  // The writer holds the first one while it tries: at most bound wait.
  std::vector<bool> kept;
  for (int i = 0; i < 6; ++i) kept.push_back(f.Push("Ben", "verb" + std::to_string(i)));
  EXPECT_EQ(std::count(kept.begin(), kept.end(), false), 4);
  EXPECT_EQ(f.queue->Dropped(), 4u);
  EXPECT_NE(f.Log().find("1 records dropped so far"), std::string::npos) << f.Log();
  f.db.reachable = true;
  ASSERT_TRUE(f.queue->Drain(std::chrono::seconds(10)));
  EXPECT_EQ(f.Rows(), (std::vector<std::string>{"Ben:verb0", "Ben:verb1"}));
}

TEST(StoreQueue, ALostConnectionIsOpenedAgainAndItsRecordWrittenOnce) {
  Fixture f(100);
  ASSERT_TRUE(f.Push("Ana", "walk"));
  ASSERT_TRUE(f.queue->Drain(std::chrono::seconds(10)));
  f.db.LoseConnections();
  ASSERT_TRUE(f.Push("Ana", "go"));
  ASSERT_TRUE(f.queue->Drain(std::chrono::seconds(10)));
  EXPECT_EQ(f.Rows(), (std::vector<std::string>{"Ana:walk", "Ana:go"}));
  EXPECT_EQ(f.db.opened.load(), 2);
}

TEST(StoreQueue, ARecordTheStoreAlwaysRefusesIsDroppedAndHoldsUpNoOther) {
  Fixture f(100);
  f.db.refusedVerb = "bad";
  for (const char* verb : {"walk", "bad", "go"}) ASSERT_TRUE(f.Push("Ana", verb));
  ASSERT_TRUE(f.queue->Drain(std::chrono::seconds(10)));
  EXPECT_EQ(f.Rows(), (std::vector<std::string>{"Ana:walk", "Ana:go"}));
  EXPECT_EQ(f.queue->Dropped(), 1u);
  EXPECT_NE(f.Log().find("refuses was dropped: the fake store failed"), std::string::npos) << f.Log();
}

TEST(StoreQueue, StoppingWritesWhatWaitsWithinTheGrace) {
  FakeDatabase* db = nullptr;
  std::vector<std::string> rows;
  {
    Fixture f(100);
    db = &f.db;
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(f.Push("Cy", std::to_string(i)));
    f.queue.reset();
    rows = f.Rows();
  }
  (void)db;
  EXPECT_EQ(rows.size(), 50u);
}

}  // namespace
}  // namespace zentrivo
