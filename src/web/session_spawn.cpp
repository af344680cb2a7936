#include "web/session_spawn.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

extern char** environ;

namespace zentrivo {

bool SpawnSessionProcess(const WebServerSettings& settings, SpawnedProcess& process, std::string& error) {
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) {
    error = std::string("socketpair: ") + std::strerror(errno);
    return false;
  }
  if (pair[1] == SessionSocket) {
    // dup2 onto itself would leave close-on-exec set.
    const int moved = fcntl(pair[1], F_DUPFD_CLOEXEC, SessionSocket + 1);
    close(pair[1]);
    pair[1] = moved;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pair[1], SessionSocket);
  posix_spawn_file_actions_addclosefrom_np(&actions, SessionSocket + 1);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t signals;
  sigemptyset(&signals);
  posix_spawnattr_setsigmask(&attributes, &signals);
  for (const int signal : {SIGINT, SIGTERM, SIGPIPE, SIGCHLD, SIGHUP}) sigaddset(&signals, signal);
  posix_spawnattr_setsigdefault(&attributes, &signals);
  // Its own process group: Ctrl-C at the server's terminal reaches the
  // server alone, which then ends every session in order.
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

  std::string executable = settings.executable;
  std::string mode = SessionModeArgument;
  std::string folder = settings.listsFolder;
  char* arguments[] = {executable.data(), mode.data(), folder.data(), nullptr};
  const int status = posix_spawn(&process.pid, executable.c_str(), &actions, &attributes, arguments, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  close(pair[1]);
  if (status != 0) {
    close(pair[0]);
    error = std::string("cannot start a session process: ") + std::strerror(status);
    return false;
  }
  process.socket = pair[0];
  process.exitWatch = static_cast<int>(syscall(SYS_pidfd_open, process.pid, 0));
  if (process.exitWatch < 0) {
    error = std::string("pidfd_open: ") + std::strerror(errno);
    kill(process.pid, SIGKILL);
    waitpid(process.pid, nullptr, 0);
    close(pair[0]);
    return false;
  }
  return true;
}

}  // namespace zentrivo
