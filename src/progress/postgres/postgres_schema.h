#pragma once

// The classroom's schema in PostgreSQL: the SQLite file's tables and steps,
// in this database's words, and its version in a table of its own.

#include <libpq-fe.h>

#include <cstdint>
#include <string>

namespace zentrivo {

// The SQLite file's version, step for step.
constexpr int PostgresSchemaLatest = 2;
// The advisory lock the migration holds: "ZTRV", the progress file's id.
constexpr std::int64_t PostgresMigrationLock = 0x5A545256;

// Takes the database up to version target (by default this one's), in one
// transaction under an advisory lock, so that servers starting together
// migrate it once. False with the database's message.
[[nodiscard]] bool MigratePostgresSchema(PGconn* connection, std::string& error, int target = -1);

// The version the database is at; -1 when it cannot be read.
int PostgresSchemaVersion(PGconn* connection);

}  // namespace zentrivo
