#pragma once

// "sverbs.dat" read into the strong verb tree; its records are those of
// formats/strong_verb_record.h.

#include <cstddef>
#include <functional>
#include <string>

#include "formats/strong_verb_record.h"
#include "lexicon/strong_verb_tree.h"

namespace zentrivo {

constexpr const char* StrongVerbFileName = "sverbs.dat";

enum class StrongVerbListLoad { Loaded, CannotOpen, TooManyRecords };

// Reads every whole record of the file into the tree, in file order; a short
// tail is ignored. Only a regular file is opened (see ListFile); a list of
// more than MaxStrongVerbRecords is not read. The tree is empty unless the
// list loaded. betweenRecords, when given, is called every so many records,
// so that a long load can be given up by throwing from it.
[[nodiscard]] StrongVerbListLoad ReadStrongVerbList(const std::string& path, StrongVerbList& tree,
                                                    const std::function<void()>& betweenRecords = {});
// True when it loaded.
[[nodiscard]] bool LoadStrongVerbsFrom(const std::string& path, StrongVerbList& tree);

// Fills StrongVerbTree from "sverbs.dat", found as FindListFile finds it.
[[nodiscard]] bool LoadStrongVerbs();

}  // namespace zentrivo
