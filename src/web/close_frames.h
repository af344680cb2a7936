#pragma once

// Close frames on their way to a page. The WebSocket layer closes a page
// that breaks the protocol (a frame too big, text that is not UTF-8) with a
// code and no reason; these pieces let the page's socket find such a frame
// among what it writes and give it the reason for its code.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zentrivo {

// Follows the frames the server writes, as written, to know where each
// one starts. Frames from the server are never masked, but a mask is followed too.
class OutgoingFrames {
 public:
  // The next bytes written, in order, cut anywhere.
  void Passed(std::string_view bytes);
  bool AtFrameStart() const { return headSize_ == 0 && payloadLeft_ == 0; }

 private:
  std::array<unsigned char, 14> head_{};
  std::size_t headSize_ = 0;
  std::uint64_t payloadLeft_ = 0;
};

// The bytes that a close frame with a code and no reason takes on the wire.
constexpr std::size_t BareCloseFrameBytes = 4;

// When frameStart (the first bytes of a frame) begins a close frame with a
// code and no reason, that frame with the reason for its code; else empty.
std::string NamedCloseFrame(std::string_view frameStart);

// A short reason for every close code, for a page to show.
const char* CloseReasonFor(std::uint16_t code);

}  // namespace zentrivo
