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
#include "live_board_driver.h"
#include "web/live_view.h"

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
  LiveBoardDriver driver;
  LiveBatcher teachers[2];
  LiveCopy copies[2];
  std::size_t at = 0;
  while (at + 2 <= input.size()) {
    const auto op = static_cast<unsigned char>(input[at]) % 6;
    const auto id = static_cast<std::uint32_t>(static_cast<unsigned char>(input[at + 1]) % 4);
    at += 2;
    const std::string student(input.substr(at, std::min<std::size_t>(input.size() - at, 3)));
    if (driver.Step(op, id, input, at, student)) continue;
    const int page = op - 4;
    const std::string batch = teachers[page].NextBatch(driver.board, driver.now);
    if (!batch.empty()) FUZZ_CHECK(ApplyLiveBatch(batch, copies[page]));
    CheckCopy(driver.board, copies[page]);
  }
  return 0;
}
