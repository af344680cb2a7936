#include "web/session_spawn.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "web/session_backend.h"

extern char** environ;

namespace zentrivo {
namespace {

// This process's end of the zygote's control socket, and the zygote; -1
// before it starts and once it has gone.
int zygoteSocket = -1;
pid_t zygotePid = -1;

// What the zygote answers for each session: its pid, or why it has none.
struct ZygoteReply {
  pid_t pid = -1;
  int error = 0;
};

void DefaultSignals() {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  // Fails, harmlessly, for SIGKILL, SIGSTOP and the C library's own.
  for (int signal = 1; signal < NSIG; ++signal) sigaction(signal, &action, nullptr);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

// In the zygote's grandchild: what an exec'd session would have, then the
// tutor.
[[noreturn]] void BecomeSession(int socket, const std::string& listsFolder) {
  setpgid(0, 0);
  DefaultSignals();
  socket = fcntl(socket, F_DUPFD, SessionSocket + 1);  // clear of the slots it is about to fill
  const int input = open("/dev/null", O_RDONLY);
  if (socket < 0 || input < 0 || dup2(input, STDIN_FILENO) < 0) _exit(127);
  const int output = open("/dev/null", O_WRONLY);
  if (output < 0 || dup2(output, STDOUT_FILENO) < 0 || dup2(socket, SessionSocket) < 0) _exit(127);
  close_range(SessionSocket + 1, ~0U, 0);
  std::exit(RunSessionProcess(SessionSocket, listsFolder.c_str()));
}

// Forks a session twice over, so that it is orphaned at once and adopted by
// the server, its subreaper, before the server hears its pid.
ZygoteReply ForkSession(int socket, const std::string& listsFolder) {
  int pidPipe[2];
  if (pipe2(pidPipe, O_CLOEXEC) != 0) return {-1, errno};
  const pid_t middle = fork();
  if (middle == 0) {
    close(pidPipe[0]);
    const pid_t session = fork();
    if (session == 0) BecomeSession(socket, listsFolder);
    const ZygoteReply reply{session, session < 0 ? errno : 0};
    _exit(write(pidPipe[1], &reply, sizeof reply) == sizeof reply ? 0 : 1);
  }
  close(pidPipe[1]);
  ZygoteReply reply{-1, middle < 0 ? errno : ECHILD};
  if (middle > 0) {
    ZygoteReply told;
    if (read(pidPipe[0], &told, sizeof told) == sizeof told) reply = told;
    while (waitpid(middle, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  close(pidPipe[0]);
  return reply;
}

// Each message from the server carries the session's end of a socket pair;
// each answer is a ZygoteReply. Ends when the server does.
[[noreturn]] void RunZygote(int control, const std::string& listsFolder) {
  for (;;) {
    char byte = 0;
    iovec data{&byte, 1};
    alignas(cmsghdr) char space[CMSG_SPACE(sizeof(int))];
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = space;
    message.msg_controllen = sizeof space;
    const ssize_t got = recvmsg(control, &message, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) _exit(0);
    int socket = -1;
    const cmsghdr* header = CMSG_FIRSTHDR(&message);
    if (header != nullptr && header->cmsg_level == SOL_SOCKET && header->cmsg_type == SCM_RIGHTS &&
        header->cmsg_len == CMSG_LEN(sizeof(int))) {
      std::memcpy(&socket, CMSG_DATA(header), sizeof socket);
    }
    const ZygoteReply reply = socket < 0 ? ZygoteReply{-1, EBADMSG} : ForkSession(socket, listsFolder);
    if (socket >= 0) close(socket);
    if (send(control, &reply, sizeof reply, MSG_NOSIGNAL) != sizeof reply) _exit(0);
  }
}

void ForgetZygote() {
  close(zygoteSocket);
  kill(zygotePid, SIGKILL);
  waitpid(zygotePid, nullptr, 0);
  zygoteSocket = zygotePid = -1;
}

// False when there is no zygote to ask, or it has just gone.
bool ForkFromZygote(int socket, pid_t& pid, int& status) {
  if (zygoteSocket < 0) return false;
  char byte = 's';
  iovec data{&byte, 1};
  alignas(cmsghdr) char space[CMSG_SPACE(sizeof(int))] = {};
  msghdr message{};
  message.msg_iov = &data;
  message.msg_iovlen = 1;
  message.msg_control = space;
  message.msg_controllen = sizeof space;
  cmsghdr* header = CMSG_FIRSTHDR(&message);
  header->cmsg_level = SOL_SOCKET;
  header->cmsg_type = SCM_RIGHTS;
  header->cmsg_len = CMSG_LEN(sizeof(int));
  std::memcpy(CMSG_DATA(header), &socket, sizeof socket);
  ZygoteReply reply;
  ssize_t got = -1;
  if (sendmsg(zygoteSocket, &message, MSG_NOSIGNAL) == 1) {
    do got = recv(zygoteSocket, &reply, sizeof reply, 0);
    while (got < 0 && errno == EINTR);
  }
  if (got != sizeof reply) {
    ForgetZygote();
    return false;
  }
  pid = reply.pid;
  status = reply.error;
  return true;
}

// This program again, in session mode.
int ExecSession(const WebServerSettings& settings, int socket, pid_t& pid) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, socket, SessionSocket);
  posix_spawn_file_actions_addclosefrom_np(&actions, SessionSocket + 1);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t signals;
  sigemptyset(&signals);
  posix_spawnattr_setsigmask(&attributes, &signals);
  sigfillset(&signals);
  posix_spawnattr_setsigdefault(&attributes, &signals);
  // Its own process group: Ctrl-C at the server's terminal reaches the
  // server alone, which then ends every session in order.
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

  std::string executable = settings.executable;
  std::string mode = SessionModeArgument;
  std::string folder = settings.listsFolder;
  char* arguments[] = {executable.data(), mode.data(), folder.data(), nullptr};
  const int status = posix_spawn(&pid, executable.c_str(), &actions, &attributes, arguments, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  return status;
}

}  // namespace

bool StartSessionZygote(const WebServerSettings& settings, std::string& error) {
  if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) {
    error = std::string("cannot adopt session processes: ") + std::strerror(errno);
    return false;
  }
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) {
    error = std::string("socketpair: ") + std::strerror(errno);
    return false;
  }
  const pid_t server = getpid();
  const pid_t pid = fork();
  if (pid < 0) {
    error = std::string("cannot start the session zygote: ") + std::strerror(errno);
    close(pair[0]);
    close(pair[1]);
    return false;
  }
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != server) _exit(0);
    // Out of the server's group, so that Ctrl-C at its terminal reaches the
    // server alone, and holding only the standard descriptors and its end.
    setpgid(0, 0);
    DefaultSignals();
    if (pair[1] > 3) close_range(3, pair[1] - 1, 0);
    close_range(pair[1] + 1, ~0U, 0);
    RunZygote(pair[1], settings.listsFolder);
  }
  close(pair[1]);
  zygoteSocket = pair[0];
  zygotePid = pid;
  return true;
}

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
  int status = 0;
  if (!ForkFromZygote(pair[1], process.pid, status)) status = ExecSession(settings, pair[1], process.pid);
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
