/*
 * Works out where the progress file belongs from the values of three environment variables. The
 * overload with arguments decides and the one without only reads the environment; neither creates
 * a file or directory.
 */
#include "progress/sqlite/progress_location.h"

#include <cstdlib>
#include <string_view>
#include <utility>

namespace zentrivo {

namespace {

bool Set(const char* value) { return value != nullptr && *value != '\0'; }

}  // namespace

std::string DataHomeFile(const char* xdgDataHome, const char* home, const std::string& file) {
  if (Set(xdgDataHome) && *xdgDataHome == '/') return std::string(xdgDataHome) + "/zentrivo/" + file;
  if (Set(home)) return std::string(home) + "/.local/share/zentrivo/" + file;
  return {};
}

ProgressLocation FindProgressLocation(const char* progress, const char* xdgDataHome, const char* home) {
  using Kind = ProgressLocation::Kind;
  if (Set(progress)) {
    // The match is exact: "Off" would be taken as a file name.
    if (std::string_view(progress) == "off") return {Kind::Off, {}};
    // Used as given, so a relative path depends on the working directory.
    return {Kind::File, progress};
  }
  std::string path = DataHomeFile(xdgDataHome, home, "progress.sqlite");
  if (path.empty()) return {Kind::Nowhere, {}};
  return {Kind::File, std::move(path)};
}

ProgressLocation FindProgressLocation() {
  return FindProgressLocation(std::getenv("ZENTRIVO_PROGRESS"), std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

}  // namespace zentrivo
