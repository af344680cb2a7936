#pragma once

// The class's store as the teacher reads it: every asking as CSV, and a
// page with one row a student.

#include <string>
#include <vector>

#include "progress/progress_store.h"

namespace zentrivo {

// Every asking in the store at storePath (a file, or a database's URI), in
// the order written; none when the store is not made yet. False with the reason when it cannot be read.
[[nodiscard]] bool ReadClassAskings(const std::string& storePath, std::vector<StoredAsking>& rows,
                                    std::string& error);

// The columns of a student's own progress CSV, the student first.
std::string ClassProgressCsv(const std::vector<StoredAsking>& rows);

// A page, loading nothing, with a table of each student in name order: the
// askings, how many were right and the share, the last time active (UTC).
std::string ClassTablePage(const std::vector<StoredAsking>& rows);

}  // namespace zentrivo
