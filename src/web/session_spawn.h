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

// Forks the process that starts every session from then on, so that a
// session costs a fork instead of an exec and the loader's relocations; it
// keeps a session forked ahead for each seat, each waiting for its tab's
// socket, and refills them while no tab arrives. Call it once, while this program is one thread and
// holds nothing of any session: each session is a copy of this moment. The
// sessions are still this process's children (it becomes their subreaper);
// those that die before any tab takes them are reaped by a thread of this
// process and replaced.
// False with the reason when it could not be started; sessions are then
// started by exec.
[[nodiscard]] bool StartSessionZygote(const WebServerSettings& settings, std::string& error);

// Starts one tab's session process, forked by the zygote while it lives and
// otherwise this program again in session mode with a fixed argument list:
// nothing a page sends ever reaches it, and no shell is involved. Either way
// the process is a child of this one, with /dev/null for input and output,
// the other end of the socket as SessionSocket, no other descriptor, every
// signal at its default and none blocked, and a process group of its own.
// False with the reason when it could not be started.
[[nodiscard]] bool SpawnSessionProcess(const WebServerSettings& settings, SpawnedProcess& process,
                                       std::string& error);

}  // namespace zentrivo
