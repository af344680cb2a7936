#pragma once

// The class's store as the teacher downloads it.

#include <string>

namespace zentrivo {

// Every asking in the store at storePath as CSV: the columns of a student's
// own progress CSV, the student first. A store not made yet gives the
// header alone. False with the reason when the store cannot be read.
[[nodiscard]] bool ClassProgressCsv(const std::string& storePath, std::string& csv, std::string& error);

}  // namespace zentrivo
