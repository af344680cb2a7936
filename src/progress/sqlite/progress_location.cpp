#include "progress/sqlite/progress_location.h"

#include <cstdlib>
#include <string_view>

namespace zentrivo {

namespace {

bool Set(const char* value) { return value != nullptr && *value != '\0'; }

}  // namespace

ProgressLocation FindProgressLocation(const char* progress, const char* xdgDataHome, const char* home) {
  using Kind = ProgressLocation::Kind;
  if (Set(progress)) {
    if (std::string_view(progress) == "off") return {Kind::Off, {}};
    return {Kind::File, progress};
  }
  if (Set(xdgDataHome) && *xdgDataHome == '/') return {Kind::File, std::string(xdgDataHome) + "/zentrivo/progress.sqlite"};
  if (Set(home)) return {Kind::File, std::string(home) + "/.local/share/zentrivo/progress.sqlite"};
  return {Kind::Nowhere, {}};
}

ProgressLocation FindProgressLocation() {
  return FindProgressLocation(std::getenv("ZENTRIVO_PROGRESS"), std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

}  // namespace zentrivo
