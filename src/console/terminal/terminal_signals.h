#pragma once

// The signals that end or resize the tutor, turned into bytes on a pipe so
// that a key wait can poll for them beside the terminal: no flag to race,
// no busy wait.

#include <termios.h>

#include <csignal>
#include <exception>
#include <string_view>
#include <vector>

namespace zentrivo {

// Thrown from a key wait (or a check during a long step) when Ctrl-C or a
// signal whose default is to end the process ends the tutor. Whoever
// catches it restores the terminal, then calls EndBySignal.
class TerminalInterrupted : public std::exception {
 public:
  explicit TerminalInterrupted(int signal) : signal_(signal) {}
  int Signal() const { return signal_; }
  const char* what() const noexcept override { return "interrupted"; }

 private:
  int signal_;
};

// The signals whose default action ends the process and that come from
// outside it, not from a fault of its own (those are CrashRestore's); each
// ends the tutor only after the terminal is given back.
inline constexpr int EndingSignals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM, SIGPIPE,   SIGALRM,
                                        SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF};

// While it lives, the ending signals and SIGWINCH are written to the pipe
// instead of acting. A signal that was ignored when it was created (nohup,
// a shell that ignores SIGPIPE) stays ignored. Only one may exist at a time.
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
  // False for a signal that was left ignored, or that is not one of these.
  bool Catches(int signal) const;

 private:
  int readEnd_ = -1;
  int writeEnd_ = -1;
};

// While it lives, a crash (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) first
// puts the modes of the terminal on standard input back to modes and writes
// restoreBytes to standard output, with nothing but async-signal-safe calls,
// then dies of the signal as it would have. Both are copied now: nothing is
// built in the handler. Only one may exist at a time.
class CrashRestore {
 public:
  CrashRestore(const termios& modes, std::string_view restoreBytes);
  ~CrashRestore();
  CrashRestore(const CrashRestore&) = delete;
  CrashRestore& operator=(const CrashRestore&) = delete;
};

// Ends the process as the signal would have: its default action, so the
// parent sees the signal; 128 + signal if that action does not end it.
[[noreturn]] void EndBySignal(int signal);

}  // namespace zentrivo
