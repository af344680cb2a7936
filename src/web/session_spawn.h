#pragma once

// Starting one tab's session process.

#include <sys/types.h>

#include <string>

#include "web/web_server.h"

namespace zentrivo {

struct SpawnedProcess {
  pid_t pid = -1;
  int socket = -1;  // the server's end
  int exitWatch = -1;  // a pidfd, readable once the process has ended
};

// Starts this program in session mode with a fixed argument list: nothing a
// page sends ever reaches it, and no shell is involved. The process has
// /dev/null for input and output, the other end of the socket as
// SessionSocket, no other descriptor, default signals and a process group
// of its own. False with the reason when it could not be started.
[[nodiscard]] bool SpawnSessionProcess(const WebServerSettings& settings, SpawnedProcess& process,
                                       std::string& error);

}  // namespace zentrivo
