#pragma once

// The little of SQLite's C interface the store uses, owned: a connection
// and its prepared statements, each closed by its destructor.

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace zentrivo {

class SqliteStatement {
 public:
  SqliteStatement() = default;
  ~SqliteStatement();
  SqliteStatement(SqliteStatement&& other) noexcept;
  SqliteStatement& operator=(SqliteStatement&& other) noexcept;
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  // SQLITE_OK or the error; kept for the connection's life when persistent.
  int Prepare(sqlite3* db, std::string_view sql, bool persistent = false);
  bool Ready() const { return statement_ != nullptr; }

  // Parameters count from 1.
  void Bind(int index, std::string_view text);
  void Bind(int index, std::int64_t value);
  // SQLITE_ROW, SQLITE_DONE or the error.
  int Step();
  // Ready to run again, its parameters kept until bound anew.
  void Reset();

  // Columns count from 0. Text is empty for NULL.
  std::string Text(int column) const;
  std::int64_t Integer(int column) const;
  int Type(int column) const;

 private:
  sqlite3_stmt* statement_ = nullptr;
};

class SqliteDatabase {
 public:
  SqliteDatabase() = default;
  ~SqliteDatabase() { Close(); }
  SqliteDatabase(const SqliteDatabase&) = delete;
  SqliteDatabase& operator=(const SqliteDatabase&) = delete;
  void Swap(SqliteDatabase& other) noexcept { std::swap(db_, other.db_); }

  // SQLITE_OK or the error; the handle is kept either way, for its message.
  int Open(const std::string& path, int flags);
  void Close();
  sqlite3* get() const { return db_; }
  explicit operator bool() const { return db_ != nullptr; }

  // Runs statements that return nothing the caller needs; SQLITE_OK or the error.
  int Execute(const char* sql);
  // The first column of the first row as an integer, or the error as rc.
  std::int64_t Number(const char* sql, int& rc);
  std::string Message() const;

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace zentrivo
