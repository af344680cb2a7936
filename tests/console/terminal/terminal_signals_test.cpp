#include <gtest/gtest.h>
#include <poll.h>

#include <csignal>
#include <stdexcept>

#include "console/terminal/terminal_signals.h"

namespace zentrivo {
namespace {

bool Readable(int fd) {
  pollfd entry{fd, POLLIN, 0};
  return poll(&entry, 1, 0) == 1 && (entry.revents & POLLIN) != 0;
}

volatile sig_atomic_t ownHandlerCalls = 0;
extern "C" void CountCall(int) { ownHandlerCalls = ownHandlerCalls + 1; }

// Each test leaves the signals it touches as the test runner had them.
class SignalPipeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (std::size_t i = 0; i < std::size(Signals); ++i) sigaction(Signals[i], nullptr, &saved_[i]);
  }
  void TearDown() override {
    for (std::size_t i = 0; i < std::size(Signals); ++i) sigaction(Signals[i], &saved_[i], nullptr);
  }
  static constexpr int Signals[] = {SIGINT, SIGTERM, SIGHUP, SIGWINCH};

 private:
  struct sigaction saved_[std::size(Signals)] {};
};

TEST_F(SignalPipeTest, SignalsArriveOnThePipeInOrderInsteadOfActing) {
  SignalPipe pipe;
  EXPECT_FALSE(Readable(pipe.ReadEnd()));
  EXPECT_TRUE(pipe.Take().empty()) << "taking from an empty pipe does not block";
  std::raise(SIGWINCH);
  std::raise(SIGTERM);
  std::raise(SIGHUP);
  std::raise(SIGINT);
  EXPECT_TRUE(Readable(pipe.ReadEnd())) << "a poll on the pipe wakes";
  EXPECT_EQ(pipe.Take(), (std::vector<int>{SIGWINCH, SIGTERM, SIGHUP, SIGINT}));
  EXPECT_FALSE(Readable(pipe.ReadEnd()));
}

TEST_F(SignalPipeTest, PutsThePreviousHandlersBack) {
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
  std::signal(SIGHUP, SIG_IGN);
  SignalPipe pipe;
  std::raise(SIGHUP);
  EXPECT_TRUE(pipe.Take().empty());
}

TEST_F(SignalPipeTest, OnlyOneAtATime) {
  SignalPipe pipe;
  EXPECT_THROW(SignalPipe second, std::logic_error);
  std::raise(SIGTERM);
  EXPECT_EQ(pipe.Take(), std::vector<int>{SIGTERM}) << "the first still works";
}

TEST(EndBySignalTest, EndsAsTheSignalWouldEvenWhenItWasCaught) {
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

}  // namespace
}  // namespace zentrivo
