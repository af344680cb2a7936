// libFuzzer: any bytes as one frame from a page. The parser must refuse or
// give keys, and every key packet the server builds must reach a session
// process whole.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "web/page_message.h"
#include "web/session_wire.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zentrivo;
  const std::string_view frame(reinterpret_cast<const char*>(data), size);
  PageMessage message;
  if (!ParsePageMessage(frame, message)) {
    if (message.count != 0) __builtin_trap();
    return 0;
  }
  if (message.count == 0 || message.count > MaxKeysPerMessage || size > MaxPageMessageBytes) __builtin_trap();
  const std::string packet = EncodeKeyPacket(message);
  std::vector<Key> keys;
  if (!packet.empty() && (!DecodeKeyPacket(packet, keys) || keys.size() * 2 != packet.size())) __builtin_trap();
  return 0;
}
