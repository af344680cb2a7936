#pragma once

// The lint behind "zentrivo-verbs check": what makes a readable verb list
// wrong for the tutor even though every line parses. Each problem is one
// line, "FILE:LINE: what is wrong".

#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "verb_lists/verb_list_text.h"

namespace zentrivo {

// Words are lower-case letters; a stem is listed once; every stem looks up
// to its own entry; no entry comes before a shorter one it ends in unless it
// is that one behind a prefix; no entry gives what the list gives without it.
std::vector<std::string> CheckStrongVerbLines(const std::string& path,
                                              std::span<const StrongVerbLine> verbs);

// Stems are lower-case letters, each listed once, no modal verbs; a '*'
// stands only after the last letter, on a verb ending in a vowel and a
// doubling consonant that the rules, with this strong list, take as
// unstressed. Needs the letter classes filled.
std::vector<std::string> CheckQuizVerbLines(const std::string& path,
                                            std::span<const QuizVerbLine> entries,
                                            std::span<const StrongVerbLine> strongVerbs);

// Reads both lists and writes every problem to out, then a summary line; an
// empty list is a problem. A list that cannot be read is reported on errors.
// Returns 0 when there is no problem, 1 when there is one or a list cannot be read.
int CheckVerbLists(const std::string& strongPath, const std::string& quizPath, std::ostream& out,
                   std::ostream& errors);

}  // namespace zentrivo
