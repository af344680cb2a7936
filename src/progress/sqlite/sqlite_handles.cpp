/*
 * Wraps SQLite connections and prepared statements so that each handle has one owner that releases
 * it. A statement is prepared, bound, stepped and read, then reset for another run; result codes
 * go back to the caller instead of being thrown.
 */
#include "progress/sqlite/sqlite_handles.h"

#include <utility>

namespace zentrivo {

SqliteStatement::~SqliteStatement() { sqlite3_finalize(statement_); }

// The source is left null, so its destructor finalizes nothing.
SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : statement_(std::exchange(other.statement_, nullptr)) {}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
  if (this != &other) {
    sqlite3_finalize(statement_);
    statement_ = std::exchange(other.statement_, nullptr);
  }
  return *this;
}

int SqliteStatement::Prepare(sqlite3* db, std::string_view sql, bool persistent) {
  sqlite3_finalize(statement_);
  // Cleared so that Ready() is false if the new SQL fails to prepare.
  statement_ = nullptr;
  return sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), persistent ? SQLITE_PREPARE_PERSISTENT : 0,
                            &statement_, nullptr);
}

void SqliteStatement::Bind(int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's buffer may go away before Step.
  sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void SqliteStatement::Bind(int index, std::int64_t value) { sqlite3_bind_int64(statement_, index, value); }

int SqliteStatement::Step() { return sqlite3_step(statement_); }

// The return value is dropped because it only repeats an error Step has already given.
void SqliteStatement::Reset() { sqlite3_reset(statement_); }

std::string SqliteStatement::Text(int column) const {
  const auto* text = sqlite3_column_text(statement_, column);
  if (text == nullptr) return {};
  // The byte count is asked for after the text, since fetching the text may convert the value and
  // change its length.
  return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)));
}

std::int64_t SqliteStatement::Integer(int column) const { return sqlite3_column_int64(statement_, column); }

int SqliteStatement::Type(int column) const { return sqlite3_column_type(statement_, column); }

int SqliteDatabase::Open(const std::string& path, int flags) {
  Close();
  // Codes come back in extended form, so a comparison with a primary code needs the low byte.
  return sqlite3_open_v2(path.c_str(), &db_, flags | SQLITE_OPEN_EXRESCODE, nullptr);
}

void SqliteDatabase::Close() {
  // With statements still open, SQLite puts off the real close until the last is finalized.
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

int SqliteDatabase::Execute(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

std::int64_t SqliteDatabase::Number(const char* sql, int& rc) {
  SqliteStatement statement;
  rc = statement.Prepare(db_, sql);
  if (rc != SQLITE_OK) return 0;
  rc = statement.Step();
  if (rc == SQLITE_ROW) {
    rc = SQLITE_OK;
    return statement.Integer(0);
  }
  // A query without rows is no error: the result is 0 with SQLITE_OK.
  if (rc == SQLITE_DONE) rc = SQLITE_OK;
  return 0;
}

std::string SqliteDatabase::Message() const { return db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory"; }

}  // namespace zentrivo
