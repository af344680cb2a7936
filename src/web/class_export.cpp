#include "web/class_export.h"

#include <sstream>
#include <vector>

#include "progress/progress_report.h"
#include "progress/sqlite/sqlite_progress_store.h"

namespace zentrivo {

bool ClassProgressCsv(const std::string& storePath, std::string& csv, std::string& error) {
  SqliteProgressStore::Reading reading;
  const auto store = SqliteProgressStore::OpenForReading(storePath, reading, error);
  std::vector<StoredAsking> rows;
  if (reading != SqliteProgressStore::Reading::Missing) {
    if (!store) return false;
    if (!store->ReadAskings(std::nullopt, rows)) {
      error = store->LastError();
      return false;
    }
  }
  std::ostringstream out;
  out << "student," << CsvHeader << "\r\n";
  for (const StoredAsking& row : rows) WriteCsvRow(out, row, &row.student);
  csv = out.str();
  return true;
}

}  // namespace zentrivo
