#pragma once

// The live view's fuzz targets drive a server's sessions from their input:
// two bytes an operation (what, and which of four sessions), a screen
// change followed by the cells it types.

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "../fuzz_check.h"
#include "web/live_view.h"
#include "web/session_wire.h"

namespace zentrivo {

struct LiveBoardDriver {
  LiveBoard board;
  std::map<std::uint32_t, ScreenSnapshot> shown;
  LiveClock::time_point now = LiveClock::time_point() + std::chrono::hours(1);

  // Operations 0 to 3 open (under the given name), key, change a screen and
  // close; false for any other, which is the caller's.
  bool Step(unsigned op, std::uint32_t id, std::string_view input, std::size_t& at, const std::string& student) {
    switch (op) {
      case 0:
        board.Open(id, student, now);
        shown[id] = ScreenSnapshot{};
        return true;
      case 1:
        board.Key(id, now);
        now += std::chrono::milliseconds(300);
        return true;
      case 2: {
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
        return true;
      }
      case 3:
        board.Close(id);
        shown.erase(id);
        return true;
      default:
        return false;
    }
  }
};

}  // namespace zentrivo
