#pragma once

// The readable verb lists under data/: what the pack tool turns into record
// files and what the list check reads. Blank lines and lines whose first
// non-blank character is '#' are skipped.
//   strong list: "stem past-stem past-participle", one verb a line
//   quiz list:   one entry a line, a stem with an optional '*' marker

#include <string>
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

// False when the file cannot be read. Lines that do not fit the format are
// reported in problems as "FILE:LINE: what is wrong" and left out.
[[nodiscard]] bool ReadStrongVerbText(const std::string& path, std::vector<StrongVerbLine>& verbs,
                                      std::vector<std::string>& problems);
[[nodiscard]] bool ReadQuizVerbText(const std::string& path, std::vector<QuizVerbLine>& verbs,
                                    std::vector<std::string>& problems);

}  // namespace zentrivo
