#pragma once

// Text from the store (names, answers, titles) as it may stand in HTML and
// SVG: names are checked before they are stored, but the store is a file
// that other programs may write.

#include <string>
#include <string_view>

namespace zentrivo {

// &, <, >, " and ' as entities; the rest as it is.
std::string EscapeHtml(std::string_view text);

}  // namespace zentrivo
