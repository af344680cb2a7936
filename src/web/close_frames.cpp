/*
 * Tracks where each outgoing WebSocket frame starts and rewrites a close frame that has only a
 * code into one that also has a reason. OutgoingFrames is fed the written bytes and tells when the
 * next byte begins a frame; only then do the bytes handed to NamedCloseFrame mean what it takes
 * them for.
 */
#include "web/close_frames.h"

#include <algorithm>
#include <cstring>

namespace zentrivo {

namespace {

constexpr unsigned char CloseFrameHead = 0x88;  // final, opcode 8
constexpr unsigned char MaskBit = 0x80;
constexpr unsigned char LengthBits = 0x7F;

}  // namespace

// Bytes are either payload to skip or header to collect, and both counts outlive the call, so a
// frame may be cut even inside its header.
void OutgoingFrames::Passed(std::string_view bytes) {
  while (!bytes.empty()) {
    if (payloadLeft_ > 0) {
      const auto skipped = static_cast<std::size_t>(std::min<std::uint64_t>(payloadLeft_, bytes.size()));
      payloadLeft_ -= skipped;
      bytes.remove_prefix(skipped);
      continue;
    }
    head_[headSize_++] = static_cast<unsigned char>(bytes.front());
    bytes.remove_prefix(1);
    if (headSize_ < 2) continue;
    // For the header bytes 81 7E 01 00 the length field is 126, so two length bytes follow, needed
    // is 4 and the payload is 256. The longest header is 2 + 8 + 4 = 14 bytes, the size of head_.
    const unsigned length = head_[1] & LengthBits;
    const std::size_t lengthBytes = length == 126 ? 2 : length == 127 ? 8 : 0;
    const std::size_t needed = 2 + lengthBytes + ((head_[1] & MaskBit) != 0 ? 4 : 0);
    if (headSize_ < needed) continue;
    std::uint64_t payload = length;
    if (lengthBytes > 0) {
      payload = 0;
      for (std::size_t i = 0; i < lengthBytes; ++i) payload = (payload << 8) | head_[2 + i];
    }
    payloadLeft_ = payload;
    headSize_ = 0;
  }
}

std::string NamedCloseFrame(std::string_view frameStart) {
  if (frameStart.size() < BareCloseFrameBytes || static_cast<unsigned char>(frameStart[0]) != CloseFrameHead ||
      frameStart[1] != 2) {
    return {};
  }
  const auto code = static_cast<std::uint16_t>((static_cast<unsigned char>(frameStart[2]) << 8) |
                                               static_cast<unsigned char>(frameStart[3]));
  const char* reason = CloseReasonFor(code);
  std::string frame;
  frame.push_back(static_cast<char>(CloseFrameHead));
  // The one-byte length holds at most 125, code included. "Going away." has 11 characters, so this
  // byte is 13.
  frame.push_back(static_cast<char>(2 + std::strlen(reason)));  // every reason is short
  frame.append(frameStart.substr(2, 2));
  frame.append(reason);
  return frame;
}

const char* CloseReasonFor(std::uint16_t code) {
  switch (code) {
    case 1001:
      return "Going away.";
    case 1002:
      return "The page broke the WebSocket protocol.";
    case 1003:
      return "The page sent a message the tutor does not take.";
    case 1007:
      return "A message from the page was not valid UTF-8.";
    case 1008:
      return "The page broke the server's rules.";
    case 1009:
      return "A message from the page was too long.";
    case 1011:
      return "The server met an unexpected problem.";
    case 1013:
      return "Please try again later.";
    default:
      return "Closed.";
  }
}

}  // namespace zentrivo
