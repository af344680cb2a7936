/*
 * Carries notices between servers over PostgreSQL's LISTEN and NOTIFY. Publish only adds to a
 * bounded list under the mutex; the channel's thread, in Run, connects, listens, hands on what it
 * hears and sends the list in batches. The hooks run on that thread, so they must be ready for
 * calls until the destructor has joined it. Without PostgreSQL, Open gives null and the other
 * members are empty.
 */
#include "web/live_channel.h"

#include <algorithm>
#include <array>
#include <utility>

#ifdef ZENTRIVO_WITH_POSTGRES
#include <libpq-fe.h>
#include <poll.h>

#include "progress/store_address.h"
#endif

namespace zentrivo {

// The texts a"b and c become {"a\"b","c"}. Quoting each element keeps commas, braces, blanks and
// the word NULL as plain text; inside quotes only the quote and the backslash need escaping.
std::string TextArrayLiteral(const std::vector<std::string>& texts) {
  std::string literal = "{";
  for (const std::string& text : texts) {
    if (literal.size() > 1) literal.push_back(',');
    literal.push_back('"');
    for (const char c : text) {
      if (c == '"' || c == '\\') literal.push_back('\\');
      literal.push_back(c);
    }
    literal.push_back('"');
  }
  literal.push_back('}');
  return literal;
}

#ifndef ZENTRIVO_WITH_POSTGRES

std::unique_ptr<LiveChannel> LiveChannel::Open(const std::string&, LiveChannelHooks) { return nullptr; }
LiveChannel::LiveChannel(std::string uri, LiveChannelHooks hooks) : uri_(std::move(uri)), hooks_(std::move(hooks)) {}
LiveChannel::~LiveChannel() = default;
void LiveChannel::Publish(std::vector<std::string>) {}
void LiveChannel::Run() {}
bool LiveChannel::Stopping() const { return true; }

#else

namespace {

constexpr auto ListenPoll = std::chrono::milliseconds(50);
constexpr auto FirstPause = std::chrono::milliseconds(200);
constexpr auto LongestPause = std::chrono::milliseconds(5000);

struct ConnectionCloser {
  void operator()(PGconn* connection) const { PQfinish(connection); }
};
using Connection = std::unique_ptr<PGconn, ConnectionCloser>;

// Takes over the result and frees it. A null result, as when libpq has no memory, reads as a fatal
// error and so gives false.
bool Succeeded(PGresult* result) {
  const ExecStatusType status = PQresultStatus(result);
  PQclear(result);
  return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

std::string Reason(PGconn* connection) {
  std::string reason = PQerrorMessage(connection);
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == ' ')) reason.pop_back();
  return reason;
}

}  // namespace

std::unique_ptr<LiveChannel> LiveChannel::Open(const std::string& uri, LiveChannelHooks hooks) {
  std::unique_ptr<LiveChannel> channel(new LiveChannel(uri, std::move(hooks)));
  // The thread starts once the object is complete, and the raw pointer stays good because the
  // destructor joins before the members go.
  channel->thread_ = std::thread([raw = channel.get()] { raw->Run(); });
  return channel;
}

LiveChannel::LiveChannel(std::string uri, LiveChannelHooks hooks) : uri_(std::move(uri)), hooks_(std::move(hooks)) {}

LiveChannel::~LiveChannel() {
  {
    // Setting stop_ under the mutex keeps a pausing thread from missing it between its test and
    // its wait. The join then lasts until the thread's current database call returns, so the
    // channel must not be destroyed from a hook, where the thread would join itself.
    const std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void LiveChannel::Publish(std::vector<std::string> notices) {
  const std::lock_guard lock(mutex_);
  // With 3990 notices waiting and 25 new ones, room is 10: the first 10 go in and the last 15 are
  // dropped. The list is not woken for; Run looks at it after each poll.
  const std::size_t room = LiveChannelBound - std::min(LiveChannelBound, pending_.size());
  notices.resize(std::min(room, notices.size()));
  pending_.insert(pending_.end(), std::make_move_iterator(notices.begin()), std::make_move_iterator(notices.end()));
}

bool LiveChannel::Stopping() const {
  const std::lock_guard lock(mutex_);
  return stop_;
}

void LiveChannel::Run() {
  Connection connection;
  auto pause = FirstPause;
  bool failing = false;
  const std::string listen = std::string("LISTEN ").append(LiveChannelName);
  // One statement sends every notice, and count folds the results into a single row. If it fails,
  // none of its notices is delivered.
  const std::string notify =
      std::string("SELECT count(pg_notify('").append(LiveChannelName).append("', n)) FROM unnest($1::text[]) AS n");
  while (!Stopping()) {
    if (!connection) {
      // The last argument of 1 lets dbname hold a whole address. It comes last, so settings in the
      // address override the timeout and name given before it.
      const std::array<const char*, 4> keywords = {"connect_timeout", "application_name", "dbname", nullptr};
      const std::array<const char*, 4> values = {"5", "zentrivo-web live view", uri_.c_str(), nullptr};
      connection.reset(PQconnectdbParams(keywords.data(), values.data(), 1));
      if (connection && PQstatus(connection.get()) == CONNECTION_OK) {
        PQsetNoticeProcessor(connection.get(), [](void*, const char*) {}, nullptr);
      }
      if (!connection || PQstatus(connection.get()) != CONNECTION_OK ||
          !Succeeded(PQexec(connection.get(), listen.c_str()))) {
        // Logged once per outage, not at every retry.
        if (!failing) {
          // libpq's messages name the host and user, never the password.
          hooks_.log("the live view cannot reach " + MaskAddressPassword(uri_) + " (" +
                     (connection ? Reason(connection.get()) : std::string("out of memory")) +
                     "); other servers' sessions are not shown until it can");
        }
        failing = true;
        connection.reset();
        std::unique_lock lock(mutex_);
        // Notices do not pile up during an outage. The wait gives up the mutex, so Publish can go
        // on, and a stop ends it at once. The pauses run 200, 400, 800, 1600, 3200 and then 5000
        // ms.
        pending_.clear();
        wake_.wait_for(lock, pause, [this] { return stop_; });
        pause = std::min(LongestPause, pause * 2);
        continue;
      }
      if (failing) hooks_.log("the live view hears the other servers again");
      failing = false;
      pause = FirstPause;
      {
        const std::lock_guard lock(mutex_);
        pending_.clear();
      }
      // Called after LISTEN has succeeded and the list is emptied, so what this hook publishes is
      // kept; the mutex is free, so it may call Publish.
      hooks_.listening();
    }
    PGconn* raw = connection.get();
    pollfd wait{PQsocket(raw), POLLIN, 0};
    poll(&wait, 1, static_cast<int>(ListenPoll.count()));
    bool lost = PQconsumeInput(raw) == 0;
    // Runs even when the connection is lost, to hand on notices that had already arrived.
    while (PGnotify* heard = PQnotifies(raw)) {
      hooks_.heard(heard->extra);
      PQfreemem(heard);
    }
    std::vector<std::string> sending;
    {
      const std::lock_guard lock(mutex_);
      // The swap keeps the mutex from being held while the database is asked.
      sending.swap(pending_);
    }
    if (!lost) Send(raw, notify, sending);
    if (lost || PQstatus(raw) != CONNECTION_OK) {
      hooks_.log("the live view lost the class's database (" + Reason(raw) + "); connecting again");
      // Makes the next success log that the channel hears again, and keeps failed retries quiet.
      failing = true;
      connection.reset();
    }
  }
  // The last word of a server that stops: its sessions' ends.
  if (connection && PQstatus(connection.get()) == CONNECTION_OK) {
    const std::lock_guard lock(mutex_);
    Send(connection.get(), notify, pending_);
  }
}

void LiveChannel::Send(PGconn* connection, const std::string& notify, const std::vector<std::string>& notices) {
  if (notices.empty()) return;
  const std::string array = TextArrayLiteral(notices);
  const char* parameters[] = {array.c_str()};
  // Logs only a refusal on a working connection; a broken one is left to Run, which tests the
  // status next.
  if (!Succeeded(PQexecParams(connection, notify.c_str(), 1, nullptr, parameters, nullptr, nullptr, 0)) &&
      PQstatus(connection) == CONNECTION_OK) {
    hooks_.log("the class's database refused the live view's notices (" + Reason(connection) + ")");
  }
}

#endif

}  // namespace zentrivo
