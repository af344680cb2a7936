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
// process and replaced. It also sizes this process's descriptor table for
// every seat, which only costs nothing while it is one thread.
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
// Waits for the zygote's answer: not for the server's own thread, which
// starts every tab, and never while any ask below is unanswered.
[[nodiscard]] bool SpawnSessionProcess(const WebServerSettings& settings, SpawnedProcess& process,
                                       std::string& error);

// The same start in two halves, so that no thread waits on the zygote: ask
// for a session, and complete it once its answer is in. The zygote answers
// in the order it was asked, each answer once its session has taken its
// socket; a tab whose session is slow to take it holds up only the answers
// after it, never the asking thread.

// The zygote's end that its answers arrive on, to wait for it to be
// readable; -1 when there is no zygote.
[[nodiscard]] int ZygoteAnswerSocket();

// Passes a new session's socket to the zygote without waiting; the server's
// end in serverEnd. False when there is no zygote, or it has just gone:
// start the session with SpawnSessionProcess then.
[[nodiscard]] bool AskZygoteForSession(int& serverEnd);

// The oldest unanswered ask's answer, without waiting: 1 with the pid or the
// errno in status, 0 while none is in, -1 once the zygote has gone and with
// it every unanswered ask (their sessions end as their sockets close).
[[nodiscard]] int TakeZygoteAnswer(pid_t& pid, int& status);

// The process begun on serverEnd from its answer, with its exit watch; false
// with the reason, serverEnd then closed.
[[nodiscard]] bool CompleteSpawn(int serverEnd, pid_t pid, int status, SpawnedProcess& process, std::string& error);

}  // namespace zentrivo
