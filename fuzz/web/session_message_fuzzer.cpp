// libFuzzer: any bytes as a message from a session process. What the server
// lets through to a page must apply inside the screen.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "web/session_wire.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zentrivo;
  const std::string_view message(reinterpret_cast<const char*>(data), size);
  if (!IsValidSessionMessage(message)) return 0;
  ScreenSnapshot screen{};
  int column = 0;
  int row = 0;
  ApplyScreenMessage(message, screen, column, row);
  if (message[0] == ScreenMessageType && (column < 1 || column > ScreenColumns || row < 1 || row > ScreenRows)) {
    __builtin_trap();
  }
  return 0;
}
