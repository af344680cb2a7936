#pragma once

// The class's store as the teacher reads it: its rows, and every asking as
// CSV.

#include <string>
#include <vector>

#include "progress/progress_store.h"

namespace zentrivo {

// Every asking in the SQLite store at storePath, in the order written; none
// when the store is not made yet. False with the reason when it cannot be
// read. A database is read through ClassReader (class_store.h).
[[nodiscard]] bool ReadClassAskings(const std::string& storePath, std::vector<StoredAsking>& rows,
                                    std::string& error);
// Every verb in the review, of every student and kind; as above.
[[nodiscard]] bool ReadClassReview(const std::string& storePath, std::vector<StoredReview>& rows, std::string& error);

// The columns of a student's own progress CSV, the student first.
std::string ClassProgressCsv(const std::vector<StoredAsking>& rows);

}  // namespace zentrivo
