#include "web/session_backend.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "progress/store_recorder.h"
#include "shell/tutor.h"
#include "shell/tutor_progress.h"
#include "web/record_wire.h"
#include "web/session_wire.h"
#include "web/student_name.h"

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

namespace {

// The server's first packet: where to record and for whom. False when the
// server went before sending it.
bool ReceiveStart(int socket, SessionStart& start) {
  std::string packet(MaxStartPacketBytes + 1, '\0');
  ssize_t got;
  do got = recv(socket, packet.data(), packet.size(), 0);
  while (got < 0 && errno == EINTR);
  if (got <= 0) return false;
  packet.resize(static_cast<std::size_t>(got));
  return DecodeStartPacket(packet, start);
}

void Say(const std::string& line) {
  if (!line.empty()) std::fprintf(stderr, "zentrivo-web session: %s\n", line.c_str());
}

}  // namespace

int RunSessionProcess(int socket, const char* listsFolder) {
  if (chdir(listsFolder) != 0) {
    std::fprintf(stderr, "zentrivo-web session: cannot enter %s: %s\n", listsFolder, std::strerror(errno));
    return 1;
  }
  SessionStart start;
  if (!ReceiveStart(socket, start)) {
    close(socket);
    return 0;
  }
  // The server checked the name; a packet it did not build records nothing.
  std::string student;
  if (!start.student.empty() && !CheckStudentName(start.student, student).empty()) student.clear();
  // Each session opens the class's store itself, as the tutor opens a
  // student's file, so that a session that crashes loses only its own writes;
  // and, as the tutor, at its first record, so that a tab that records nothing
  // neither reads the class's file nor waits for its lock.
  std::unique_ptr<TutorProgress> stored;
  std::unique_ptr<ServerBoundStore> serverBound;
  std::unique_ptr<StoreRecorder> recorder;
  if (!student.empty() && start.storePath.empty()) {
    // A database the servers share: the server writes for every session.
    serverBound = std::make_unique<ServerBoundStore>(socket, MaxScreenMessageBytes);
    recorder = std::make_unique<StoreRecorder>(*serverBound, SystemProgressTime, student);
  } else if (!student.empty()) {
    stored = OpenStoredProgress(start.storePath, SystemProgressTime, student);
  }
  ProgressRecorder* recording = recorder ? recorder.get() : stored ? &stored->Recorder() : nullptr;
  int status = 0;
  try {
    SessionBackend backend(socket);
    SetTerminalBackend(&backend);
    try {
      RunTutor(recording ? TutorMenuEntries(*recording) : TutorMenuEntries());
      // The exit sequence's cleared screen, as the terminal shows it.
      backend.Present(ScreenMemory(), CursorColumn(), CursorRow());
    } catch (const EndOfInput&) {
      // The page has gone, or Ctrl-C ended the tutor.
    }
    SetTerminalBackend(nullptr);
  } catch (const std::exception& error) {
    SetTerminalBackend(nullptr);
    Say(error.what());
    status = 1;
  }
  if (recorder) Say(recorder->LostRecords());
  if (stored) Say(stored->Finish());
  return status;
}

}  // namespace zentrivo
