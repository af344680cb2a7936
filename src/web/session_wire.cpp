/*
 * Turns screens, keys and session starts into byte messages and back, keeping no state between
 * calls. EncodeScreenMessage or EncodeWholeScreen builds a message that ApplyScreenMessage can
 * replay onto a snapshot, once IsValidSessionMessage has accepted it. Keys go the other way:
 * EncodeKeyPacket maps them through ConsoleKeyFor, and DecodeKeyPacket rebuilds them. One bad part
 * makes the validator or a decoder refuse the whole message.
 */
#include "web/session_wire.h"

#include "console/terminal/terminal_keys.h"

namespace zentrivo {

namespace {

// Unchanged cells a run may swallow: below the cost of a new run header.
constexpr int MergeGap = 2;

// Low byte first: 300 goes out as 0x2C 0x01. Higher bits are dropped, so value must lie within 0
// to 65535.
void AppendU16(std::string& out, int value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

// The casts keep a byte of 0x80 or more from turning negative where char is signed. at + 1 must
// lie inside bytes.
int ReadU16(std::string_view bytes, std::size_t at) {
  return static_cast<unsigned char>(bytes[at]) | (static_cast<unsigned char>(bytes[at + 1]) << 8);
}

bool CellChanged(const ScreenSnapshot& before, const ScreenSnapshot& now, int cell) {
  const auto at = static_cast<std::size_t>(2 * cell);
  return before.bytes[at] != now.bytes[at] || before.bytes[at + 1] != now.bytes[at + 1];
}

// end is exclusive: start 10 and end 14 give 4 header bytes and 8 cell bytes, copied just as the
// snapshot holds them.
void AppendRun(std::string& out, const ScreenSnapshot& now, int start, int end) {
  AppendU16(out, start);
  AppendU16(out, end - start);
  const auto* cells = reinterpret_cast<const char*>(now.bytes.data());
  out.append(cells + 2 * start, static_cast<std::size_t>(2 * (end - start)));
}

std::string Header(int cursorColumn, int cursorRow) {
  std::string out;
  out.reserve(64);
  out.push_back(ScreenMessageType);
  out.push_back(static_cast<char>(cursorColumn));
  out.push_back(static_cast<char>(cursorRow));
  return out;
}

}  // namespace

std::string EncodeScreenMessage(const ScreenSnapshot& before, const ScreenSnapshot& now, int cursorColumn,
                                int cursorRow) {
  std::string out = Header(cursorColumn, cursorRow);
  int cell = 0;
  while (cell < ScreenCells) {
    if (!CellChanged(before, now, cell)) {
      ++cell;
      continue;
    }
    const int start = cell;
    int end = cell + 1;  // one past the last changed cell of the run
    // The window moves on with end at each changed cell. If 10 and 13 changed, one run covers 10
    // to 13 in 12 bytes, no more than two runs of 6; if 10 and 14 changed, the run ends after 10.
    for (int next = end; next < ScreenCells && next <= end + MergeGap; ++next) {
      if (CellChanged(before, now, next)) end = next + 1;
    }
    AppendRun(out, now, start, end);
    cell = end;
  }
  return out;
}

std::string EncodeWholeScreen(const ScreenSnapshot& now, int cursorColumn, int cursorRow) {
  std::string out = Header(cursorColumn, cursorRow);
  AppendRun(out, now, 0, ScreenCells);
  return out;
}

// A message of just type and cursor is valid, as when only the cursor moved.
bool IsValidSessionMessage(std::string_view message) {
  if (message.size() == 1 && message[0] == BellMessageType) return true;
  if (message.size() < 3 || message.size() > MaxScreenMessageBytes || message[0] != ScreenMessageType) return false;
  const int column = static_cast<unsigned char>(message[1]);
  const int row = static_cast<unsigned char>(message[2]);
  if (column < 1 || column > ScreenColumns || row < 1 || row > ScreenRows) return false;
  std::size_t at = 3;
  while (at < message.size()) {
    if (message.size() - at < 4) return false;
    const int start = ReadU16(message, at);
    const int count = ReadU16(message, at + 2);
    at += 4;
    // Two 16-bit values add up to at most 131070, so the sum cannot overflow an int.
    if (count == 0 || start + count > ScreenCells) return false;
    if (message.size() - at < static_cast<std::size_t>(2 * count)) return false;
    at += static_cast<std::size_t>(2 * count);
  }
  return true;
}

// Checks neither lengths nor cell positions, so message must have passed IsValidSessionMessage
// first. A bell leaves the screen and cursor as they are.
void ApplyScreenMessage(std::string_view message, ScreenSnapshot& screen, int& cursorColumn, int& cursorRow) {
  if (message.empty() || message[0] != ScreenMessageType) return;
  cursorColumn = static_cast<unsigned char>(message[1]);
  cursorRow = static_cast<unsigned char>(message[2]);
  std::size_t at = 3;
  while (at < message.size()) {
    const int start = ReadU16(message, at);
    const int count = ReadU16(message, at + 2);
    at += 4;
    for (int i = 0; i < 2 * count; ++i) {
      screen.bytes[static_cast<std::size_t>(2 * start + i)] = static_cast<std::uint8_t>(message[at++]);
    }
  }
}

Key ConsoleKeyFor(const PageKey& key) {
  switch (key.name) {
    case PageKey::Name::None:
      // Tested before KeyForCharacter, so that the interrupt character becomes EndOfInput whatever
      // that function makes of it.
      if (key.character == InterruptCharacter) return Key::Of(Key::Kind::EndOfInput);
      return KeyForCharacter(key.character);
    case PageKey::Name::Enter: return Key::Of(Key::Kind::Enter);
    case PageKey::Name::Backspace: return Key::Of(Key::Kind::Backspace);
    case PageKey::Name::Escape: return Key::Of(Key::Kind::Escape);
    case PageKey::Name::Left: return Key::Of(Key::Kind::Left);
    case PageKey::Name::Right: return Key::Of(Key::Kind::Right);
    case PageKey::Name::Home: return Key::Of(Key::Kind::Home);
    case PageKey::Name::End: return Key::Of(Key::Kind::End);
    case PageKey::Name::Delete: return Key::Of(Key::Kind::Delete);
  }
  return Key::Of(Key::Kind::Ignored);
}

// Ignored keys are left out, since DecodeKeyPacket refuses a packet holding one. If all were
// ignored the result is empty, which it refuses too.
std::string EncodeKeyPacket(const PageMessage& message) {
  std::string packet;
  for (std::size_t i = 0; i < message.count; ++i) {
    const Key key = ConsoleKeyFor(message.keys[i]);
    if (key.kind == Key::Kind::Ignored) continue;
    packet.push_back(static_cast<char>(key.kind));
    packet.push_back(static_cast<char>(key.character));
  }
  return packet;
}

// On false, keys may still hold the pairs read before the bad one, so use it only on true.
bool DecodeKeyPacket(std::string_view packet, std::vector<Key>& keys) {
  keys.clear();
  if (packet.empty() || packet.size() % 2 != 0 || packet.size() > MaxKeyPacketBytes) return false;
  for (std::size_t at = 0; at < packet.size(); at += 2) {
    const auto kind = static_cast<Key::Kind>(static_cast<unsigned char>(packet[at]));
    const auto character = static_cast<std::uint8_t>(packet[at + 1]);
    switch (kind) {
      case Key::Kind::Character:
        // Codes below 32 must come as Control and the rest as Character, so each code has just one
        // valid form.
        if (character < 32) return false;
        keys.push_back(Key::Char(character));
        break;
      case Key::Kind::Control:
        if (character >= 32) return false;
        keys.push_back({kind, character});
        break;
      case Key::Kind::Enter:
      case Key::Kind::Backspace:
      case Key::Kind::Escape:
      case Key::Kind::Left:
      case Key::Kind::Right:
      case Key::Kind::Home:
      case Key::Kind::End:
      case Key::Kind::Delete:
      case Key::Kind::EndOfInput:
        keys.push_back(Key::Of(kind));
        break;
      default:
        return false;
    }
  }
  return true;
}

std::string EncodeStartPacket(const SessionStart& start) {
  std::string packet(1, StartPacketType);
  packet += start.storePath;
  packet.push_back('\0');
  packet += start.student;
  return packet;
}

// The first NUL ends the path: 'N', "/a", NUL, "Ana" gives path "/a" and student "Ana". A second
// NUL is refused only after start has been filled, so ignore start on false.
bool DecodeStartPacket(std::string_view packet, SessionStart& start) {
  if (packet.empty() || packet.size() > MaxStartPacketBytes || packet.front() != StartPacketType) return false;
  const std::string_view rest = packet.substr(1);
  const std::size_t nul = rest.find('\0');
  if (nul == std::string_view::npos) return false;
  start.storePath = rest.substr(0, nul);
  start.student = rest.substr(nul + 1);
  return start.student.find('\0') == std::string::npos;
}

}  // namespace zentrivo
