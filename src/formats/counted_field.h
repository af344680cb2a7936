#pragma once

// The field both record files are made of: a length byte, then the word's
// characters, 16 bytes in all.

#include <cstddef>
#include <cstdint>
#include <span>

#include "base/bounded_string.h"

namespace zentrivo {

constexpr std::size_t CountedFieldSize = 1 + Word::capacity;

using CountedField = std::span<std::uint8_t, CountedFieldSize>;
using ConstCountedField = std::span<const std::uint8_t, CountedFieldSize>;

// A length byte above 15 reads as 15; only the counted characters are kept.
Word DecodeCountedField(ConstCountedField field);
// Unused character bytes are written as zeros.
void EncodeCountedField(const Word& word, CountedField field);

}  // namespace zentrivo
