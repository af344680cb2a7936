#pragma once

// The pieces of the tools' messages about words and list lines.

#include <string>
#include <string_view>

namespace zentrivo {

// The text in double quotes, as messages show a word.
std::string Quoted(std::string_view text);

// "FILE:LINE: ", the start of a problem found on a line of a list.
std::string Where(const std::string& path, int line);

}  // namespace zentrivo
