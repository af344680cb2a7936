#pragma once

// Starting tabs' session processes without the server's thread ever waiting
// on the zygote: the keys of every other tab go on while one starts.

#include <functional>
#include <memory>
#include <string>

#include "web/session_spawn.h"

namespace boost {
namespace asio {
class io_context;
}  // namespace asio
}  // namespace boost

namespace zentrivo {

class SessionStarter {
 public:
  // Whether the session runs, and otherwise why not.
  using Started = std::function<void(bool started, const SpawnedProcess& process, const std::string& error)>;

  explicit SessionStarter(boost::asio::io_context& io);
  ~SessionStarter();
  SessionStarter(const SessionStarter&) = delete;
  SessionStarter& operator=(const SessionStarter&) = delete;

  // Starts one tab's session and calls done on io's thread once it runs or
  // could not be started: once the zygote answers, or, without a zygote,
  // before returning. settings must outlive this starter.
  void Start(const WebServerSettings& settings, Started done);

  // Sessions asked for whose answer is not in yet: each holds a seat.
  [[nodiscard]] int Unanswered() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace zentrivo
