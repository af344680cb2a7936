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
#include "web/live_notice.h"
#include "web/session_wire.h"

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
  LiveBoard board;
  board.NameServer("B");
  std::map<std::uint32_t, ScreenSnapshot> shown;
  LivePublisher publisher("B");
  RemoteLiveBoard remote("A");
  std::size_t at = 0;
  // Bounded, so that a long input stays quick to run.
  while (at + 2 <= input.size() && at < 2048) {
    const auto op = static_cast<unsigned char>(input[at]) % 6;
    const auto id = static_cast<std::uint32_t>(static_cast<unsigned char>(input[at + 1]) % 4);
    at += 2;
    switch (op) {
      case 0:
        board.Open(id, id % 2 == 0 ? "Ana" : "", now);
        shown[id] = ScreenSnapshot{};
        break;
      case 1:
        board.Key(id, now);
        now += std::chrono::milliseconds(300);
        break;
      case 2: {
        ScreenSnapshot next = shown[id];
        for (int i = 0; i < 3 && at + 3 <= input.size(); ++i, at += 3) {
          const auto cell = (static_cast<unsigned char>(input[at]) * 8u) % ScreenCells;
          next.bytes[2 * cell] = static_cast<std::uint8_t>(input[at + 1]);
          next.bytes[2 * cell + 1] = static_cast<std::uint8_t>(input[at + 2]);
        }
        board.Screen(id, EncodeScreenMessage(shown[id], next, 1 + id, 1 + id));
        shown[id] = next;
        break;
      }
      case 3:
        board.Close(id);
        shown.erase(id);
        break;
      case 4:
        publisher.SendWholeNext();
        break;
      default:
        for (const std::string& notice : publisher.Notices(board, now)) {
          FUZZ_CHECK(notice.size() <= MaxLiveNoticeBytes);
          FUZZ_CHECK(remote.Take(notice, now) == LiveNoticeTaken::Applied);
        }
        FUZZ_CHECK(Sessions(board) == Sessions(remote));
    }
  }
  return 0;
}
