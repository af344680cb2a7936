#pragma once

// The progress file's schema: its version in PRAGMA user_version, the
// migrations that bring any earlier version up to this one, and the
// application id that tells a progress file from any other SQLite file.

#include <sqlite3.h>

#include <cstdint>

namespace zentrivo {

// "ZTRV"
constexpr std::int32_t ProgressApplicationId = 0x5A545256;
constexpr int ProgressSchemaVersion = 2;

// Takes the open database from version `from` (0: new and empty) to
// ProgressSchemaVersion, inside the caller's transaction, and sets the
// version and the application id. SQLITE_OK or the first error.
int MigrateProgressSchema(sqlite3* db, int from);

}  // namespace zentrivo
