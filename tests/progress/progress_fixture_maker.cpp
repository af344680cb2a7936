// Makes a progress file of a few days' work with this build's own store,
// as a fixture for the tests and a seed for the fuzz target: a single file,
// no WAL beside it, its pages as small as asked.
//   progress_fixture_maker FILE [PAGE_SIZE]
// tests/progress/fixtures/progress_v1.sqlite was made by it at schema
// version 1; the migration test reads it.

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "progress/sqlite/sqlite_progress_store.h"
#include "progress/utc_time.h"

namespace {

using namespace zentrivo;

struct Answer {
  const char* time;
  int item;
  const char* verb;
  const char* pronoun;
  const char* asked;
  const char* expected;
  const char* answer;
  bool right;
  bool lookedUp;
  bool patternShown;
};

// walk missed in the P-form quiz, then answered right a day later; stop and
// see missed in phrase quizzes, see only by asking for the pattern; go always
// right; give left after a wrong P2.
constexpr Answer Work[] = {
    {"2026-12-14T10:00:00Z", 4, "walk", "", "P2", "walks", "walks", true, false, false},
    {"2026-12-14T10:00:05Z", 4, "walk", "", "P3", "walking", "walking", true, false, false},
    {"2026-12-14T10:00:09Z", 4, "walk", "", "P4", "walked", "walkt", false, true, false},
    {"2026-12-14T10:00:14Z", 4, "walk", "", "P5", "walked", "walked", true, false, false},
    {"2026-12-14T10:01:00Z", 4, "go", "", "P2", "goes", "goes", true, false, false},
    {"2026-12-14T10:01:04Z", 4, "go", "", "P3", "going", "going", true, false, false},
    {"2026-12-14T10:01:08Z", 4, "go", "", "P4", "went", "went", true, false, false},
    {"2026-12-14T10:01:12Z", 4, "go", "", "P5", "gone", "gone", true, false, false},
    {"2026-12-15T18:30:00Z", 5, "stop", "he", "present simple active", "he stops", "stop, \"he\" said", false, false,
     false},
    {"2026-12-15T18:30:07Z", 5, "stop", "he", "past simple active", "he stopped", "stopped", true, false, false},
    {"2026-12-15T18:31:00Z", 9, "see", "we", "future simple active", "we will see", "will see", true, false, true},
    {"2026-12-15T18:40:00Z", 4, "walk", "", "P2", "walks", "walks", true, false, false},
    {"2026-12-15T18:40:03Z", 4, "walk", "", "P3", "walking", "walking", true, false, false},
    {"2026-12-15T18:40:06Z", 4, "walk", "", "P4", "walked", "walked", true, false, false},
    {"2026-12-15T18:40:09Z", 4, "walk", "", "P5", "walked", "walked", true, false, false},
    {"2026-12-16T08:00:00Z", 4, "give", "", "P2", "gives", "givs", false, false, false},
};

std::string TitleOf(int item) {
  if (item == 4) return "P-form quiz";
  return item == 5 ? "Verb phrase quiz: present and past simple active" : "Verb phrase quiz: modal simple active";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: progress_fixture_maker FILE [PAGE_SIZE]\n");
    return 2;
  }
  const std::string path = argv[1];
  const int pageSize = argc == 3 ? std::atoi(argv[2]) : 4096;
  std::filesystem::remove(path);
  {
    auto store = SqliteProgressStore::OpenForRecording(path, SystemProgressTime);
    for (const Answer& a : Work) {
      Asking asking;
      asking.item = a.item;
      asking.title = TitleOf(a.item);
      asking.verb = a.verb;
      asking.pronoun = a.pronoun;
      asking.asked = a.asked;
      asking.expected = a.expected;
      asking.answer = a.answer;
      asking.right = a.right;
      asking.lookedUp = a.lookedUp;
      asking.patternShown = a.patternShown;
      asking.pattern = a.item == 4 ? "" : "(pronoun) (P1 or P2)";
      asking.rule = "P1 is the same as the verb stem: " + std::string(a.verb);
      if (store->WriteAsking("", *ParseUtcTime(a.time), asking) != StoreWrite::Written) {
        std::fprintf(stderr, "progress_fixture_maker: %s\n", store->LastError().c_str());
        return 1;
      }
    }
    for (const auto& [time, item, verb, part] : {std::tuple{"2026-12-14T09:55:00Z", 1, "stop", ""},
                                                 std::tuple{"2026-12-15T18:20:00Z", 3, "give", "up"}}) {
      if (store->WriteLookedAt("", *ParseUtcTime(time), LookedAt{item, verb, part}) != StoreWrite::Written) {
        std::fprintf(stderr, "progress_fixture_maker: %s\n", store->LastError().c_str());
        return 1;
      }
    }
  }
  sqlite3* db = nullptr;
  const std::string compact =
      "PRAGMA journal_mode = DELETE; PRAGMA page_size = " + std::to_string(pageSize) + "; VACUUM;";
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK ||
      sqlite3_exec(db, compact.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "progress_fixture_maker: %s\n", sqlite3_errmsg(db));
    sqlite3_close(db);
    return 1;
  }
  sqlite3_close(db);
  return 0;
}
