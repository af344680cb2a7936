#pragma once

// The console backend of a session process: each Present sends the cells
// that changed and the cursor to the server, and keys come back from it,
// over one sequenced-packet socket.

#include <deque>

#include "console/console.h"

namespace zentrivo {

class SessionBackend : public TerminalBackend {
 public:
  // Takes the socket; the page has seen nothing yet.
  explicit SessionBackend(int socket);
  ~SessionBackend() override;
  SessionBackend(const SessionBackend&) = delete;
  SessionBackend& operator=(const SessionBackend&) = delete;

  // Throws EndOfInput when the server has gone.
  void Present(const ScreenSnapshot& screen, int cursorColumn, int cursorRow) override;
  // EndOfInput once the server closes its end.
  Key ReadKey() override;
  void Bell() override;

 private:
  void Send(const std::string& message);

  int socket_;
  bool presented_ = false;
  ScreenSnapshot shown_{};
  int shownColumn_ = 0;
  int shownRow_ = 0;
  std::deque<Key> keys_;
};

// The tutor in a session process, on the socket the server gave it, with
// the verb lists read from listsFolder. Returns the process's exit status.
int RunSessionProcess(int socket, const char* listsFolder);

}  // namespace zentrivo
