#pragma once

// The teacher's live view: what the server knows of every running session's
// screen, and the batches each teacher page gets of it.
//
// A batch is one binary WebSocket message to a teacher page:
//
//   'L' { record }*
//   record:
//     'H' id:u32le idle-ms:u32le name-length:u8 name item-length:u8 item
//         server-length:u8 server
//         a session the page has not seen, or whose item or last key changed;
//         server is empty on a server that is the class's only one
//     'S' id:u32le length:u16le screen-message
//         the cells changed since the page's last batch, as a student's page
//         gets them ('S' column row runs...; a new session's are all there)
//     'E' id:u32le
//         the session has ended
//
// A teacher page sends nothing: the view is read-only.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include "console/console.h"

namespace zentrivo {

using LiveClock = std::chrono::steady_clock;

constexpr char LiveBatchType = 'L';
constexpr char LiveHeaderRecord = 'H';
constexpr char LiveScreenRecord = 'S';
constexpr char LiveEndRecord = 'E';
constexpr std::size_t MaxLiveItemBytes = 60;

// The menu item a screen shows, as the teacher reads it: "main menu" on the
// main menu; on a screen that is not the menu, the item chosen on the last
// menu screen ("item 4: P-form quiz"), else what was known before.
class MenuItemTracker {
 public:
  // Called with each screen as it changes.
  void Look(const ScreenSnapshot& screen);
  [[nodiscard]] const std::string& Item() const { return item_; }
  // The item as another server's tracker saw it.
  void Know(std::string item) { item_ = std::move(item); }

 private:
  std::string item_ = "starting";
  std::string chosen_;  // the item the menu's selection names, while on the menu
};

// One session as the live view shows it.
struct LiveSession {
  std::string student;  // empty for a tab without a name
  std::string server;   // the server it runs on; empty when there is one
  ScreenSnapshot screen{};
  int cursorColumn = 1;
  int cursorRow = 1;
  LiveClock::time_point lastKey{};
  MenuItemTracker item;
  // Changed with each screen, and with each change of the item or the last
  // key; never the same for two states of a board.
  std::uint64_t screenVersion = 0;
  std::uint64_t headerVersion = 0;
};

// Where the live view reads the running sessions from. The server's own
// board is one; a board fed from elsewhere can stand in for it.
class LiveSource {
 public:
  virtual ~LiveSource() = default;
  // Every running session, in id order.
  virtual void ForEachSession(const std::function<void(std::uint32_t id, const LiveSession&)>& visit) const = 0;
};

// The sessions of this server, fed as their screens and keys pass through it.
// Each call is a few copies into memory: the student never waits on it. The
// sessions feed it from their own threads, so every call takes its lock.
class LiveBoard : public LiveSource {
 public:
  // The name every session opened from now on is labelled with.
  void NameServer(std::string name) {
    const std::lock_guard lock(mutex_);
    serverName_ = std::move(name);
  }
  void Open(std::uint32_t id, std::string student, LiveClock::time_point now);
  // A valid screen message from the session's process.
  void Screen(std::uint32_t id, std::string_view message);
  void Key(std::uint32_t id, LiveClock::time_point now);
  void Close(std::uint32_t id);
  void ForEachSession(const std::function<void(std::uint32_t id, const LiveSession&)>& visit) const override;
  [[nodiscard]] std::size_t size() const {
    const std::lock_guard lock(mutex_);
    return sessions_.size();
  }

 private:
  mutable std::mutex mutex_;
  std::map<std::uint32_t, LiveSession> sessions_;
  std::uint64_t lastVersion_ = 0;
  std::string serverName_;
};

// What one teacher page has been sent, and so what its next batch holds.
class LiveBatcher {
 public:
  // The batch that brings the page up to the source, or empty when it has
  // nothing new; what it holds counts as sent.
  std::string NextBatch(const LiveSource& source, LiveClock::time_point now);

 private:
  struct Seen {
    ScreenSnapshot screen{};
    std::uint64_t screenVersion = 0;
    std::uint64_t headerVersion = 0;
    bool alive = false;  // still in the source, during NextBatch
  };
  std::map<std::uint32_t, Seen> seen_;
};

// A teacher page's copy of the sessions, as its script keeps it.
struct LiveCopy {
  struct Entry {
    std::string student;
    std::string item;
    std::string server;
    std::uint32_t idleMs = 0;
    ScreenSnapshot screen{};
    int cursorColumn = 1;
    int cursorRow = 1;
  };
  std::map<std::uint32_t, Entry> sessions;
};

// Applies a batch to a copy; false, the copy as far as it got, when the
// batch is malformed (unknown record, a record cut short, a screen that is
// not a valid screen message, a screen or end for a session with no header).
[[nodiscard]] bool ApplyLiveBatch(std::string_view batch, LiveCopy& copy);

}  // namespace zentrivo
