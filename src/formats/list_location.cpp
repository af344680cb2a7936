#include "formats/list_location.h"

#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace zentrivo {

namespace {

bool Holds(const std::string& path) {
  // The entry itself: a link that leads nowhere is still the teacher's.
  struct stat entry {};
  return lstat(path.c_str(), &entry) == 0;
}

// The path with "." and empty parts dropped and each ".." taking the part
// before it away, as lexically_normal makes it, for a path that begins with
// a slash; the start-up stays clear of the filesystem library.
std::string Normalised(const std::string& path) {
  std::vector<std::string_view> parts;
  const std::string_view text(path);
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('/', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view part = text.substr(at, end - at);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    at = end + 1;
  }
  std::string normal;
  for (const std::string_view part : parts) {
    normal += '/';
    normal += part;
  }
  return normal.empty() ? "/" : normal;
}

// InstalledDataFolder as text.
std::string InstalledDataFolderText() {
  // The kernel's link names the executable with every symbolic link
  // resolved, so a link to bin/zentrivo from elsewhere still finds share.
  std::string executable(4096, '\0');
  const ssize_t length = readlink("/proc/self/exe", executable.data(), executable.size());
  if (length <= 0 || static_cast<std::size_t>(length) >= executable.size() || executable[0] != '/') return {};
  executable.resize(static_cast<std::size_t>(length));
  return Normalised(executable.substr(0, executable.rfind('/') + 1) + ZENTRIVO_DATA_FROM_BIN);
}

// FindListFile with the data folder as text.
std::string FindListFileIn(std::string_view name, const std::string& dataFolder) {
  const std::string local(name);
  if (Holds(local) || dataFolder.empty()) return local;
  std::string installed = dataFolder;
  if (installed.back() != '/') installed += '/';
  installed += local;
  if (!Holds(installed)) return local;
  return installed;
}

}  // namespace

std::filesystem::path InstalledDataFolder() { return InstalledDataFolderText(); }

std::string FindListFile(std::string_view name, const std::filesystem::path& dataFolder) {
  return FindListFileIn(name, dataFolder.native());
}

std::string FindListFile(std::string_view name) {
  // The executable is looked for only when the current folder has no list.
  const std::string local(name);
  return Holds(local) ? local : FindListFileIn(name, InstalledDataFolderText());
}

}  // namespace zentrivo
