/*
 * Brings signals into ordinary code and gives the terminal back on a crash. The SignalPipe handler
 * writes each signal's number as one byte to a pipe, which Take drains later. CrashRestore copies
 * what its handler needs into static storage, and that handler restores the terminal and finishes
 * in EndBySignal. A handler receives no object, so both classes keep their working state in
 * file-level variables, which is why a second instance of either is refused.
 */
#include "console/terminal/terminal_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <stdexcept>
#include <system_error>

namespace zentrivo {

namespace {

// The twelve ending signals with SIGWINCH last, 13 in all. The position of a signal here is also
// its index in previousActions and installed.
constexpr auto CaughtSignals = [] {
  std::array<int, std::size(EndingSignals) + 1> signals{};
  std::copy(std::begin(EndingSignals), std::end(EndingSignals), signals.begin());
  signals.back() = SIGWINCH;
  return signals;
}();

constexpr std::array<int, 5> CrashSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// The handler's copy of the write end; -1 means that no SignalPipe exists.
volatile sig_atomic_t pipeWriteEnd = -1;
std::array<struct sigaction, CaughtSignals.size()> previousActions;
std::array<bool, CaughtSignals.size()> installed{};

extern "C" void WriteSignalToPipe(int signal) {
  // The handler may run between a failed call and the check of its errno, so the value must
  // survive the write.
  const int savedErrno = errno;
  const auto byte = static_cast<unsigned char>(signal);
  // A full pipe already holds enough to wake the reader.
  [[maybe_unused]] const auto written = write(pipeWriteEnd, &byte, 1);
  errno = savedErrno;
}

// Neither end passes to a program started by exec. Non-blocking matters at both ends: a full pipe
// must not hang the handler, and an empty one must let Take return.
void SetFlags(int fd) {
  fcntl(fd, F_SETFD, fcntl(fd, F_GETFD) | FD_CLOEXEC);
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// What the crash handler needs, set up before it can run.
volatile sig_atomic_t crashArmed = 0;
termios crashModes{};
std::array<char, 1024> crashBytes{};
std::size_t crashByteCount = 0;
std::array<struct sigaction, CrashSignals.size()> crashPrevious;
// A stack overflow leaves no stack for the handler; it runs on this one.
alignas(16) std::array<char, 64 * 1024> crashStack;
stack_t previousStack{};

extern "C" void RestoreTerminalOnCrash(int signal) {
  if (crashArmed != 0) {
    // Disarmed before the work, so that a different crash signal during the restore goes straight
    // to EndBySignal instead of starting it again.
    crashArmed = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &crashModes);
    std::size_t done = 0;
    while (done < crashByteCount) {
      const auto written = write(STDOUT_FILENO, crashBytes.data() + done, crashByteCount - done);
      if (written > 0) {
        done += static_cast<std::size_t>(written);
      } else if (written < 0 && errno == EINTR) {
        continue;
      } else {
        break;
      }
    }
  }
  EndBySignal(signal);
}

}  // namespace

CrashRestore::CrashRestore(const termios& modes, std::string_view restoreBytes) {
  if (crashArmed != 0) throw std::logic_error("a crash restore already exists");
  crashModes = modes;
  // The handler writes from a fixed array, so at most 1024 bytes are kept.
  crashByteCount = std::min(restoreBytes.size(), crashBytes.size());
  std::copy_n(restoreBytes.begin(), crashByteCount, crashBytes.begin());

  stack_t stack{};
  stack.ss_sp = crashStack.data();
  stack.ss_size = crashStack.size();
  sigaltstack(&stack, &previousStack);

  struct sigaction action {};
  action.sa_handler = RestoreTerminalOnCrash;
  sigemptyset(&action.sa_mask);
  // Nothing else may run over the handler half-way through its restore.
  for (const int signal : CaughtSignals) sigaddset(&action.sa_mask, signal);
  action.sa_flags = SA_ONSTACK;
  for (std::size_t i = 0; i < CrashSignals.size(); ++i) {
    sigaction(CrashSignals[i], &action, &crashPrevious[i]);
  }
  // Armed last, when the modes, bytes, stack and previous actions are all in place.
  crashArmed = 1;
}

CrashRestore::~CrashRestore() {
  // Undone in reverse: disarmed first, and the alternate stack is given up only after the handlers
  // that run on it are gone.
  crashArmed = 0;
  for (std::size_t i = 0; i < CrashSignals.size(); ++i) {
    sigaction(CrashSignals[i], &crashPrevious[i], nullptr);
  }
  sigaltstack(&previousStack, nullptr);
}

SignalPipe::SignalPipe() {
  if (pipeWriteEnd != -1) throw std::logic_error("a signal pipe already exists");
  int fds[2];
  if (pipe(fds) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
  readEnd_ = fds[0];
  writeEnd_ = fds[1];
  SetFlags(readEnd_);
  SetFlags(writeEnd_);
  // Set before any handler is installed, so that the first signal already finds the pipe.
  pipeWriteEnd = writeEnd_;

  struct sigaction action {};
  action.sa_handler = WriteSignalToPipe;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < CaughtSignals.size(); ++i) {
    const int signal = CaughtSignals[i];
    sigaction(signal, nullptr, &previousActions[i]);
    // An ignored signal keeps its action and its installed entry stays false; SIGWINCH is caught
    // even if it was ignored.
    if (signal != SIGWINCH && previousActions[i].sa_handler == SIG_IGN) continue;
    installed[i] = sigaction(signal, &action, nullptr) == 0;
  }
}

// The old actions return before the descriptors close; otherwise a late signal could write to a
// closed descriptor, or to another file that had been given its number.
SignalPipe::~SignalPipe() {
  for (std::size_t i = 0; i < CaughtSignals.size(); ++i) {
    if (installed[i]) sigaction(CaughtSignals[i], &previousActions[i], nullptr);
    installed[i] = false;
  }
  pipeWriteEnd = -1;
  close(readEnd_);
  close(writeEnd_);
}

std::vector<int> SignalPipe::Take() {
  std::vector<int> signals;
  std::array<unsigned char, 64> buffer;
  for (;;) {
    const auto count = read(readEnd_, buffer.data(), buffer.size());
    if (count > 0) {
      signals.insert(signals.end(), buffer.begin(), buffer.begin() + count);
      continue;
    }
    if (count < 0 && errno == EINTR) continue;
    // Normally reached when the pipe is empty and the non-blocking read fails with EAGAIN.
    return signals;
  }
}

bool SignalPipe::Catches(int signal) const {
  for (std::size_t i = 0; i < CaughtSignals.size(); ++i) {
    if (CaughtSignals[i] == signal) return installed[i];
  }
  return false;
}

// Only async-signal-safe calls: the crash handler ends here too.
void EndBySignal(int signal) {
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal, &fallback, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  // A signal is blocked while its own handler runs; without this, raise would leave it pending and
  // the _exit below would hide it from the parent.
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(signal);
  // A fault re-raised from its handler always ends the process; a crash
  // signal sent with kill is caught there too, and must not be survived.
  _exit(128 + signal);
}

}  // namespace zentrivo
