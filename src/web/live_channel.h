#pragma once

// The database's own channel for the live view (LISTEN/NOTIFY on the
// class's PostgreSQL store): a thread with a connection of its own sends
// this server's notices and hears every server's. Nothing here waits on the
// server's thread; a database that is away costs the live view only its
// remote screens, until it is back.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct pg_conn;  // libpq's connection, where the channel has one

namespace zentrivo {

constexpr const char* LiveChannelName = "zentrivo_live";
// Notices waiting to be sent at most; past it the newest are dropped (the
// next whole screens mend what they would have said).
constexpr std::size_t LiveChannelBound = 4000;

struct LiveChannelHooks {
  // Each notice heard, on the channel's thread.
  std::function<void(std::string notice)> heard;
  // Each time the channel is listening, first or again after a loss, on the
  // channel's thread: what was sent meanwhile is lost, and what was missed.
  std::function<void()> listening;
  std::function<void(const std::string& line)> log;
};

class LiveChannel {
 public:
  // Null when this build has no PostgreSQL; otherwise connects (and
  // reconnects, with a pause that doubles) on its own thread.
  static std::unique_ptr<LiveChannel> Open(const std::string& uri, LiveChannelHooks hooks);
  ~LiveChannel();
  LiveChannel(const LiveChannel&) = delete;
  LiveChannel& operator=(const LiveChannel&) = delete;

  // Hands notices to the thread; never waits on the database.
  void Publish(std::vector<std::string> notices);

 private:
  LiveChannel(std::string uri, LiveChannelHooks hooks);
  void Run();
  [[nodiscard]] bool Stopping() const;
  // With PostgreSQL only: one statement for all of notices.
  void Send(pg_conn* connection, const std::string& notify, const std::vector<std::string>& notices);

  std::string uri_;
  LiveChannelHooks hooks_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<std::string> pending_;
  bool stop_ = false;
  std::thread thread_;
};

// The array literal that carries notices to the database as one parameter.
std::string TextArrayLiteral(const std::vector<std::string>& texts);

}  // namespace zentrivo
