// zentrivo-verbs progress in a build without the progress store.

#include <iostream>

#include "verbs_commands.h"
#include "verbs_progress_options.h"
#include "verbs_tool.h"

namespace zentrivo {

int RunProgressCommand(std::span<const std::string_view> arguments) {
  ProgressOptions options;
  if (!ReadProgressOptions(arguments, options)) return ExitBadUsage;
  std::cerr << "zentrivo-verbs: this build has no progress store (build it with libsqlite3-dev)\n";
  return ExitDataError;
}

}  // namespace zentrivo
