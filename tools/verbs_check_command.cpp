/*
 * Passes two list paths to the list check and maps its result to an exit status.
 */
#include <iostream>
#include <string>

#include "verb_lists/verb_list_check.h"
#include "verbs_commands.h"
#include "verbs_tool.h"

namespace zentrivo {

int RunCheckCommand(std::span<const std::string_view> arguments) {
  if (arguments.size() != 2) {
    std::cerr << "zentrivo-verbs: check needs SVERBS.TXT and AVERBS.TXT (try --help)\n";
    return ExitBadUsage;
  }
  // Order matters: the strong list's reader reports one-word quiz lines as problems.
  const int status = CheckVerbLists(std::string(arguments[0]), std::string(arguments[1]), std::cout, std::cerr);
  // Status 1 means problems found or a list unreadable; both become ExitDataError.
  return FinishOutput(status == 0 ? ExitOk : ExitDataError);
}

}  // namespace zentrivo
