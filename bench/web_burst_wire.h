#pragma once

// What bench/web_burst_client.cpp reads from a session's WebSocket: server
// frames cut from a byte stream that arrives in any pieces, and the 'S'
// screen messages applied to an 80x25 grid as the page applies them.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zentrivo {

inline constexpr int kBurstColumns = 80;
inline constexpr int kBurstRows = 25;

// Unmasked frames as a server sends them; pieces of any size go in, whole
// frames come out. A frame whose length does not fit in memory stops it.
class BurstFrameReader {
 public:
  // Appends bytes; then call Next until it returns false.
  void Feed(std::string_view bytes) { pending_.append(bytes); }

  // The next whole frame's opcode and payload (a view into this reader,
  // valid until the next Feed or Next).
  bool Next(int& opcode, std::string_view& payload) {
    const std::size_t left = pending_.size() - at_;
    if (left < 2) return Compact(), false;
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(pending_[at_ + i]); };
    std::uint64_t length = byte(1) & 0x7f;
    std::size_t header = 2;
    if (length == 126) {
      if (left < 4) return Compact(), false;
      length = (std::uint64_t{byte(2)} << 8) | byte(3);
      header = 4;
    } else if (length == 127) {
      if (left < 10) return Compact(), false;
      length = 0;
      for (std::size_t i = 2; i < 10; ++i) length = (length << 8) | byte(i);
      header = 10;
    }
    if (length > left - header) return Compact(), false;
    opcode = byte(0) & 0x0f;
    payload = std::string_view(pending_).substr(at_ + header, static_cast<std::size_t>(length));
    at_ += header + static_cast<std::size_t>(length);
    return true;
  }

  [[nodiscard]] std::size_t Buffered() const { return pending_.size() - at_; }

 private:
  // Drops what was handed out, so the buffer holds at most one partial frame.
  void Compact() {
    pending_.erase(0, at_);
    at_ = 0;
  }

  std::string pending_;
  std::size_t at_ = 0;
};

// One tab's characters and cursor (1-based column, row).
struct BurstScreen {
  BurstScreen() { characters.fill(' '); }

  // 'S', cursor column, cursor row, then runs of (first cell, count) as
  // little-endian 16-bit numbers, each followed by count (character,
  // attribute) pairs.
  void Apply(std::string_view payload) {
    if (payload.size() < 3 || payload[0] != 'S') return;
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(payload[i]); };
    cursorColumn = byte(1);
    cursorRow = byte(2);
    for (std::size_t at = 3; at + 4 <= payload.size();) {
      const unsigned start = byte(at) | (byte(at + 1) << 8);
      const unsigned count = byte(at + 2) | (byte(at + 3) << 8);
      at += 4;
      for (unsigned cell = start; cell < start + count && at < payload.size(); ++cell, at += 2) {
        if (cell < characters.size()) characters[cell] = byte(at);
      }
    }
  }

  [[nodiscard]] std::uint8_t At(int column, int row) const {
    const int cell = (row - 1) * kBurstColumns + column - 1;
    return cell >= 0 && cell < static_cast<int>(characters.size()) ? characters[cell] : 0;
  }

  [[nodiscard]] std::string Row(int row) const {
    return {reinterpret_cast<const char*>(characters.data()) + (row - 1) * kBurstColumns, kBurstColumns};
  }

  std::array<std::uint8_t, kBurstColumns * kBurstRows> characters{};
  int cursorColumn = 1;
  int cursorRow = 1;
};

}  // namespace zentrivo
