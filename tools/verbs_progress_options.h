#pragma once

// The arguments of zentrivo-verbs progress, read the same way in a build
// with the progress store and in one without it.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "progress/progress_records.h"

namespace zentrivo {

struct ProgressOptions {
  std::vector<std::string> files;  // --db, in order; none: the student's own
  std::optional<ProgressTime> since;
  bool csv = false;
};

// False, with the usage message printed, when the arguments are wrong.
[[nodiscard]] bool ReadProgressOptions(std::span<const std::string_view> arguments, ProgressOptions& options);

}  // namespace zentrivo
