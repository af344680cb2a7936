// The tutor recording as a student uses it, on real files: the same screens
// with recording on and off, and with every kind of trouble with the file;
// one line about the trouble afterwards; records kept through a kill, and
// from two tutors at once.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "progress/sqlite/progress_schema.h"
#include "progress/sqlite/sqlite_progress_store.h"
#include "progress/store_recorder.h"
#include "quiz/verb_phrase_quiz.h"
#include "progress/tutor_run.h"
#include "progress/scratch_mount.h"
#include "support/tool_run.h"

namespace zentrivo {
namespace {

namespace fs = std::filesystem;

// Files' bytes are compared without printing them.
::testing::AssertionResult HoldsBytes(const fs::path& path, const std::string& bytes) {
  const std::string found = ReadFile(path);
  if (found == bytes) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << path << " holds other bytes: " << found.size() << " of them, not "
                                       << bytes.size();
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs SQL on the file through a connection of its own; the journal goes
// back to a single file, so the file's bytes say all.
void Sql(const fs::path& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, (sql + "; PRAGMA journal_mode = DELETE;").c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
      << sqlite3_errmsg(db);
  sqlite3_close(db);
}

struct Stored {
  std::vector<StoredAsking> askings;
  std::vector<StoredLookedAt> looked;
};

Stored ReadStore(const fs::path& path) {
  SqliteProgressStore::Reading reading;
  std::string error;
  Stored stored;
  auto store = SqliteProgressStore::OpenForReading(path, reading, error);
  EXPECT_TRUE(store) << error;
  if (store) {
    EXPECT_TRUE(store->ReadAskings(std::nullopt, stored.askings)) << store->LastError();
    EXPECT_TRUE(store->ReadLookedAt(std::nullopt, stored.looked)) << store->LastError();
  }
  return stored;
}

std::vector<std::string> FilesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class TutorRecordingTest : public testing::TutorRunTest {
 protected:
  // The same session with recording off: the screens every run must show.
  std::vector<testing::SeenScreen> Unrecorded() {
    const testing::TutorRun off = RunTutorRecording("off", testing::StudentSession());
    EXPECT_TRUE(off.returned);
    EXPECT_EQ(off.line, "");
    return off.seen;
  }
  // A session recorded into the file, which is then closed as after a run.
  void RecordASession(const fs::path& file) {
    const testing::TutorRun run = RunTutorRecording(file, testing::StudentSession());
    ASSERT_EQ(run.line, "");
    ASSERT_EQ(ReadStore(file).askings.size(), static_cast<std::size_t>(SessionAskings));
  }
  // A folder of its own holding a file with a session recorded in it.
  fs::path RecordASessionIn(const fs::path& place) {
    fs::create_directories(place);
    RecordASession(place / "progress.sqlite");
    return place / "progress.sqlite";
  }
  // The session run again, keys with their checks given, against the
  // screens of an unrecorded run; returns the line the tutor ends with.
  std::string ExpectTheSameSession(const fs::path& file, const std::vector<testing::Keys>& keys) {
    const auto expected = Unrecorded();
    const testing::TutorRun run = RunTutorRecording(file, keys);
    EXPECT_TRUE(run.returned) << "the tutor ends as it always does";
    EXPECT_TRUE(run.seen == expected) << "the screens are the same, cell for cell, as without recording";
    EXPECT_EQ(run.line.find('\n'), std::string::npos) << "one line: " << run.line;
    return run.line;
  }
};

TEST_F(TutorRecordingTest, RecordingIsInvisibleAndKeepsEveryAskingAndVerb) {
  const fs::path file = folder() / "student" / "progress.sqlite";
  const std::string line = ExpectTheSameSession(file, testing::StudentSession());
  EXPECT_EQ(line, "");
  EXPECT_EQ(fs::status(folder() / "student").permissions() & fs::perms::all, fs::perms::owner_all)
      << "the folder it made is the student's alone";

  const Stored stored = ReadStore(file);
  ASSERT_EQ(stored.askings.size(), 8u);
  const char* asked[] = {"P2", "P3", "P4", "P5", "P2", "P3", "P4", "P5"};
  for (std::size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(stored.askings[i].asking.asked, asked[i]);
    EXPECT_EQ(stored.askings[i].asking.verb, "walk");
    EXPECT_EQ(stored.askings[i].asking.right, i != 2) << i;
    EXPECT_EQ(stored.askings[i].student, "");
  }
  EXPECT_EQ(stored.askings[2].asking.answer, "walkt");
  // The run's start took the clock's first reading.
  EXPECT_EQ(FormatUtcTime(stored.askings[0].time), "2026-12-20T09:00:01Z");
  EXPECT_EQ(FormatUtcTime(stored.askings[7].time), "2026-12-20T09:00:08Z");
  ASSERT_EQ(stored.looked.size(), 1u);
  EXPECT_EQ(stored.looked[0].lookedAt.item, 1);
  EXPECT_EQ(stored.looked[0].lookedAt.verb, "stop");

  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* mode = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &mode, nullptr);
  ASSERT_EQ(sqlite3_step(mode), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(mode, 0)), "wal");
  sqlite3_finalize(mode);
  sqlite3_close(db);
}

// The file is opened at the run's first record, not at start-up: a run that
// only looks at the menu leaves nothing behind.
TEST_F(TutorRecordingTest, ARunThatRecordsNothingMakesNoFile) {
  const fs::path file = folder() / "student" / "progress.sqlite";
  std::vector<testing::Keys> keys;
  for (const char* line : {"", "X"}) keys.push_back({line});
  const testing::TutorRun idle = RunTutorRecording(file, keys);
  EXPECT_TRUE(idle.returned);
  EXPECT_EQ(idle.line, "");
  EXPECT_FALSE(fs::exists(folder() / "student")) << "neither the file nor its folder is made";

  keys.clear();
  for (const char* line : {"", "1", "stop", "", "", "X"}) keys.push_back({line});
  EXPECT_EQ(RunTutorRecording(file, keys).line, "");
  const Stored stored = ReadStore(file);
  ASSERT_EQ(stored.looked.size(), 1u) << "the first record makes the file";
  EXPECT_EQ(stored.looked[0].lookedAt.verb, "stop");
}

TEST_F(TutorRecordingTest, APhraseQuizWithThePatternAndTheLookUpLooksTheSameRecorded) {
  // The quiz itself, on a fixed seed, so that both runs draw the same
  // pronouns; item 9 asks the future alone, and "will walk" is right for any.
  auto run = [](const QuizProgress& progress) {
    testing::WatchedBackend backend;
    for (const char* line : {"p", "will walk", "", "l", "go", "", "would walk", "", ""}) backend.Line(line);
    ResetConsole();
    SetTerminalBackend(&backend);
    QuizRandom random([] { return 7u; });
    RunVerbPhraseQuiz(5, random, progress);
    SetTerminalBackend(nullptr);
    EXPECT_EQ(backend.PendingLines(), 0u);
    return backend.seen;
  };
  const auto off = run({});
  const fs::path file = folder() / "progress.sqlite";
  {
    auto store = SqliteProgressStore::OpenForRecording(file, SteppingClock());
    StoreRecorder recorder(*store, SteppingClock());
    EXPECT_TRUE(run({&recorder, &recorder}) == off) << "the same screens, cell for cell";
    EXPECT_EQ(recorder.LostRecords(), "");
  }
  const Stored stored = ReadStore(file);
  ASSERT_EQ(stored.askings.size(), 2u);
  EXPECT_TRUE(stored.askings[0].asking.right && stored.askings[0].asking.patternShown);
  EXPECT_TRUE(!stored.askings[1].asking.right && stored.askings[1].asking.lookedUp);
}

TEST_F(TutorRecordingTest, AFileThatCannotBeMadeOrOpenedRecordsNothing) {
  struct Case {
    const char* name;
    void (*make)(const fs::path& file);
    const char* said;
  };
  const Case cases[] = {
      {"a folder in its place", [](const fs::path& file) { fs::create_directories(file); }, " is a folder"},
      {"a file where its folder should be",
       [](const fs::path& file) { WriteBytes(file.parent_path(), "not a folder"); }, "cannot make the folder of "},
      {"a FIFO in its place", [](const fs::path& file) { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); },
       " is not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path place = folder() / c.name;
    fs::create_directories(place);
    const fs::path file = place / "in" / "progress.sqlite";
    if (std::string(c.name) != "a file where its folder should be") fs::create_directories(file.parent_path());
    c.make(file);
    const std::string line = ExpectTheSameSession(file, testing::StudentSession());
    EXPECT_EQ(line.find("progress not recorded: "), 0u) << line;
    EXPECT_NE(line.find(c.said), std::string::npos) << line;
    EXPECT_NE(line.find(file.string()), std::string::npos) << line;
  }
}

TEST_F(TutorRecordingTest, AReadOnlyFileIsLeftAsItIs) {
  const fs::path place = folder() / "ro";
  fs::create_directories(place);
  testing::ScratchMount mount;
  if (geteuid() == 0) {
    // Root writes a file whatever its mode: the file system must refuse.
    const std::string why = mount.Mount(place, 4 << 20);
    if (!why.empty()) GTEST_SKIP() << "root writes any file, and a read-only file system cannot be made: " << why;
  }
  const fs::path file = place / "progress.sqlite";
  RecordASession(file);
  const std::string before = ReadFile(file);
  if (geteuid() == 0) {
    const std::string why = mount.RemountReadOnly();
    ASSERT_EQ(why, "");
  } else {
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  }

  const std::string line = ExpectTheSameSession(file, testing::StudentSession());
  EXPECT_EQ(line, "progress not recorded: " + file.string() + " is read-only");
  EXPECT_TRUE(HoldsBytes(file, before));
}

// The file as before WAL was turned on, its askings' time index with the
// last entry's record out of shape: the quick check passes it, and only the
// index's next insert meets it, after opening has changed the header.
std::string BreakTheLastTimeIndexEntry(const fs::path& file) {
  Sql(file, "");
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* query = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT (SELECT page_size FROM pragma_page_size),"
                     " (SELECT rootpage FROM sqlite_schema WHERE name = 'asking_by_time')",
                     -1, &query, nullptr);
  EXPECT_EQ(sqlite3_step(query), SQLITE_ROW);
  const std::size_t pageSize = static_cast<std::size_t>(sqlite3_column_int(query, 0));
  const std::size_t page = static_cast<std::size_t>(sqlite3_column_int(query, 1) - 1) * pageSize;
  sqlite3_finalize(query);
  sqlite3_close(db);

  std::string bytes = ReadFile(file);
  auto byte = [&](std::size_t at) { return static_cast<unsigned char>(bytes.at(at)); };
  EXPECT_EQ(byte(page), 0x0a) << "one leaf page of an index";
  const std::size_t cells = byte(page + 3) << 8 | byte(page + 4);
  const std::size_t last = page + 8 + 2 * (cells - 1);
  // A cell is its payload's size, one byte this short, then the record,
  // which starts with the size of its header.
  bytes.at(page + (byte(last) << 8 | byte(last + 1)) + 1) = '\x7f';
  return bytes;
}

TEST_F(TutorRecordingTest, ADamagedFileIsSetAsideUnchangedAndANewOneStarted) {
  struct Case {
    const char* name;
    // Takes the sound file, gives the damaged bytes to put in its place.
    std::string (*damage)(const fs::path& file);
  };
  const Case cases[] = {
      {"not a database at all", [](const fs::path&) { return std::string(3000, 'x'); }},
      {"a page overwritten",
       [](const fs::path& file) {
         std::string bytes = ReadFile(file);
         for (std::size_t i = 4096; i < 8192 && i < bytes.size(); ++i) bytes[i] = '\x55';
         return bytes;
       }},
      {"cut short",
       [](const fs::path& file) {
         const std::string sound = ReadFile(file);
         return sound.substr(0, sound.size() / 2 + 100);
       }},
      {"an index entry only a write meets", BreakTheLastTimeIndexEntry},
      // Read as UTF-8 at first, refused at the next reading of the schema,
      // which an older file's migration brings on once it is committed.
      {"an older file whose text encoding has its low bits clear",
       [](const fs::path&) {
         std::string bytes = ReadFile(ZENTRIVO_TEST_DIR "/fixtures/progress_v1.sqlite");
         bytes.replace(56, 4, std::string("\0\0\0\4", 4));
         return bytes;
       }},
      {"a schema version below zero",
       [](const fs::path& file) {
         Sql(file, "PRAGMA user_version = -3");
         return ReadFile(file);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path place = folder() / c.name;
    const fs::path file = RecordASessionIn(place);
    const std::string damaged = c.damage(file);
    WriteBytes(file, damaged);

    const std::string line = ExpectTheSameSession(file, testing::StudentSession());
    const fs::path aside = place / "progress.damaged-20261220T090000Z.sqlite";
    EXPECT_EQ(line, file.string() + " was damaged; it is kept as " + aside.string() + ", and a new one was started");
    EXPECT_TRUE(HoldsBytes(aside, damaged)) << "set aside with its bytes unchanged";
    EXPECT_EQ(ReadStore(file).askings.size(), static_cast<std::size_t>(SessionAskings)) << "all in the new one";

    // Damaged again: the first one set aside is never overwritten.
    WriteBytes(file, damaged);
    const std::string again = ExpectTheSameSession(file, testing::StudentSession());
    EXPECT_NE(again.find(" is kept as " + (place / "progress.damaged-20261220T090000Z-2.sqlite").string()),
              std::string::npos)
        << again;
    EXPECT_TRUE(HoldsBytes(aside, damaged));
    EXPECT_TRUE(HoldsBytes(place / "progress.damaged-20261220T090000Z-2.sqlite", damaged));
  }
}

TEST_F(TutorRecordingTest, AFileOfANewerSchemaOrNotOursIsLeftUntouched) {
  struct Case {
    const char* name;
    const char* sql;
    std::string lead;  // what the line says before the file's name
    std::string said;  // and after it
  };
  const Case cases[] = {
      {"newer", "PRAGMA user_version = 99", "",
       " was written by a newer zentrivo (schema version 99; this one knows " +
           std::to_string(ProgressSchemaVersion) + ")"},
      {"another program's", "PRAGMA application_id = 7", "", " is not a zentrivo progress file"},
      {"another program's, without an id", "PRAGMA application_id = 0", "", " is not a zentrivo progress file"},
      // Ours by its header, and sound, but its first asking would fail:
      // found before switching it to WAL would change the header.
      {"with tables that refuse an asking",
       "CREATE TRIGGER refuse BEFORE INSERT ON asking BEGIN SELECT RAISE(ABORT, 'not here'); END", "cannot use ",
       ": not here"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path place = folder() / c.name;
    const fs::path file = RecordASessionIn(place);
    Sql(file, c.sql);
    const std::string before = ReadFile(file);
    const auto files = FilesIn(place);

    const std::string line = ExpectTheSameSession(file, testing::StudentSession());
    EXPECT_EQ(line, "progress not recorded: " + c.lead + file.string() + c.said);
    EXPECT_TRUE(HoldsBytes(file, before)) << "not a byte changed";
    EXPECT_EQ(FilesIn(place), files) << "nothing set aside, nothing new beside it";
  }
}

TEST_F(TutorRecordingTest, WhileAnotherProgramHoldsTheLockEachRecordWaitsBrieflyAndIsSkipped) {
  const fs::path file = folder() / "progress.sqlite";
  RecordASession(file);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

  auto keys = testing::StudentSession();
  // Let go at the second verb's P2: its four forms and the verb looked at go in.
  keys[7].before = [other] { EXPECT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK); };
  const std::string line = ExpectTheSameSession(file, keys);
  sqlite3_close(other);

  EXPECT_EQ(line, "4 of 9 records of this run were not saved: it was locked by another program (" + file.string() + ")");
  const Stored stored = ReadStore(file);
  EXPECT_EQ(stored.askings.size(), static_cast<std::size_t>(SessionAskings + 4));
  EXPECT_EQ(stored.looked.size(), 2u);
}

TEST_F(TutorRecordingTest, OnAFullDiskRecordsAreSkippedUntilThereIsRoomAgain) {
  const fs::path place = folder() / "small";
  fs::create_directories(place);
  testing::ScratchMount mount;
  const std::string why = mount.Mount(place, 1 << 20);
  if (!why.empty()) GTEST_SKIP() << "no small file system to fill: " << why;
  const fs::path file = place / "progress.sqlite";
  RecordASession(file);
  {
    std::ofstream filler(place / "filler", std::ios::binary);
    const std::string block(4096, 'f');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {
    }
  }
  auto keys = testing::StudentSession();
  keys[7].before = [place] { fs::remove(place / "filler"); };
  const std::string line = ExpectTheSameSession(file, keys);

  EXPECT_EQ(line, "4 of 9 records of this run were not saved: the disk is full (" + file.string() + ")");
  EXPECT_EQ(ReadStore(file).askings.size(), static_cast<std::size_t>(SessionAskings + 4));
}

TEST_F(TutorRecordingTest, AKilledTutorLosesOnlyTheAskingInProgress) {
  const fs::path file = folder() / "progress.sqlite";
  auto keys = testing::StudentSession();
  // Killed while P5 of the first verb is asked: P2 to P4 are in.
  keys[5].before = [] { raise(SIGKILL); };
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    (void)RunTutorRecording(file, keys);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

  const Stored stored = ReadStore(file);
  ASSERT_EQ(stored.askings.size(), 3u);
  EXPECT_EQ(stored.askings[2].asking.asked, "P4");
  EXPECT_EQ(stored.askings[2].asking.answer, "walkt");
}

TEST_F(TutorRecordingTest, TwoTutorsOnOneFileBothRecordEveryAsking) {
  const fs::path file = folder() / "shared" / "progress.sqlite";
  constexpr int Batches = 8;
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t children[2];
  const char* verbs[2] = {"walk", "stop"};
  for (int i = 0; i < 2; ++i) {
    children[i] = fork();
    ASSERT_GE(children[i], 0);
    if (children[i] != 0) continue;
    close(ready[1]);
    const fs::path lists = folder() / verbs[i];
    fs::create_directories(lists);
    WriteLists(lists, {verbs[i]});
    fs::current_path(lists);
    const std::vector<std::string> forms = i == 0 ? std::vector<std::string>{"walks", "walking", "walked", "walked"}
                                                  : std::vector<std::string>{"stops", "stopping", "stopped", "stopped"};
    std::vector<testing::Keys> keys{{""}, {"4"}};
    for (int batch = 0; batch < Batches; ++batch) {
      for (int verb = 0; verb < 5; ++verb) {
        for (const std::string& form : forms) keys.push_back({form});
        keys.push_back({""});
      }
      keys.push_back({batch + 1 < Batches ? "y" : "n"});
    }
    keys.push_back({"X"});
    char go = 0;
    (void)read(ready[0], &go, 1);  // both start at once
    const testing::TutorRun run = RunTutorRecording(file, keys);
    if (!run.line.empty()) std::fprintf(stderr, "tutor %d: %s\n", i, run.line.c_str());
    _exit(run.returned && run.line.empty() ? 0 : 1);
  }
  close(ready[0]);
  close(ready[1]);  // the children's reads end here
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "each tutor recorded everything it was given";
  }
  const Stored stored = ReadStore(file);
  int counts[2] = {0, 0};
  for (const StoredAsking& row : stored.askings) ++counts[row.asking.verb == "walk" ? 0 : 1];
  EXPECT_EQ(counts[0], Batches * 5 * 4);
  EXPECT_EQ(counts[1], Batches * 5 * 4);
}

}  // namespace
}  // namespace zentrivo
