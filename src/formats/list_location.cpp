#include "formats/list_location.h"

#include <system_error>

namespace zentrivo {

namespace {

bool Holds(const std::filesystem::path& path) {
  std::error_code error;
  // The entry itself: a link that leads nowhere is still the teacher's.
  return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

}  // namespace

std::filesystem::path InstalledDataFolder() {
  std::error_code error;
  // The kernel's link names the executable with every symbolic link
  // resolved, so a link to bin/zentrivo from elsewhere still finds share.
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || executable.empty()) return {};
  return (executable.parent_path() / ZENTRIVO_DATA_FROM_BIN).lexically_normal();
}

std::string FindListFile(std::string_view name, const std::filesystem::path& dataFolder) {
  const std::filesystem::path local(name);
  if (Holds(local) || dataFolder.empty()) return std::string(name);
  const std::filesystem::path installed = dataFolder / local;
  if (!Holds(installed)) return std::string(name);
  return installed.string();
}

std::string FindListFile(std::string_view name) { return FindListFile(name, InstalledDataFolder()); }

}  // namespace zentrivo
