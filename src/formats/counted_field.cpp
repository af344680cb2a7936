/*
 * Converts between a Word and its 16-byte field.
 */
#include "formats/counted_field.h"

#include <algorithm>
#include <string_view>

namespace zentrivo {

Word DecodeCountedField(ConstCountedField field) {
  const std::size_t length = std::min<std::size_t>(field[0], Word::capacity);
  return Word(std::string_view(reinterpret_cast<const char*>(field.data() + 1), length));
}

void EncodeCountedField(const Word& word, CountedField field) {
  field[0] = static_cast<std::uint8_t>(word.size());
  // For a five-letter word, byte 0 holds 5, bytes 1 to 5 the letters, and bytes 6 to 15 become
  // zeros.
  const auto end = std::copy(word.begin(), word.end(), field.begin() + 1);
  std::fill(end, field.end(), std::uint8_t{0});
}

}  // namespace zentrivo
