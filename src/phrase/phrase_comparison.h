#pragma once

// Typed verb phrases judged against the expected phrase: case and spacing
// never count, and an answer that stops short is shown what is missing.

#include <cstddef>
#include <string_view>

#include "base/bounded_string.h"

namespace zentrivo {

// Leading and trailing blanks dropped, inner runs of blanks made one, A-Z
// lowered; only the blank counts as a space. The text is cut to 50 first.
Phrase NormalisePhrase(std::string_view text);

// The 1-based position, in the normalised answer, of the first character that
// departs from the expected phrase. When the answer is a correct beginning of
// it, the position is one past the answer's end, and the missing characters
// are appended to the answer as marks: " " for a blank, "." for any other.
// Meant for an answer already in normalised form apart from its letter case.
std::size_t FindPhraseDifference(Phrase& answer, Phrase expected);

}  // namespace zentrivo
