// The tutor with the store's SQLite calls loading the library on demand, as
// the tutor program links them: built twice, once against the real library
// and once against a library name that does not exist, as on a machine
// where libsqlite3 is missing.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "progress/sqlite/sqlite_progress_store.h"
#include "progress/tutor_run.h"

namespace zentrivo {
namespace {

namespace fs = std::filesystem;

[[maybe_unused]] bool SqliteLoaded() {
  void* handle = dlopen(ZENTRIVO_SQLITE_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
  if (handle == nullptr) return false;
  dlclose(handle);
  return true;
}

class SqliteOnDemandTest : public testing::TutorRunTest {};

#ifndef ZENTRIVO_SQLITE_ABSENT

TEST_F(SqliteOnDemandTest, TheLibraryIsLoadedAtTheFirstRecordAndTheRunRecords) {
  ASSERT_FALSE(SqliteLoaded()) << "nothing loads the library before the store needs it";
  const fs::path file = folder() / "progress.sqlite";

  const testing::TutorRun idle = RunTutorRecording(file, {{""}, {"X"}});
  EXPECT_TRUE(idle.returned);
  EXPECT_FALSE(SqliteLoaded()) << "a run that records nothing never loads it";
  EXPECT_FALSE(fs::exists(file));

  const testing::TutorRun run = RunTutorRecording(file, {{""}, {"1"}, {"stop"}, {""}, {""}, {"X"}});
  EXPECT_EQ(run.line, "");
  EXPECT_TRUE(SqliteLoaded());

  SqliteProgressStore::Reading reading;
  std::string error;
  auto store = SqliteProgressStore::OpenForReading(file, reading, error);
  ASSERT_TRUE(store) << error;
  std::vector<StoredLookedAt> looked;
  ASSERT_TRUE(store->ReadLookedAt(std::nullopt, looked)) << store->LastError();
  ASSERT_EQ(looked.size(), 1u);
  EXPECT_EQ(looked[0].lookedAt.verb, "stop");
}

#else

// Without the library the student sees every screen as with recording off,
// and the one line afterwards says why nothing was recorded.
TEST_F(SqliteOnDemandTest, WithoutTheLibraryTheRunGoesOnAndSaysWhy) {
  const testing::TutorRun off = RunTutorRecording("off", testing::StudentSession());
  const fs::path file = folder() / "progress.sqlite";
  const testing::TutorRun run = RunTutorRecording(file, testing::StudentSession());
  EXPECT_TRUE(run.returned);
  EXPECT_TRUE(run.seen == off.seen) << "the screens are those of a run that records nothing";
  EXPECT_NE(run.line.find(ZENTRIVO_SQLITE_LIBRARY), std::string::npos) << run.line;
  EXPECT_NE(run.line.find(file.string()), std::string::npos) << run.line;
  EXPECT_FALSE(fs::exists(file));

  // A progress file there is cannot be read, and the error says why.
  SqliteProgressStore::Reading reading;
  std::string error;
  EXPECT_FALSE(SqliteProgressStore::OpenForReading(ZENTRIVO_TEST_DIR "/fixtures/progress_v1.sqlite", reading, error));
  EXPECT_EQ(reading, SqliteProgressStore::Reading::Unreadable);
  EXPECT_NE(error.find(ZENTRIVO_SQLITE_LIBRARY), std::string::npos) << error;
}

#endif

}  // namespace
}  // namespace zentrivo
