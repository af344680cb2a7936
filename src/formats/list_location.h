#pragma once

// Where the verb lists are read from. A teacher's folder wins: a list is
// read from the current folder when that holds an entry of its name, and
// only otherwise from the installed data folder, which is found from the
// running executable (bin/../share/zentrivo), so that an install into any
// prefix, or a moved install tree, finds its own lists.

#include <filesystem>
#include <string>
#include <string_view>

namespace zentrivo {

// The installed data folder of the running executable; empty when the
// executable cannot be located.
std::filesystem::path InstalledDataFolder();

// The path to open for the list: the name itself when the current folder
// holds it or dataFolder does not, else the file in dataFolder. Anything by
// the name in the current folder counts, even what cannot be read, so that
// a broken list of the teacher's is reported instead of quietly replaced.
std::string FindListFile(std::string_view name, const std::filesystem::path& dataFolder);
std::string FindListFile(std::string_view name);

}  // namespace zentrivo
