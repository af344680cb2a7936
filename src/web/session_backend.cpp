#include "web/session_backend.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "shell/tutor.h"
#include "web/session_wire.h"

namespace zentrivo {

SessionBackend::SessionBackend(int socket) : socket_(socket) {}

SessionBackend::~SessionBackend() { close(socket_); }

void SessionBackend::Send(const std::string& message) {
  while (send(socket_, message.data(), message.size(), MSG_NOSIGNAL) < 0) {
    if (errno != EINTR) throw EndOfInput();
  }
}

void SessionBackend::Present(const ScreenSnapshot& screen, int cursorColumn, int cursorRow) {
  cursorColumn = std::clamp(cursorColumn, 1, ScreenColumns);
  cursorRow = std::clamp(cursorRow, 1, ScreenRows);
  if (presented_ && screen.bytes == shown_.bytes && cursorColumn == shownColumn_ && cursorRow == shownRow_) return;
  Send(presented_ ? EncodeScreenMessage(shown_, screen, cursorColumn, cursorRow)
                  : EncodeWholeScreen(screen, cursorColumn, cursorRow));
  presented_ = true;
  shown_ = screen;
  shownColumn_ = cursorColumn;
  shownRow_ = cursorRow;
}

Key SessionBackend::ReadKey() {
  std::array<char, MaxKeyPacketBytes + 1> packet{};
  std::vector<Key> keys;
  while (keys_.empty()) {
    const ssize_t got = recv(socket_, packet.data(), packet.size(), 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return Key::Of(Key::Kind::EndOfInput);
    // The server checks every key; a packet it did not build is dropped.
    if (DecodeKeyPacket(std::string_view(packet.data(), static_cast<std::size_t>(got)), keys)) {
      keys_.insert(keys_.end(), keys.begin(), keys.end());
    }
  }
  const Key key = keys_.front();
  keys_.pop_front();
  return key;
}

void SessionBackend::Bell() { Send(std::string(1, BellMessageType)); }

int RunSessionProcess(int socket, const char* listsFolder) {
  if (chdir(listsFolder) != 0) {
    std::fprintf(stderr, "zentrivo-web session: cannot enter %s: %s\n", listsFolder, std::strerror(errno));
    return 1;
  }
  try {
    SessionBackend backend(socket);
    SetTerminalBackend(&backend);
    try {
      RunTutor(TutorMenuEntries());
      // The exit sequence's cleared screen, as the terminal shows it.
      backend.Present(ScreenMemory(), CursorColumn(), CursorRow());
    } catch (const EndOfInput&) {
      // The page has gone, or Ctrl-C ended the tutor.
    }
    SetTerminalBackend(nullptr);
  } catch (const std::exception& error) {
    SetTerminalBackend(nullptr);
    std::fprintf(stderr, "zentrivo-web session: %s\n", error.what());
    return 1;
  }
  return 0;
}

}  // namespace zentrivo
