#pragma once

// "sverbs.dat": 48-byte records of three length-prefixed strings of capacity
// 15 (stem, past stem, past participle), back to back, no header.

#include <array>
#include <cstdint>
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

// Reads every whole record of the file into the tree, in file order; a short
// tail is ignored. False when the file cannot be opened (the tree is then empty).
[[nodiscard]] bool LoadStrongVerbsFrom(const std::string& path, StrongVerbList& tree);

// Fills StrongVerbTree from "sverbs.dat", found as FindListFile finds it.
[[nodiscard]] bool LoadStrongVerbs();

}  // namespace zentrivo
