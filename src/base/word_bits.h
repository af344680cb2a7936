#pragma once

// A word's letters as one number, for code that compares or moves a whole
// word in a register instead of letter by letter.

#include <bit>
#include <cstdint>
#include <cstring>

#include "base/bounded_string.h"

namespace zentrivo {

__extension__ typedef unsigned __int128 WordBits;

inline WordBits JoinBits(std::uint64_t high, std::uint64_t low) { return WordBits{high} << 64 | low; }

// All 15 characters of the word's storage, the first in the lowest byte, in
// two fixed-size reads. Bytes at and behind the length hold whatever the
// storage holds; callers mask or shift them away.
inline WordBits LoadWordBits(const Word& word) {
  static_assert(std::endian::native == std::endian::little);
  static_assert(Word::capacity == 15);
  std::uint64_t low = 0;
  std::uint64_t high = 0;
  std::memcpy(&low, word.data(), 8);
  std::memcpy(&high, word.data() + Word::capacity - 8, 8);
  return JoinBits(high >> 8, low);
}

}  // namespace zentrivo
