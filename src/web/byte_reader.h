#pragma once

// Takes a message of the wire apart from the front: little-endian numbers and
// length-prefixed bytes. Any read past the end fails, so that a short or
// forged message is refused, never read beyond.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zentrivo {

class ByteReader {
 public:
  explicit ByteReader(std::string_view bytes) : rest_(bytes) {}

  bool Take(std::size_t count, std::string_view& taken) {
    if (rest_.size() < count) return false;
    taken = rest_.substr(0, count);
    rest_.remove_prefix(count);
    return true;
  }
  // An unsigned number of `count` bytes (at most 8), lowest byte first.
  bool Number(std::size_t count, std::uint64_t& value) {
    std::string_view bytes;
    if (count > 8 || !Take(count, bytes)) return false;
    value = 0;
    for (std::size_t i = count; i-- > 0;) value = (value << 8) | static_cast<unsigned char>(bytes[i]);
    return true;
  }
  bool Byte(unsigned& value) {
    std::uint64_t wide = 0;
    if (!Number(1, wide)) return false;
    value = static_cast<unsigned>(wide);
    return true;
  }
  bool U32(std::uint32_t& value) {
    std::uint64_t wide = 0;
    if (!Number(4, wide)) return false;
    value = static_cast<std::uint32_t>(wide);
    return true;
  }
  // Bytes after their length, a number of `lengthBytes` bytes.
  bool Sized(std::size_t lengthBytes, std::string_view& bytes) {
    std::uint64_t size = 0;
    return Number(lengthBytes, size) && Take(static_cast<std::size_t>(size), bytes);
  }
  bool Sized(std::size_t lengthBytes, std::string& text) {
    std::string_view bytes;
    if (!Sized(lengthBytes, bytes)) return false;
    text = bytes;
    return true;
  }
  bool AtEnd() const { return rest_.empty(); }

 private:
  std::string_view rest_;
};

}  // namespace zentrivo
