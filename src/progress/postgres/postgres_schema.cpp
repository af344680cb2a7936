/*
 * Brings a PostgreSQL database up to the tables the progress store expects by running numbered SQL
 * steps. MigratePostgresSchema opens a transaction, takes an advisory lock, asks
 * PostgresSchemaVersion where the database stands, runs the steps still missing and stamps the
 * version reached, all before one COMMIT. The caller's connection must not be inside a transaction
 * already, since the COMMIT or ROLLBACK here would end it.
 */
#include "progress/postgres/postgres_schema.h"

#include <array>
#include <cstdlib>


namespace zentrivo {

namespace {

// The same steps as the SQLite file's, one a version; a step once released
// is never changed.
constexpr std::array<const char*, 2> Steps = {
    // 1: the askings of the quizzes and the verbs looked at in the sections.
    R"sql(
CREATE TABLE asking (
  id            BIGSERIAL PRIMARY KEY,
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
  id             BIGSERIAL PRIMARY KEY,
  student        TEXT    NOT NULL DEFAULT '',
  time           TEXT    NOT NULL,
  item           INTEGER NOT NULL CHECK (item BETWEEN 1 AND 3),
  verb           TEXT    NOT NULL,
  separable_part TEXT    NOT NULL
);
CREATE INDEX looked_at_by_time ON looked_at (student, time);
)sql",
    // 2: the review's Leitner boxes; every verb missed before there was a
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

// The migration loop reads Steps at version - 1, so a constant larger than the array would make it
// run past the end. A new step and a higher PostgresSchemaLatest go in together.
static_assert(Steps.size() == PostgresSchemaLatest, "one step for every version");

// The string may hold several statements: PQexec stops at the first that fails and returns only
// the last result, so one status stands for them all. Rows count as success too, because taking
// the lock is a SELECT.
bool Run(PGconn* connection, const char* sql, std::string& error) {
  PGresult* result = PQexec(connection, sql);
  const ExecStatusType status = PQresultStatus(result);
  const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
  // The text belongs to the connection and the next command replaces it, so it is copied at once.
  if (!ok) error = PQerrorMessage(connection);
  PQclear(result);
  while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) error.pop_back();
  return ok;
}

}  // namespace

// A version table without rows gives 0, as max over nothing is NULL and coalesce replaces it. That
// is what the migration meets just after creating the table. A failed query gives -1.
int PostgresSchemaVersion(PGconn* connection) {
  PGresult* result = PQexec(connection,
                            "SELECT CASE WHEN to_regclass('zentrivo_schema') IS NULL THEN 0"
                            " ELSE (SELECT coalesce(max(version), 0) FROM zentrivo_schema) END");
  int version = -1;
  if (PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) == 1) {
    version = std::atoi(PQgetvalue(result, 0, 0));
  }
  PQclear(result);
  return version;
}

bool MigratePostgresSchema(PGconn* connection, std::string& error, int target) {
  if (target < 0) target = PostgresSchemaLatest;
  // When BEGIN fails no transaction is open, so there is nothing to roll back.
  if (!Run(connection, "BEGIN", error)) return false;
  // Held to the end of the transaction: a second server waits here, then
  // finds the schema made.
  const std::string lock = "SELECT pg_advisory_xact_lock(" + std::to_string(PostgresMigrationLock) + ")";
  // The lock comes before the table is created and the version read. Reading first could give a
  // version that another server is about to change, and its steps would run twice.
  bool ok = Run(connection, lock.c_str(), error) &&
            Run(connection, "CREATE TABLE IF NOT EXISTS zentrivo_schema (version INTEGER NOT NULL)", error);
  const int from = ok ? PostgresSchemaVersion(connection) : -1;
  if (ok && from < 0) {
    error = PQerrorMessage(connection);
    ok = false;
  }
  // Steps only lead upwards, so a database beyond this program's version is refused before any of
  // its tables is touched.
  if (ok && from > PostgresSchemaLatest) {
    error = "the database was made by a newer zentrivo (schema version " + std::to_string(from) + ")";
    ok = false;
  }
  // From 0 to target 2 this runs Steps[0] and then Steps[1]; from 1 it runs Steps[1] alone. The
  // target must not exceed PostgresSchemaLatest.
  for (int version = from + 1; ok && version <= target; ++version) {
    ok = Run(connection, Steps[static_cast<std::size_t>(version - 1)], error);
  }
  // Deleting before inserting keeps a single row. A database already at or past the target keeps
  // its stamp, so the version is never lowered.
  if (ok && from < target) {
    const std::string stamp =
        "DELETE FROM zentrivo_schema; INSERT INTO zentrivo_schema (version) VALUES (" + std::to_string(target) + ")";
    ok = Run(connection, stamp.c_str(), error);
  }
  if (ok) return Run(connection, "COMMIT", error);
  // The rollback's own message goes to a separate string, so the caller still gets the error that
  // stopped the migration.
  std::string ignored;
  (void)Run(connection, "ROLLBACK", ignored);
  return false;
}

}  // namespace zentrivo
