#include "console/terminal/terminal_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace zentrivo {

namespace {

constexpr std::array<int, 4> CaughtSignals = {SIGINT, SIGTERM, SIGHUP, SIGWINCH};

volatile sig_atomic_t pipeWriteEnd = -1;
std::array<struct sigaction, CaughtSignals.size()> previousActions;
std::array<bool, CaughtSignals.size()> installed{};

extern "C" void WriteSignalToPipe(int signal) {
  const int savedErrno = errno;
  const auto byte = static_cast<unsigned char>(signal);
  // A full pipe already holds enough to wake the reader.
  [[maybe_unused]] const auto written = write(pipeWriteEnd, &byte, 1);
  errno = savedErrno;
}

void SetFlags(int fd) {
  fcntl(fd, F_SETFD, fcntl(fd, F_GETFD) | FD_CLOEXEC);
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

}  // namespace

SignalPipe::SignalPipe() {
  if (pipeWriteEnd != -1) throw std::logic_error("a signal pipe already exists");
  int fds[2];
  if (pipe(fds) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
  readEnd_ = fds[0];
  writeEnd_ = fds[1];
  SetFlags(readEnd_);
  SetFlags(writeEnd_);
  pipeWriteEnd = writeEnd_;

  struct sigaction action {};
  action.sa_handler = WriteSignalToPipe;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < CaughtSignals.size(); ++i) {
    const int signal = CaughtSignals[i];
    sigaction(signal, nullptr, &previousActions[i]);
    if (signal != SIGWINCH && previousActions[i].sa_handler == SIG_IGN) continue;
    installed[i] = sigaction(signal, &action, nullptr) == 0;
  }
}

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
    return signals;
  }
}

void EndBySignal(int signal) {
  std::signal(signal, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  std::raise(signal);
  std::_Exit(128 + signal);
}

}  // namespace zentrivo
