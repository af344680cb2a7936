#pragma once

// "sverbs.dat" read into the strong verb tree; its records are those of
// formats/strong_verb_record.h.

#include <string>

#include "formats/strong_verb_record.h"
#include "lexicon/strong_verb_tree.h"

namespace zentrivo {

constexpr const char* StrongVerbFileName = "sverbs.dat";

// Reads every whole record of the file into the tree, in file order; a short
// tail is ignored. False when the file cannot be opened (the tree is then empty).
[[nodiscard]] bool LoadStrongVerbsFrom(const std::string& path, StrongVerbList& tree);

// Fills StrongVerbTree from "sverbs.dat", found as FindListFile finds it.
[[nodiscard]] bool LoadStrongVerbs();

}  // namespace zentrivo
