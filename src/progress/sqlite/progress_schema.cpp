#include "progress/sqlite/progress_schema.h"

#include <array>
#include <string>

namespace zentrivo {

namespace {

// Each step takes the schema from the version before it to its own. A step
// once released is never changed: files of every version are still about.
// Every student column stays empty in a student's own file; a classroom
// store keeps many students in the same tables.
constexpr std::array<const char*, 2> Steps = {
    // 1: the askings of the quizzes and the verbs looked at in the sections.
    R"sql(
CREATE TABLE asking (
  id            INTEGER PRIMARY KEY,
  student       TEXT    NOT NULL DEFAULT '',
  time          TEXT    NOT NULL,
  item          INTEGER NOT NULL CHECK (item BETWEEN 4 AND 24),
  title         TEXT    NOT NULL,
  verb          TEXT    NOT NULL,
  pronoun       TEXT    NOT NULL,
  asked         TEXT    NOT NULL,
  expected      TEXT    NOT NULL,
  answer        TEXT    NOT NULL,
  judged_right  INTEGER NOT NULL CHECK (judged_right IN (0, 1)),
  looked_up     INTEGER NOT NULL CHECK (looked_up IN (0, 1)),
  pattern_shown INTEGER NOT NULL CHECK (pattern_shown IN (0, 1)),
  pattern       TEXT    NOT NULL,
  rule          TEXT    NOT NULL
);
CREATE INDEX asking_by_time ON asking (student, time);
CREATE TABLE looked_at (
  id             INTEGER PRIMARY KEY,
  student        TEXT    NOT NULL DEFAULT '',
  time           TEXT    NOT NULL,
  item           INTEGER NOT NULL CHECK (item BETWEEN 1 AND 3),
  verb           TEXT    NOT NULL,
  separable_part TEXT    NOT NULL
);
CREATE INDEX looked_at_by_time ON looked_at (student, time);
)sql",
    // 2: the review's Leitner boxes. Every verb missed before there was a
    // review starts in box 1, due at the next run.
    R"sql(
CREATE TABLE review (
  student    TEXT    NOT NULL DEFAULT '',
  kind       TEXT    NOT NULL CHECK (kind IN ('pforms', 'phrases')),
  verb       TEXT    NOT NULL,
  box        INTEGER NOT NULL CHECK (box BETWEEN 1 AND 5),
  last_asked TEXT    NOT NULL,
  PRIMARY KEY (student, kind, verb)
);
INSERT INTO review (student, kind, verb, box, last_asked)
  SELECT student, CASE WHEN item = 4 THEN 'pforms' ELSE 'phrases' END AS quiz, verb, 1, max(time)
  FROM asking WHERE judged_right = 0 OR pattern_shown = 1
  GROUP BY student, quiz, verb;
)sql",
};

static_assert(Steps.size() == ProgressSchemaVersion, "one step for every version");

}  // namespace

int MigrateProgressSchema(sqlite3* db, int from) {
  if (from < 0 || from > ProgressSchemaVersion) return SQLITE_MISUSE;
  for (int version = from + 1; version <= ProgressSchemaVersion; ++version) {
    const int rc = sqlite3_exec(db, Steps[static_cast<std::size_t>(version - 1)], nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return rc;
  }
  const std::string stamp = "PRAGMA application_id = " + std::to_string(ProgressApplicationId) +
                            "; PRAGMA user_version = " + std::to_string(ProgressSchemaVersion) + ";";
  return sqlite3_exec(db, stamp.c_str(), nullptr, nullptr, nullptr);
}

}  // namespace zentrivo
