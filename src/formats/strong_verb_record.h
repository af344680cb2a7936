#pragma once

// One strong verb, and its record in "sverbs.dat": 48 bytes, three counted
// fields (stem, past stem, past participle), back to back, no header.

#include <array>
#include <cstddef>
#include <cstdint>

#include "base/bounded_string.h"
#include "formats/counted_field.h"

namespace zentrivo {

// One strong verb: its stem, past stem and past participle.
struct StrongVerb {
  Word stem;
  Word pastStem;
  Word pastParticiple;
  friend bool operator==(const StrongVerb&, const StrongVerb&) = default;
};

constexpr std::size_t StrongVerbRecordSize = 3 * CountedFieldSize;

// Far above any real list (the English strong verbs are a few hundred), and
// low enough that the most lopsided tree a list can build still loads in a
// moment and answers lookups at once.
constexpr std::size_t MaxStrongVerbRecords = 100000;

using StrongVerbRecord = std::array<std::uint8_t, StrongVerbRecordSize>;

// A length byte above 15 reads as 15; only the counted characters are kept.
StrongVerb DecodeStrongVerbRecord(const StrongVerbRecord& record);
// Unused character bytes are written as zeros.
StrongVerbRecord EncodeStrongVerbRecord(const StrongVerb& verb);

}  // namespace zentrivo
