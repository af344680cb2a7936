#pragma once

// The messages between the server and a session process, one datagram each
// over a sequenced-packet socket pair. Screen messages go on to the page
// unchanged, so their layout is also what the page decodes:
//
//   'S' column row { start:u16le count:u16le (character attribute) x count }*
//       cells that changed since the last screen, and the cursor (1-based);
//       start counts cells in row order from 0
//   'B' the bell
//
// The server sends keys the other way: (kind character) byte pairs, one
// pair a console Key. Before any key, its first packet starts the session:
//
//   'N' store-path NUL student
//       where the student's askings go, and under which name; an empty
//       student records nothing, an empty path sends them to the server

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "web/page_message.h"

namespace zentrivo {

constexpr char ScreenMessageType = 'S';
constexpr char BellMessageType = 'B';
// A whole screen in one run, with room to spare: no screen message is longer.
constexpr std::size_t MaxScreenMessageBytes = 3 + 4 * (ScreenCells / 2 + 1) + 2 * ScreenCells;
constexpr std::size_t MaxKeyPacketBytes = 2 * MaxKeysPerMessage;
constexpr char StartPacketType = 'N';
constexpr std::size_t MaxStartPacketBytes = 8192;

struct SessionStart {
  std::string storePath;  // absolute
  std::string student;    // empty: nothing is recorded
};
std::string EncodeStartPacket(const SessionStart& start);
// False when packet is not a start packet, or its path does not fit.
[[nodiscard]] bool DecodeStartPacket(std::string_view packet, SessionStart& start);

// The cells of now that differ from before, and the cursor. Nearby runs
// merge, since a run header costs as much as two cells.
std::string EncodeScreenMessage(const ScreenSnapshot& before, const ScreenSnapshot& now, int cursorColumn,
                                int cursorRow);
// Every cell of the screen.
std::string EncodeWholeScreen(const ScreenSnapshot& now, int cursorColumn, int cursorRow);

// True when a message from a session process is a bell or a well-formed
// screen message: cursor on the screen, every run inside it, nothing left over.
[[nodiscard]] bool IsValidSessionMessage(std::string_view message);

// Applies a valid screen message to a screen (the page does the same).
void ApplyScreenMessage(std::string_view message, ScreenSnapshot& screen, int& cursorColumn, int& cursorRow);

// The console key for a key from the page, as the terminal backend would
// read the same key; Ctrl-C, which ends the terminal's tutor, is EndOfInput.
Key ConsoleKeyFor(const PageKey& key);

std::string EncodeKeyPacket(const PageMessage& message);
// The keys of a packet from the server; false when it is not one.
[[nodiscard]] bool DecodeKeyPacket(std::string_view packet, std::vector<Key>& keys);

}  // namespace zentrivo
