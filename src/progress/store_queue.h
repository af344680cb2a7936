#pragma once

// Records on their way to a store that may be away: a bounded queue and one
// writer thread, which opens the store, writes each record in its own
// transaction, in order, and after a failure reopens it with a pause that
// doubles up to a limit. Whoever pushes is never held up: past the bound a
// record is dropped and counted.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <variant>

#include "progress/progress_store.h"

namespace zentrivo {

struct QueuedRecord {
  std::string student;
  ProgressTime time;
  std::variant<Asking, LookedAt> record;
};

struct StoreQueueSettings {
  std::size_t bound = 100000;
  std::chrono::milliseconds firstPause{100};
  std::chrono::milliseconds longestPause{5000};
  // A record that fails this often on a store that opened is taken for one
  // the store will never take, and dropped, so that it holds up no other.
  int attemptsPerRecord = 3;
};

class StoreQueue {
 public:
  // Null with the reason when the store cannot be opened now.
  using Opener = std::function<std::unique_ptr<ProgressStore>(std::string& error)>;
  // Lines for the server's log; called from the writer thread, and from
  // Push's caller when a record is dropped, so it must be safe from both.
  using Logger = std::function<void(const std::string& line)>;

  StoreQueue(Opener open, StoreQueueSettings settings, Logger log);
  // Gives the writer up to the given time to write what waits, then stops.
  ~StoreQueue();
  StoreQueue(const StoreQueue&) = delete;
  StoreQueue& operator=(const StoreQueue&) = delete;

  // False when the record was dropped.
  bool Push(QueuedRecord record);
  // Waits until nothing waits or the time is up; true when nothing waits.
  bool Drain(std::chrono::milliseconds within);
  void SetStopGrace(std::chrono::milliseconds grace) { stopGrace_ = grace; }

  std::size_t Waiting() const;
  std::size_t Written() const;
  std::size_t Dropped() const;

 private:
  void Work();
  // Writes the front record; the store's result.
  StoreWrite WriteFront(const QueuedRecord& record);

  Opener open_;
  StoreQueueSettings settings_;
  Logger log_;
  std::chrono::milliseconds stopGrace_{10000};

  mutable std::mutex mutex_;
  std::condition_variable wake_;     // the writer: a record, or the end
  std::condition_variable drained_;  // Drain: nothing waits
  std::deque<QueuedRecord> queue_;
  bool stopping_ = false;
  bool writing_ = false;  // the front record is with the store
  std::size_t written_ = 0;
  std::size_t dropped_ = 0;
  std::chrono::steady_clock::time_point lastDropLog_{};
  std::unique_ptr<ProgressStore> store_;  // the writer's only
  std::thread writer_;
};

}  // namespace zentrivo
