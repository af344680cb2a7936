#include "web/class_export.h"

#include <sstream>

#include "progress/progress_report.h"
#include "progress/sqlite/sqlite_progress_store.h"

namespace zentrivo {

namespace {

// Reads the SQLite store at storePath with read; true, reading nothing, when
// the store is not made yet. A database is read through the server's kept
// connection instead (ClassReader).
template <typename Read>
bool ReadClassStore(const std::string& storePath, std::string& error, Read read) {
  SqliteProgressStore::Reading reading;
  const auto store = SqliteProgressStore::OpenForReading(storePath, reading, error);
  if (reading == SqliteProgressStore::Reading::Missing) return true;
  if (!store) return false;
  if (!read(*store)) {
    error = store->LastError();
    return false;
  }
  return true;
}

}  // namespace

bool ReadClassAskings(const std::string& storePath, std::vector<StoredAsking>& rows, std::string& error) {
  rows.clear();
  return ReadClassStore(storePath, error, [&rows](ProgressStore& store) { return store.ReadAskings(std::nullopt, rows); });
}

bool ReadClassReview(const std::string& storePath, std::vector<StoredReview>& rows, std::string& error) {
  rows.clear();
  return ReadClassStore(storePath, error, [&rows](ProgressStore& store) { return store.ReadReview(rows); });
}

std::string ClassProgressCsv(const std::vector<StoredAsking>& rows) {
  std::ostringstream out;
  out << "student," << CsvHeader << "\r\n";
  for (const StoredAsking& row : rows) WriteCsvRow(out, row, &row.student);
  return out.str();
}

}  // namespace zentrivo
