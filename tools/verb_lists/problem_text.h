#pragma once

// The pieces of the tools' messages about words and list lines.

#include <string>
#include <string_view>

namespace zentrivo {

// The text in double quotes, as messages show a word.
std::string Quoted(std::string_view text);

// "FILE:LINE: ", the start of a problem found on a line of a list.
std::string Where(const std::string& path, int line);

// A tool's main: run's status, or, for any failure that escapes it (running
// out of memory too), one line "TOOL: what failed" and status 1, never an abort.
int RunToolMain(std::string_view tool, int (*run)(int, char**), int argc, char** argv);

}  // namespace zentrivo
