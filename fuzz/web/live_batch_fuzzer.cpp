// libFuzzer: what a teacher page is sent. Any bytes drive the sessions the
// live view watches (opened, keyed, shown a screen, closed) and two teacher
// pages' batches; each batch must apply, and leave each page's copy equal
// to every session's screen. The same bytes as a batch must never apply
// outside a copy's screens.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <algorithm>
#include <chrono>

#include "../fuzz_check.h"
#include "web/live_view.h"
#include "web/session_wire.h"

namespace {

using namespace zentrivo;

void CheckCopy(const LiveBoard& board, const LiveCopy& copy) {
  std::size_t sessions = 0;
  board.ForEachSession([&](std::uint32_t id, const LiveSession& session) {
    ++sessions;
    const auto entry = copy.sessions.find(id);
    FUZZ_CHECK(entry != copy.sessions.end());
    FUZZ_CHECK(entry->second.screen.bytes == session.screen.bytes);
    FUZZ_CHECK(entry->second.cursorColumn == session.cursorColumn && entry->second.cursorRow == session.cursorRow);
    FUZZ_CHECK(entry->second.item == session.item.Item() && entry->second.student == session.student);
  });
  FUZZ_CHECK(copy.sessions.size() == sessions);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  {
    LiveCopy copy;
    (void)ApplyLiveBatch(input, copy);
  }
  LiveBoard board;
  std::map<std::uint32_t, ScreenSnapshot> shown;
  LiveBatcher teachers[2];
  LiveCopy copies[2];
  auto now = LiveClock::time_point() + std::chrono::hours(1);
  std::size_t at = 0;
  while (at + 2 <= input.size()) {
    const auto op = static_cast<unsigned char>(input[at]) % 6;
    const auto id = static_cast<std::uint32_t>(static_cast<unsigned char>(input[at + 1]) % 4);
    at += 2;
    switch (op) {
      case 0:
        board.Open(id, std::string(input.substr(at, std::min<std::size_t>(input.size() - at, 3))), now);
        shown[id] = ScreenSnapshot{};
        break;
      case 1:
        board.Key(id, now);
        now += std::chrono::milliseconds(300);
        break;
      case 2: {
        // A few cells the next bytes name, typed onto the session's screen.
        ScreenSnapshot next = shown[id];
        for (int i = 0; i < 3 && at + 3 <= input.size(); ++i, at += 3) {
          const auto cell = (static_cast<unsigned char>(input[at]) * 8u) % ScreenCells;
          next.bytes[2 * cell] = static_cast<std::uint8_t>(input[at + 1]);
          next.bytes[2 * cell + 1] = static_cast<std::uint8_t>(input[at + 2]);
        }
        const std::string message = EncodeScreenMessage(shown[id], next, 1 + id, 1 + id);
        FUZZ_CHECK(IsValidSessionMessage(message));
        board.Screen(id, message);
        shown[id] = next;
        break;
      }
      case 3:
        board.Close(id);
        shown.erase(id);
        break;
      default: {
        const int page = op - 4;
        const std::string batch = teachers[page].NextBatch(board, now);
        if (!batch.empty()) FUZZ_CHECK(ApplyLiveBatch(batch, copies[page]));
        CheckCopy(board, copies[page]);
      }
    }
  }
  return 0;
}
