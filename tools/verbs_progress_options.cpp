/*
 * Fills ProgressOptions in one pass and stops at the first argument it cannot use, after printing
 * why.
 */
#include "verbs_progress_options.h"

#include "progress/utc_time.h"
#include "verbs_tool.h"

namespace zentrivo {

bool ReadProgressOptions(std::span<const std::string_view> arguments, ProgressOptions& options) {
  OptionReader reader(arguments);
  while (!reader.Done()) {
    std::string_view value;
    if (reader.Flag("--csv")) {
      options.csv = true;
    } else if (reader.Value("--db", value)) {
      // Value returns true even when the value is missing, so the error is tested before value is
      // used. The comma drops the status BadUsage returns and gives false instead.
      if (!reader.Error().empty()) return BadUsage(reader.Error()), false;
      options.files.emplace_back(value);
    } else if (reader.Value("--since", value)) {
      if (!reader.Error().empty()) return BadUsage(reader.Error()), false;
      options.since = ParseUtcDay(value);
      if (!options.since) return BadUsage("--since takes a day as YYYY-MM-DD, not " + std::string(value)), false;
    } else {
      return BadUsage("unexpected argument " + std::string(reader.Current())), false;
    }
  }
  return true;
}

}  // namespace zentrivo
