#pragma once

// The signals that end or resize the tutor, turned into bytes on a pipe so
// that a key wait can poll for them beside the terminal: no flag to race,
// no busy wait.

#include <exception>
#include <vector>

namespace zentrivo {

// Thrown from a key wait when Ctrl-C, SIGINT, SIGTERM or SIGHUP ends the
// tutor. Whoever catches it restores the terminal, then calls EndBySignal.
class TerminalInterrupted : public std::exception {
 public:
  explicit TerminalInterrupted(int signal) : signal_(signal) {}
  int Signal() const { return signal_; }
  const char* what() const noexcept override { return "interrupted"; }

 private:
  int signal_;
};

// While it lives, SIGINT, SIGTERM, SIGHUP and SIGWINCH are written to the
// pipe instead of acting. A signal that was ignored when it was created
// (nohup) stays ignored. Only one may exist at a time.
class SignalPipe {
 public:
  SignalPipe();
  ~SignalPipe();
  SignalPipe(const SignalPipe&) = delete;
  SignalPipe& operator=(const SignalPipe&) = delete;

  // Readable when a signal is waiting.
  int ReadEnd() const { return readEnd_; }
  // The signals that arrived since the last call, in order.
  std::vector<int> Take();

 private:
  int readEnd_ = -1;
  int writeEnd_ = -1;
};

// Ends the process as the signal would have: its default action, so the
// parent sees the signal; 128 + signal if that action does not end it.
[[noreturn]] void EndBySignal(int signal);

}  // namespace zentrivo
