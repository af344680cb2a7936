// libFuzzer: any bytes as a record from a session process, which the server
// files in the class's database. What it takes must be a sound record, and
// the same again when sent once more.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "web/record_wire.h"
#include "web/session_wire.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zentrivo;
  const std::string_view packet(reinterpret_cast<const char*>(data), size);
  QueuedRecord record;
  if (!DecodeRecordPacket(packet, record)) return 0;
  std::string again;
  if (const auto* asking = std::get_if<Asking>(&record.record)) {
    if (asking->item < 4 || asking->item > 24) __builtin_trap();
    again = EncodeAskingRecord(record.time, *asking, MaxScreenMessageBytes + size);
  } else {
    const LookedAt& lookedAt = std::get<LookedAt>(record.record);
    if (lookedAt.item < 1 || lookedAt.item > 3) __builtin_trap();
    again = EncodeLookedAtRecord(record.time, lookedAt, MaxScreenMessageBytes + size);
  }
  if (again != packet) __builtin_trap();
  return 0;
}
