#include "web/session_starter.h"

#include <fcntl.h>
#include <unistd.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <deque>
#include <utility>

namespace zentrivo {

namespace net = boost::asio;

struct SessionStarter::State {
  explicit State(net::io_context& io) : answers(io) {}
  ~State() {
    for (const Asked& asked : waiting) close(asked.socket);
  }

  // Takes every answer that is in, oldest ask first, and waits again while
  // any is still out.
  void OnAnswers() {
    pid_t pid = -1;
    int status = 0;
    int taken;
    while (!waiting.empty() && (taken = TakeZygoteAnswer(pid, status)) != 0) {
      Asked asked = std::move(waiting.front());
      waiting.pop_front();
      if (taken < 0) {
        // Gone with every unanswered ask: each is started again by exec.
        boost::system::error_code ignored;
        answers.close(ignored);
        close(asked.socket);
        StartAlone(*asked.settings, asked.done);
        continue;
      }
      SpawnedProcess process;
      std::string error;
      const bool started = CompleteSpawn(asked.socket, pid, status, process, error);
      asked.done(started, process, error);
    }
    Listen();
  }

  void Listen() {
    if (listening || waiting.empty() || !answers.is_open()) return;
    listening = true;
    answers.async_wait(net::posix::stream_descriptor::wait_read, [this](boost::system::error_code error) {
      if (error == net::error::operation_aborted) return;
      listening = false;
      OnAnswers();
    });
  }

  static void StartAlone(const WebServerSettings& settings, const Started& done) {
    SpawnedProcess process;
    std::string error;
    const bool started = SpawnSessionProcess(settings, process, error);
    done(started, process, error);
  }

  struct Asked {
    int socket;  // the server's end
    const WebServerSettings* settings;
    Started done;
  };

  net::posix::stream_descriptor answers;
  std::deque<Asked> waiting;
  bool listening = false;
};

SessionStarter::SessionStarter(net::io_context& io) : state_(std::make_unique<State>(io)) {}

SessionStarter::~SessionStarter() = default;

void SessionStarter::Start(const WebServerSettings& settings, Started done) {
  State& state = *state_;
  int socket = -1;
  if (!state.answers.is_open() && ZygoteAnswerSocket() >= 0) {
    // A copy of its own: the zygote's end closes when it goes, and the copy
    // then reads as its hang-up, never as some later descriptor that took
    // the number.
    const int copy = fcntl(ZygoteAnswerSocket(), F_DUPFD_CLOEXEC, 0);
    boost::system::error_code error;
    if (copy >= 0) state.answers.assign(copy, error);
    if (copy >= 0 && error) close(copy);
  }
  if (state.answers.is_open() && AskZygoteForSession(socket)) {
    state.waiting.push_back({socket, &settings, std::move(done)});
    state.Listen();
    return;
  }
  if (state.waiting.empty() && ZygoteAnswerSocket() < 0) {
    boost::system::error_code ignored;
    state.answers.close(ignored);  // gone with nothing asked of it
  }
  State::StartAlone(settings, done);
}

int SessionStarter::Unanswered() const { return static_cast<int>(state_->waiting.size()); }

}  // namespace zentrivo
