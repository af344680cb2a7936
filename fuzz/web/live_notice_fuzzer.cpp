// libFuzzer: what a server hears on the class database's channel, where
// anyone who may use the database can send. Any bytes, line by line, are
// notices to a remote board: each is taken or refused, and what is kept is
// always a screen a teacher page can be sent. The same bytes then drive a
// server's sessions; every notice its publisher makes must be taken, and
// leave the other server's copy equal to every session.

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "../fuzz_check.h"
#include "live_board_driver.h"
#include "web/live_notice.h"

namespace {

using namespace zentrivo;

// The remote ids follow the order sessions were first heard of, not the
// local ids: compare the sessions as sets.
std::vector<std::string> Sessions(const LiveSource& source) {
  std::vector<std::string> sessions;
  source.ForEachSession([&](std::uint32_t, const LiveSession& session) {
    sessions.push_back(session.student + '\n' + session.item.Item() + '\n' + static_cast<char>(session.cursorColumn) +
                       static_cast<char>(session.cursorRow) +
                       std::string(session.screen.bytes.begin(), session.screen.bytes.end()));
  });
  std::sort(sessions.begin(), sessions.end());
  return sessions;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  auto now = LiveClock::time_point() + std::chrono::hours(1);
  {
    RemoteLiveBoard remote("A");
    std::string_view rest = input;
    while (!rest.empty()) {
      const auto end = std::min(rest.find('\n'), rest.size());
      (void)remote.Take(rest.substr(0, end), now);
      rest.remove_prefix(std::min(end + 1, rest.size()));
      now += std::chrono::seconds(1);
      remote.Expire(now);
    }
    // What a teacher page would be sent of it applies.
    LiveBatcher teacher;
    LiveCopy copy;
    const std::string batch = teacher.NextBatch(remote, now);
    FUZZ_CHECK(batch.empty() || ApplyLiveBatch(batch, copy));
    FUZZ_CHECK(copy.sessions.size() == remote.size());
  }
  LiveBoardDriver driver;
  driver.board.NameServer("B");
  driver.now = now;
  LivePublisher publisher("B");
  RemoteLiveBoard remote("A");
  std::size_t at = 0;
  // Bounded, so that a long input stays quick to run.
  while (at + 2 <= input.size() && at < 2048) {
    const auto op = static_cast<unsigned char>(input[at]) % 6;
    const auto id = static_cast<std::uint32_t>(static_cast<unsigned char>(input[at + 1]) % 4);
    at += 2;
    if (driver.Step(op, id, input, at, id % 2 == 0 ? "Ana" : "")) continue;
    if (op == 4) {
      publisher.SendWholeNext();
      continue;
    }
    for (const std::string& notice : publisher.Notices(driver.board, driver.now)) {
      FUZZ_CHECK(notice.size() <= MaxLiveNoticeBytes);
      FUZZ_CHECK(remote.Take(notice, driver.now) == LiveNoticeTaken::Applied);
    }
    FUZZ_CHECK(Sessions(driver.board) == Sessions(remote));
  }
  return 0;
}
