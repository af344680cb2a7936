#pragma once

// Where a student's progress file is: $ZENTRIVO_PROGRESS when set ("off"
// records nothing), else $XDG_DATA_HOME/zentrivo/progress.sqlite, else
// ~/.local/share/zentrivo/progress.sqlite.

#include <string>

namespace zentrivo {

struct ProgressLocation {
  enum class Kind { File, Off, Nowhere };
  Kind kind = Kind::Nowhere;
  std::string path;  // Kind::File
};

// file in this program's XDG data home: $XDG_DATA_HOME/zentrivo/file, else
// ~/.local/share/zentrivo/file; empty when neither is set.
std::string DataHomeFile(const char* xdgDataHome, const char* home, const std::string& file);

// From the variables' values, null when unset. An empty value counts as
// unset, and so does an XDG_DATA_HOME that is not an absolute path, as the
// XDG rules have it.
ProgressLocation FindProgressLocation(const char* progress, const char* xdgDataHome, const char* home);
// The same from this process's environment.
ProgressLocation FindProgressLocation();

}  // namespace zentrivo
