#pragma once

// The live view across servers: each server publishes its own sessions'
// screens as short text notices on the database's channel, and builds the
// other servers' sessions from theirs.
//
// A notice is one line of text (a database notification carries text, of at
// most MaxLiveNoticeBytes):
//
//   W server id seq body   a session whole: a new one, or one sent again
//   D server id seq body   what changed since the notice numbered seq - 1
//   E server id seq        the session has ended
//   R server               a server that has just begun to listen asks for
//                          every session whole
//
// id and seq are decimal numbers below 2^32; body is base64 of
//   idle-ms:u32le name-length:u8 name item-length:u8 item screen-message
// where the screen message is a student's page's ('S' column row runs...),
// whole in W, the changed cells (or nothing) in D.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "web/live_view.h"

namespace zentrivo {

// The database's limit is 8000 bytes; a whole screen takes about 5,400.
constexpr std::size_t MaxLiveNoticeBytes = 7999;
constexpr std::size_t MaxServerNameBytes = 64;
// Every session is sent whole this often, so that a server that missed a
// notice, or has just begun to listen, is right again soon.
constexpr auto LiveWholeEvery = std::chrono::seconds(5);
// A session unheard of for this long was on a server that has gone.
constexpr auto LiveRemoteSilence = std::chrono::seconds(15);
// After a server asks for every session whole, its own sessions that it
// does not send again within this long are taken to have ended.
constexpr auto LiveResendGrace = std::chrono::seconds(2);
// At most this many sessions of other servers are kept.
constexpr std::size_t MaxRemoteLiveSessions = 20000;

// A server's name as the teacher reads it: 1 to MaxServerNameBytes of the
// letters A-Z and a-z, digits, "-", ".", "_" and ":".
[[nodiscard]] bool IsValidServerName(std::string_view name);

// What one server has published of its own sessions.
class LivePublisher {
 public:
  explicit LivePublisher(std::string serverName) : serverName_(std::move(serverName)) {}
  // The notices that bring the other servers up to source, one per session
  // that changed or ended; what they hold counts as sent.
  std::vector<std::string> Notices(const LiveSource& source, LiveClock::time_point now);
  // Every session goes whole in the next notices.
  void SendWholeNext() { wholeNext_ = true; }
  // The notice that asks the other servers for their sessions whole.
  [[nodiscard]] std::string WholeRequest() const;

 private:
  struct Sent {
    ScreenSnapshot screen{};
    std::uint64_t screenVersion = 0;
    std::uint64_t headerVersion = 0;
    std::uint32_t seq = 0;
    bool alive = false;
  };
  std::string serverName_;
  std::map<std::uint32_t, Sent> sent_;
  bool wholeNext_ = false;
  LiveClock::time_point lastWhole_{};
};

enum class LiveNoticeTaken {
  Applied,
  Refused,    // malformed, or more sessions than are kept: nothing changed
  Own,        // this server's own, heard back
  WholeAsked  // another server asks for every session whole
};

// The other servers' sessions, as their notices tell them. Each gets an id
// of its own here, from RemoteLiveFirstId up, apart from the local sessions'.
constexpr std::uint32_t RemoteLiveFirstId = 0x80000000u;

class RemoteLiveBoard : public LiveSource {
 public:
  explicit RemoteLiveBoard(std::string ownName) : ownName_(std::move(ownName)) {}
  LiveNoticeTaken Take(std::string_view notice, LiveClock::time_point now);
  // Drops the sessions unheard of for LiveRemoteSilence.
  void Expire(LiveClock::time_point now);
  void ForEachSession(const std::function<void(std::uint32_t id, const LiveSession&)>& visit) const override;
  [[nodiscard]] std::size_t size() const { return sessions_.size(); }

 private:
  struct Remote {
    LiveSession session;
    std::uint32_t seq = 0;
    bool stale = false;  // a notice was missed: changes wait for the next whole
    LiveClock::time_point heard{};
  };
  std::string ownName_;
  std::map<std::pair<std::string, std::uint32_t>, std::uint32_t> ids_;
  std::map<std::uint32_t, Remote> sessions_;
  std::uint32_t nextId_ = RemoteLiveFirstId;
  std::uint64_t lastVersion_ = 0;
};

// This server's sessions and then the others', as one source for a teacher page.
class JoinedLiveSource : public LiveSource {
 public:
  JoinedLiveSource(const LiveSource& first, const LiveSource& second) : first_(first), second_(second) {}
  void ForEachSession(const std::function<void(std::uint32_t id, const LiveSession&)>& visit) const override {
    first_.ForEachSession(visit);
    second_.ForEachSession(visit);
  }

 private:
  const LiveSource& first_;
  const LiveSource& second_;
};

}  // namespace zentrivo
