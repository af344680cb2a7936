#include "web/session_spawn.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <thread>
#include <vector>

#include "web/session_backend.h"

extern char** environ;

namespace zentrivo {
namespace {

// This process's end of the zygote's control socket, and the zygote; -1
// before it starts and once it has gone.
int zygoteSocket = -1;
pid_t zygotePid = -1;

// Sessions the zygote keeps forked ahead: a seat each, so that a class
// arriving at once finds every one ready.
constexpr int MaxPooled = 128;

// A tab is handed to at most this many sessions that die as it arrives
// before its own fails.
constexpr int MaxHandOvers = 4;

// How long a ready session may take to acknowledge its tab before it is
// taken for stuck, killed and passed over.
constexpr int AcknowledgeMilliseconds = 2000;

// The pool is refilled only once no tab has arrived for this long: each
// fork takes the cores from the sessions that a class arriving together is
// starting and typing in.
constexpr int RefillQuietMilliseconds = 250;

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

// Sends fd over socket; false when the other end has gone.
bool PassDescriptor(int socket, int fd) {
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
  std::memcpy(CMSG_DATA(header), &fd, sizeof fd);
  return sendmsg(socket, &message, MSG_NOSIGNAL) == 1;
}

// The descriptor passed with the next message; -1 at the end or on a
// message without one. Waits on EINTR.
int ReceiveDescriptor(int socket) {
  char byte = 0;
  iovec data{&byte, 1};
  alignas(cmsghdr) char space[CMSG_SPACE(sizeof(int))];
  msghdr message{};
  message.msg_iov = &data;
  message.msg_iovlen = 1;
  message.msg_control = space;
  message.msg_controllen = sizeof space;
  ssize_t got;
  do got = recvmsg(socket, &message, 0);
  while (got < 0 && errno == EINTR);
  if (got <= 0) return -1;
  int fd = -1;
  const cmsghdr* header = CMSG_FIRSTHDR(&message);
  if (header != nullptr && header->cmsg_level == SOL_SOCKET && header->cmsg_type == SCM_RIGHTS &&
      header->cmsg_len == CMSG_LEN(sizeof(int))) {
    std::memcpy(&fd, CMSG_DATA(header), sizeof fd);
  }
  return fd;
}

// The name a session shows in ps, as when it was started by exec.
char sessionName[16] = "zentrivo-web";

// In a pooled session: what an exec'd session would have, then it waits
// for its tab's socket on handoff, then runs the tutor. Ends quietly when
// the zygote goes first.
[[noreturn]] void AwaitTab(int handoff, const std::string& listsFolder) {
  setpgid(0, 0);
  DefaultSignals();
  prctl(PR_SET_NAME, sessionName);
  handoff = fcntl(handoff, F_DUPFD, SessionSocket + 1);  // clear of the slots it is about to fill
  const int input = open("/dev/null", O_RDONLY);
  if (handoff < 0 || input < 0 || dup2(input, STDIN_FILENO) < 0) _exit(127);
  const int output = open("/dev/null", O_WRONLY);
  if (output < 0 || dup2(output, STDOUT_FILENO) < 0) _exit(127);
  // Nothing of the zygote's: not its control socket, not the other pooled
  // sessions' ends.
  close_range(SessionSocket, handoff - 1, 0);
  close_range(handoff + 1, ~0U, 0);
  const int socket = ReceiveDescriptor(handoff);
  if (socket < 0) _exit(0);
  // The zygote waits for this before it answers, and gives the tab to
  // another session when this one dies first.
  const char taken = 't';
  if (send(handoff, &taken, 1, MSG_NOSIGNAL) != 1) _exit(0);
  if ((socket != SessionSocket && dup2(socket, SessionSocket) < 0)) _exit(127);
  close_range(SessionSocket + 1, ~0U, 0);
  const int status = RunSessionProcess(SessionSocket, listsFolder.c_str());
  // Its tab is over: tearing down its memory, the costliest part of its
  // life, yields to the sessions still typing and to the server.
  setpriority(PRIO_PROCESS, 0, 19);
  // The tutor has closed all of its own by now. The exit handlers left are
  // those of the libraries it never uses in a session (TLS, Kerberos...),
  // and in a class ending tab by tab they cost the others' keys: the burst's
  // p99 went from 3.8 to 2.5 ms without them. A sanitized build keeps them
  // for its leak check.
#if defined(__SANITIZE_ADDRESS__)
  std::exit(status);
#else
  std::fflush(nullptr);
  _exit(status);
#endif
}

// A session forked and waiting for its tab, and the zygote's end of the
// socket it waits on.
struct ReadySession {
  pid_t pid = -1;
  int handoff = -1;
};

// Forks a session twice over, so that it is orphaned at once and adopted by
// the server, its subreaper, before the server hears its pid. 0, or why not.
int ForkReadySession(const std::string& listsFolder, ReadySession& ready) {
  int handoff[2];
  if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, handoff) != 0) return errno;
  int pidPipe[2];
  if (pipe2(pidPipe, O_CLOEXEC) != 0) {
    const int error = errno;
    close(handoff[0]);
    close(handoff[1]);
    return error;
  }
  const pid_t middle = fork();
  if (middle == 0) {
    close(pidPipe[0]);
    close(handoff[0]);
    const pid_t session = fork();
    if (session == 0) AwaitTab(handoff[1], listsFolder);
    const ZygoteReply reply{session, session < 0 ? errno : 0};
    _exit(write(pidPipe[1], &reply, sizeof reply) == sizeof reply ? 0 : 1);
  }
  close(pidPipe[1]);
  close(handoff[1]);
  ZygoteReply reply{-1, middle < 0 ? errno : ECHILD};
  if (middle > 0) {
    ZygoteReply told;
    if (read(pidPipe[0], &told, sizeof told) == sizeof told) reply = told;
    while (waitpid(middle, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  close(pidPipe[0]);
  if (reply.pid < 0) {
    close(handoff[0]);
    return reply.error;
  }
  ready = {reply.pid, handoff[0]};
  return 0;
}

// Tells the server, the parent of every pooled session, to reap one that
// died before any tab took it.
void ReportDead(int reap, pid_t pid) {
  while (send(reap, &pid, sizeof pid, MSG_NOSIGNAL) < 0 && errno == EINTR) {
  }
}

// Passes the tab's socket to a ready session and waits until it has taken
// it; false when it died first or is stuck (it is then killed).
bool PassAndConfirm(const ReadySession& ready, int socket) {
  if (!PassDescriptor(ready.handoff, socket)) return false;
  pollfd answer{ready.handoff, POLLIN, 0};
  int events;
  do events = poll(&answer, 1, AcknowledgeMilliseconds);
  while (events < 0 && errno == EINTR);
  char taken = 0;
  if (events == 1 && recv(ready.handoff, &taken, 1, MSG_DONTWAIT) == 1) return true;
  kill(ready.pid, SIGKILL);
  return false;
}

// Drops from the pool the sessions that died as they waited: a waiting
// session never writes, so any event on its socket is its end.
void ReapDead(std::deque<ReadySession>& pool, int reap) {
  std::vector<pollfd> watched;
  for (const ReadySession& ready : pool) watched.push_back({ready.handoff, POLLIN, 0});
  if (watched.empty() || poll(watched.data(), watched.size(), 0) <= 0) return;
  std::deque<ReadySession> alive;
  for (std::size_t i = 0; i < pool.size(); ++i) {
    if (watched[i].revents == 0) {
      alive.push_back(pool[i]);
      continue;
    }
    close(pool[i].handoff);
    ReportDead(reap, pool[i].pid);
  }
  pool.swap(alive);
}

// Hands the tab's socket to a pooled session, or to a fresh one when the
// pool is empty; one that dies in the handing is replaced by the next.
ZygoteReply HandOver(std::deque<ReadySession>& pool, int socket, const std::string& listsFolder, int reap) {
  for (int attempt = 0; attempt < MaxHandOvers; ++attempt) {
    ReapDead(pool, reap);  // only those that die in their handing count
    if (pool.empty()) {
      ReadySession fresh;
      if (const int error = ForkReadySession(listsFolder, fresh); error != 0) return {-1, error};
      pool.push_back(fresh);
    }
    const ReadySession ready = pool.front();
    pool.pop_front();
    const bool passed = PassAndConfirm(ready, socket);
    close(ready.handoff);
    if (passed) return {ready.pid, 0};
    ReportDead(reap, ready.pid);
  }
  return {-1, ECHILD};
}

int MillisecondsSince(const timespec& then) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const long long elapsed = (now.tv_sec - then.tv_sec) * 1000LL + (now.tv_nsec - then.tv_nsec) / 1000000;
  return static_cast<int>(std::min<long long>(elapsed, 1 << 20));
}

// Each message from the server carries the session's end of a socket pair;
// each answer is a ZygoteReply. While the server is quiet it keeps poolSize
// sessions forked and waiting, so that a class arriving together waits for
// no fork. Ends when the server does.
[[noreturn]] void RunZygote(int control, int reap, const std::string& listsFolder, std::size_t poolSize) {
  std::deque<ReadySession> pool;
  bool failing = false;  // the last fork failed: wait a little before the next
  timespec lastTab{};    // long ago: the pool fills at once
  std::vector<pollfd> watched;
  for (;;) {
    // The control socket, then each waiting session's, to hear of its death.
    watched.assign(1, {control, POLLIN, 0});
    for (const ReadySession& ready : pool) watched.push_back({ready.handoff, POLLIN, 0});
    int timeout = -1;
    if (pool.size() < poolSize) {
      timeout = failing ? 100 : std::max(0, RefillQuietMilliseconds - MillisecondsSince(lastTab));
    }
    const int events = poll(watched.data(), watched.size(), timeout);
    if (events < 0 && errno == EINTR) continue;
    if (events < 0) _exit(1);
    const pollfd wanted = watched[0];
    if (events > 0 && wanted.revents == 0) {
      ReapDead(pool, reap);
      continue;
    }
    if (events == 0) {
      ReadySession fresh;
      failing = ForkReadySession(listsFolder, fresh) != 0;
      if (!failing) pool.push_back(fresh);
      continue;
    }
    clock_gettime(CLOCK_MONOTONIC, &lastTab);
    const int socket = ReceiveDescriptor(control);
    if (socket < 0 && (wanted.revents & POLLHUP) != 0) _exit(0);
    const ZygoteReply reply = socket < 0 ? ZygoteReply{-1, EBADMSG} : HandOver(pool, socket, listsFolder, reap);
    if (socket >= 0) close(socket);
    if (send(control, &reply, sizeof reply, MSG_NOSIGNAL) != sizeof reply) _exit(0);
  }
}

// Grows this process's table of descriptors, once, to hold every seat's
// (its page, its session's socket and exit watch, one being started) and the
// server's own. Grown later, once the server has threads, each growth waits
// on the server's thread for the kernel's RCU grace period, tens of
// milliseconds under load, and every tab's keys wait with it. Each of the
// sessions' threads holds two of its own.
void ReserveDescriptors(int seats, int threads, int any) {
  rlimit limit{};
  long wanted = 64 + 4L * seats + 2L * threads;
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    wanted = std::min<long>(wanted, static_cast<long>(limit.rlim_cur) - 1);
  }
  const int highest = fcntl(any, F_DUPFD_CLOEXEC, static_cast<int>(wanted));
  if (highest >= 0) close(highest);
}

void ForgetZygote() {
  close(zygoteSocket);
  kill(zygotePid, SIGKILL);  // its reaper thread ends on the hang-up
  waitpid(zygotePid, nullptr, 0);
  zygoteSocket = zygotePid = -1;
}

// Passes a session's end of its socket to the zygote, which answers with a
// ZygoteReply; false when there is no zygote, or it has just gone.
bool AskZygote(int sessionEnd) {
  if (zygoteSocket < 0) return false;
  if (PassDescriptor(zygoteSocket, sessionEnd)) return true;
  ForgetZygote();
  return false;
}

// False when there is no zygote to ask, or it has just gone.
bool ForkFromZygote(int socket, pid_t& pid, int& status) {
  if (!AskZygote(socket)) return false;
  ZygoteReply reply;
  ssize_t got;
  do got = recv(zygoteSocket, &reply, sizeof reply, 0);
  while (got < 0 && errno == EINTR);
  if (got != sizeof reply) {
    ForgetZygote();
    return false;
  }
  pid = reply.pid;
  status = reply.error;
  return true;
}

// A socket pair for one session: the server's end first. False with the reason.
bool SessionSocketPair(int (&pair)[2], std::string& error) {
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
  int reap[2];  // the pids of pooled sessions that died unused, for the server to reap
  if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) {
    error = std::string("socketpair: ") + std::strerror(errno);
    return false;
  }
  if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, reap) != 0) {
    error = std::string("socketpair: ") + std::strerror(errno);
    close(pair[0]);
    close(pair[1]);
    return false;
  }
  const pid_t server = getpid();
  const pid_t pid = fork();
  if (pid < 0) {
    error = std::string("cannot start the session zygote: ") + std::strerror(errno);
    for (const int fd : {pair[0], pair[1], reap[0], reap[1]}) close(fd);
    return false;
  }
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != server) _exit(0);
    // Out of the server's group, so that Ctrl-C at its terminal reaches the
    // server alone, and holding only the standard descriptors and its end.
    setpgid(0, 0);
    DefaultSignals();
    prctl(PR_GET_NAME, sessionName);
    prctl(PR_SET_NAME, "zentrivo-zygote");
    const auto [low, high] = std::minmax(pair[1], reap[1]);
    if (low > 3) close_range(3, low - 1, 0);
    close_range(low + 1, high - 1, 0);
    close_range(high + 1, ~0U, 0);
    RunZygote(pair[1], reap[1], settings.listsFolder, static_cast<std::size_t>(std::clamp(settings.maxSessions, 1, MaxPooled)));
  }
  close(pair[1]);
  close(reap[1]);
  // While this program is still one thread: the zygote has none of it.
  ReserveDescriptors(settings.maxSessions, settings.sessionThreads, pair[0]);
  zygoteSocket = pair[0];
  zygotePid = pid;
  // Only pids the zygote will never hand to a tab come this way, so no
  // session of a tab is waited for twice. Every signal stays the main
  // thread's.
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  std::thread([reaper = reap[0]] {
    pid_t dead;
    ssize_t got;
    while ((got = recv(reaper, &dead, sizeof dead, 0)) == sizeof dead || (got < 0 && errno == EINTR)) {
      if (got == sizeof dead) {
        while (waitpid(dead, nullptr, 0) < 0 && errno == EINTR) {
        }
      }
    }
    close(reaper);
  }).detach();
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return true;
}

bool SpawnSessionProcess(const WebServerSettings& settings, SpawnedProcess& process, std::string& error) {
  int pair[2];
  if (!SessionSocketPair(pair, error)) return false;
  pid_t pid = -1;
  int status = 0;
  if (!ForkFromZygote(pair[1], pid, status)) status = ExecSession(settings, pair[1], pid);
  close(pair[1]);
  return CompleteSpawn(pair[0], pid, status, process, error);
}

int ZygoteAnswerSocket() { return zygoteSocket; }

bool AskZygoteForSession(int& serverEnd) {
  int pair[2];
  std::string ignored;
  if (zygoteSocket < 0 || !SessionSocketPair(pair, ignored)) return false;
  const bool asked = AskZygote(pair[1]);
  close(pair[1]);
  if (!asked) {
    close(pair[0]);
    return false;
  }
  serverEnd = pair[0];
  return true;
}

int TakeZygoteAnswer(pid_t& pid, int& status) {
  if (zygoteSocket < 0) return -1;
  ZygoteReply reply;
  ssize_t got;
  do got = recv(zygoteSocket, &reply, sizeof reply, MSG_DONTWAIT);
  while (got < 0 && errno == EINTR);
  if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return 0;
  if (got != sizeof reply) {
    ForgetZygote();
    return -1;
  }
  pid = reply.pid;
  status = reply.error;
  return 1;
}

bool CompleteSpawn(int serverEnd, pid_t pid, int status, SpawnedProcess& process, std::string& error) {
  if (status != 0) {
    close(serverEnd);
    error = std::string("cannot start a session process: ") + std::strerror(status);
    return false;
  }
  const int exitWatch = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  if (exitWatch < 0) {
    error = std::string("pidfd_open: ") + std::strerror(errno);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    close(serverEnd);
    return false;
  }
  process = {pid, serverEnd, exitWatch};
  return true;
}

}  // namespace zentrivo
