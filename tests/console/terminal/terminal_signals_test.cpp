/*
 * Raises real signals in the test process and checks what becomes of them: SignalPipe hands them
 * over as numbers to read, EndBySignal ends the process with them, and CrashRestore writes its
 * bytes before the process dies. The pipe tests share a fixture that saves and puts back the
 * signal dispositions, since these belong to the whole process. Cases in which the process must
 * die run as death tests, so the parent judges the child by its exit status and, for the crash
 * restore, by the file that took its output.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <stdexcept>

#include "console/terminal/terminal_signals.h"

namespace zentrivo {
namespace {

// The zero timeout makes poll return at once, so asking about an empty pipe cannot hang the test.
// Checking POLLIN rules out a wake that reports nothing but an error or a hang-up.
bool Readable(int fd) {
  pollfd entry{fd, POLLIN, 0};
  return poll(&entry, 1, 0) == 1 && (entry.revents & POLLIN) != 0;
}

// volatile sig_atomic_t is the type a handler may write while the interrupted code reads it.
volatile sig_atomic_t ownHandlerCalls = 0;
extern "C" void CountCall(int) { ownHandlerCalls = ownHandlerCalls + 1; }

// Each test leaves the signals it touches as the test runner had them.
class SignalPipeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // With a null new action sigaction changes nothing and just reports the current one.
    for (std::size_t i = 0; i < std::size(EndingSignals); ++i) sigaction(EndingSignals[i], nullptr, &saved_[i]);
    sigaction(SIGWINCH, nullptr, &savedWinch_);
  }
  void TearDown() override {
    for (std::size_t i = 0; i < std::size(EndingSignals); ++i) sigaction(EndingSignals[i], &saved_[i], nullptr);
    sigaction(SIGWINCH, &savedWinch_, nullptr);
  }

 private:
  struct sigaction saved_[std::size(EndingSignals)] {};
  struct sigaction savedWinch_ {};
};

TEST_F(SignalPipeTest, SignalsArriveOnThePipeInOrderInsteadOfActing) {
  SignalPipe pipe;
  EXPECT_FALSE(Readable(pipe.ReadEnd()));
  EXPECT_TRUE(pipe.Take().empty()) << "taking from an empty pipe does not block";
  // The numbers of these signals are in no sorted order, so the comparison below fails if Take
  // sorts them instead of keeping their arrival order.
  std::raise(SIGWINCH);
  std::raise(SIGTERM);
  std::raise(SIGHUP);
  std::raise(SIGINT);
  EXPECT_TRUE(Readable(pipe.ReadEnd())) << "a poll on the pipe wakes";
  EXPECT_EQ(pipe.Take(), (std::vector<int>{SIGWINCH, SIGTERM, SIGHUP, SIGINT}));
  EXPECT_FALSE(Readable(pipe.ReadEnd()));
}

TEST_F(SignalPipeTest, EverySignalThatWouldEndTheProcessArrivesOnThePipe) {
  // SIGQUIT, SIGUSR1 and SIGPIPE once ended the tutor with the terminal raw.
  for (const int signal : EndingSignals) std::signal(signal, SIG_DFL);
  // Built after the reset to SIG_DFL: a signal the pipe did not take over would kill the whole
  // test program at its raise.
  SignalPipe pipe;
  std::vector<int> sent;
  for (const int signal : EndingSignals) {
    std::raise(signal);
    sent.push_back(signal);
  }
  EXPECT_EQ(pipe.Take(), sent) << "the process is still alive, and every signal was seen";
}

TEST_F(SignalPipeTest, PutsThePreviousHandlersBack) {
  // Installed before the pipe, so this is the handler its destructor has to bring back: the count
  // stays 0 inside the block and reaches 1 after it.
  std::signal(SIGTERM, CountCall);
  {
    SignalPipe pipe;
    std::raise(SIGTERM);
    EXPECT_EQ(ownHandlerCalls, 0);
  }
  std::raise(SIGTERM);
  EXPECT_EQ(ownHandlerCalls, 1);
}

TEST_F(SignalPipeTest, AnIgnoredHangupStaysIgnored) {
  // Has to precede the pipe, which can respect only a disposition it finds; nohup starts programs
  // in this state.
  std::signal(SIGHUP, SIG_IGN);
  SignalPipe pipe;
  std::raise(SIGHUP);
  EXPECT_TRUE(pipe.Take().empty());
}

TEST_F(SignalPipeTest, OnlyOneAtATime) {
  SignalPipe pipe;
  // The failed constructor must leave the first pipe's handlers in place, which the SIGTERM after
  // it shows.
  EXPECT_THROW(SignalPipe second, std::logic_error);
  std::raise(SIGTERM);
  EXPECT_EQ(pipe.Take(), std::vector<int>{SIGTERM}) << "the first still works";
}

TEST(EndBySignalTest, EndsAsTheSignalWouldEvenWhenItWasCaught) {
  // CountCall would return and let the child run on, so dying of SIGTERM proves that the caught
  // signal got its default action back.
  EXPECT_EXIT(
      {
        std::signal(SIGTERM, CountCall);
        EndBySignal(SIGTERM);
      },
      ::testing::KilledBySignal(SIGTERM), "");
  EXPECT_EXIT(
      {
        SignalPipe pipe;
        EndBySignal(SIGINT);
      },
      ::testing::KilledBySignal(SIGINT), "");
}

// The crash restore runs in a child that really crashes; what it wrote to
// its standard output is read back from a file afterwards.
class CrashRestoreTest : public ::testing::TestWithParam<int> {
 protected:
  // One file per signal number keeps the parameterised runs apart. The threadsafe death test runs
  // this test again in a new process, so the name must come out the same there; a process id in it
  // would break that.
  std::string OutputPath() const {
    return ::testing::TempDir() + "crash_restore_" + std::to_string(GetParam()) + ".out";
  }
};

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// The last line is reached only if raise returns; the exit status 0 then fails the KilledBySignal
// check.
[[noreturn]] void CrashWith(int signal) {
  if (signal == SIGABRT) std::abort();
  std::raise(signal);
  std::_Exit(0);
}

TEST_P(CrashRestoreTest, WritesTheRestoreBytesThenDiesOfTheSignal) {
  const int signal = GetParam();
  const std::string path = OutputPath();
  // Output left by an earlier run could otherwise pass for this one's.
  std::remove(path.c_str());
  ::testing::FLAGS_gtest_death_test_style = "threadsafe";
  EXPECT_EXIT(
      {
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, STDOUT_FILENO);
        termios modes{};
        CrashRestore restore(modes, "\x1b[0m\x1b[?1049l");
        CrashWith(signal);
      },
      ::testing::KilledBySignal(signal), "");
  EXPECT_EQ(ReadFile(path), "\x1b[0m\x1b[?1049l");
}

// sigabbrev_np gives the name without SIG, such as SEGV, which is valid as part of a test name.
INSTANTIATE_TEST_SUITE_P(Crashes, CrashRestoreTest, ::testing::Values(SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT),
                         [](const ::testing::TestParamInfo<int>& info) { return std::string(sigabbrev_np(info.param)); });

// Exit status 3 means that the third object threw while the second was alive; status 0 would mean
// it was accepted. The first one ends with its block, so the second must be allowed, and a throw
// there would fall outside the try.
TEST(CrashRestoreLifetimeTest, OnlyOneAtATime) {
  EXPECT_EXIT(
      {
        termios modes{};
        { CrashRestore restore(modes, ""); }
        CrashRestore again(modes, "");
        try {
          CrashRestore third(modes, "");
        } catch (const std::logic_error&) {
          std::_Exit(3);
        }
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(3), "");
}

}  // namespace
}  // namespace zentrivo
