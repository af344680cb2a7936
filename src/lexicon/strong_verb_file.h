#pragma once

// "sverbs.dat": 48-byte records of three length-prefixed strings of capacity
// 15 (stem, past stem, past participle), back to back, no header.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "lexicon/strong_verb_tree.h"

namespace zentrivo {

constexpr const char* StrongVerbFileName = "sverbs.dat";
constexpr std::size_t StrongVerbRecordSize = 48;

using StrongVerbRecord = std::array<std::uint8_t, StrongVerbRecordSize>;

// A length byte above 15 reads as 15; only the counted characters are kept.
StrongVerb DecodeStrongVerbRecord(const StrongVerbRecord& record);
// Unused character bytes are written as zeros.
StrongVerbRecord EncodeStrongVerbRecord(const StrongVerb& verb);

// Far above any real list (the English strong verbs are a few hundred), and
// low enough that the most lopsided tree a list can build still loads in a
// moment and answers lookups at once.
constexpr std::size_t MaxStrongVerbRecords = 100000;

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

// Fills StrongVerbTree from "sverbs.dat" in the current directory.
[[nodiscard]] bool LoadStrongVerbs();

}  // namespace zentrivo
