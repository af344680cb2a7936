#include "web/class_export.h"

#include <map>
#include <sstream>

#include "progress/progress_report.h"
#include "progress/sqlite/sqlite_progress_store.h"
#include "progress/store_address.h"
#include "web/class_store.h"
#include "progress/utc_time.h"

namespace zentrivo {

namespace {

// Names are checked before they are stored, but the store is a file that
// other programs may write.
std::string EscapeHtml(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\'':
        escaped += "&#39;";
        break;
      default:
        escaped.push_back(c);
    }
  }
  return escaped;
}

}  // namespace

bool ReadClassAskings(const std::string& storePath, std::vector<StoredAsking>& rows, std::string& error) {
  rows.clear();
  if (IsPostgresAddress(storePath)) return ReadDatabaseAskings(storePath, rows, error);
  SqliteProgressStore::Reading reading;
  const auto store = SqliteProgressStore::OpenForReading(storePath, reading, error);
  if (reading == SqliteProgressStore::Reading::Missing) return true;
  if (!store) return false;
  if (!store->ReadAskings(std::nullopt, rows)) {
    error = store->LastError();
    return false;
  }
  return true;
}

std::string ClassProgressCsv(const std::vector<StoredAsking>& rows) {
  std::ostringstream out;
  out << "student," << CsvHeader << "\r\n";
  for (const StoredAsking& row : rows) WriteCsvRow(out, row, &row.student);
  return out.str();
}

std::string ClassTablePage(const std::vector<StoredAsking>& rows) {
  struct Student {
    std::size_t askings = 0;
    std::size_t right = 0;
    ProgressTime last;
  };
  std::map<std::string, Student> students;
  for (const StoredAsking& row : rows) {
    Student& student = students[row.student];
    ++student.askings;
    student.right += row.asking.right ? 1 : 0;
    if (student.askings == 1 || row.time > student.last) student.last = row.time;
  }
  std::ostringstream out;
  out << "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>ZENTRIVO: the class</title>"
         "<style>body{background:#0000aa;color:#ffff55;font:18px monospace;margin:2em}a{color:#fff}"
         "table{border-collapse:collapse}th,td{border:1px solid #55ffff;padding:0.2em 0.8em}"
         "td.n{text-align:right}th{color:#fff}</style></head><body>\n"
         "<h1>The class</h1>\n";
  if (students.empty()) {
    out << "<p>No asking is recorded yet.</p>\n";
  } else {
    out << "<table><thead><tr><th>Student</th><th>Askings</th><th>Right</th><th>Share right</th>"
           "<th>Last active (UTC)</th></tr></thead><tbody>\n";
    for (const auto& [name, student] : students) {
      out << "<tr><td>" << EscapeHtml(name.empty() ? "(no name)" : name) << "</td><td class=\"n\">"
          << student.askings << "</td><td class=\"n\">" << student.right << "</td><td class=\"n\">"
          << Percent(student.right, student.askings) << "</td><td>" << FormatUtcTime(student.last) << "</td></tr>\n";
    }
    out << "</tbody></table>\n";
  }
  out << "<p><a href=\"/teacher/progress.csv\">Every asking (CSV)</a></p>\n</body></html>\n";
  return out.str();
}

}  // namespace zentrivo
