#pragma once

// The readable verb lists under data/: what the pack tool turns into record
// files and what the list check reads. Blank lines and lines whose first
// non-blank character is '#' are skipped.
//   strong list: "stem past-stem past-participle", one verb a line
//   quiz list:   one entry a line, a stem with an optional '*' marker

#include <string>
#include <string_view>
#include <vector>

#include "base/bounded_string.h"
#include "formats/strong_verb_record.h"

namespace zentrivo {

struct StrongVerbLine {
  int line = 0;  // 1-based line in the text file
  StrongVerb verb;
};

struct QuizVerbLine {
  int line = 0;
  Word entry;
};

// Every input has a bound: a line of more than this is no line of a list...
constexpr std::size_t MaxListLineBytes = 1024;
// ...and a list with more problems than this is not read on.
constexpr std::size_t MaxListProblems = 1000;

enum class ListText {
  Read,
  CannotRead,       // missing, unreadable, or not a regular file
  TooLong,          // more verbs than the tutor reads of its list
  TooManyProblems,  // more than MaxListProblems: not a list at all
};

// Reads the list a line at a time; only a regular file is read. Lines that
// do not fit the format are reported in problems as "FILE:LINE: what is
// wrong" and left out; so is a quiz-list entry that no typed answer could
// match. A list of more verbs than the tutor reads of sverbs.dat
// (MaxStrongVerbRecords) or averbs.dat (MaxQuizVerbRecords) stops at the
// first verb too many.
[[nodiscard]] ListText ReadStrongVerbText(const std::string& path, std::vector<StrongVerbLine>& verbs,
                                          std::vector<std::string>& problems);
[[nodiscard]] ListText ReadQuizVerbText(const std::string& path, std::vector<QuizVerbLine>& verbs,
                                        std::vector<std::string>& problems);

// Why a list that did not read is refused, naming it; kind is "strong verb"
// or "quiz verb". Empty for one that read.
std::string ListTextProblem(ListText read, const std::string& path, std::string_view kind);

}  // namespace zentrivo
