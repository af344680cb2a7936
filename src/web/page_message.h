#pragma once

// What a page may send: one key or a short run of typed text per WebSocket
// text message. Anything else is malformed, and the session it came on ends.
//
//   t<text>   typed characters, UTF-8, printable only
//   k<name>   a named key: Enter, Backspace, Escape, Left, Right, Home, End, Delete
//   c<letter> a letter typed with Ctrl, sent on as its control character

#include <array>
#include <cstddef>
#include <string_view>

#include "console/console.h"

namespace zentrivo {

// Longer messages are refused before they are parsed.
constexpr std::size_t MaxPageMessageBytes = 256;
constexpr std::size_t MaxKeysPerMessage = 64;

// A key as a terminal would deliver it: a character (printable or a control
// code) or a key that has a name.
struct PageKey {
  enum class Name { None, Enter, Backspace, Escape, Left, Right, Home, End, Delete };
  Name name = Name::None;
  char32_t character = 0;  // when name is None
  friend bool operator==(const PageKey&, const PageKey&) = default;
};

struct PageMessage {
  std::array<PageKey, MaxKeysPerMessage> keys{};
  std::size_t count = 0;
};

// Fills message from one text frame; false when the frame is malformed
// (empty, too long, unknown kind or name, bad UTF-8, a control character or
// more than MaxKeysPerMessage characters in typed text).
[[nodiscard]] bool ParsePageMessage(std::string_view frame, PageMessage& message);

}  // namespace zentrivo
