/*
 * Passes records from pushing threads to a single writer thread, the one place where the store is
 * opened and written. One mutex guards the queue, the flags and the counts; it is released around
 * store calls and log lines, so a slow store does not block Push. A record stays at the front of
 * the queue until it is written or given up, so a failed write is tried again in order.
 * Destruction drains for a limited time, then stops and joins the writer.
 */
#include "progress/store_queue.h"

#include <algorithm>
#include <utility>

#include "progress/store_recorder.h"

namespace zentrivo {

// writer_ is declared last, so the thread starts when the other members it uses are already
// constructed.
StoreQueue::StoreQueue(Opener open, StoreQueueSettings settings, Logger log)
    : open_(std::move(open)), settings_(settings), log_(std::move(log)), writer_([this] { Work(); }) {}

StoreQueue::~StoreQueue() {
  (void)Drain(stopGrace_);
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  writer_.join();
  // Read after the join, when the writer can take no more; the number includes a record whose
  // retry was cut short by the stop.
  const std::size_t left = Waiting();
  if (left > 0) log_(std::to_string(left) + " records were not written to the class's store before the server stopped");
}

bool StoreQueue::Push(QueuedRecord record) {
  std::unique_lock lock(mutex_);
  if (queue_.size() >= settings_.bound) {
    ++dropped_;
    // Once, then at most every ten seconds, with the count so far.
    const auto now = std::chrono::steady_clock::now();
    if (dropped_ == 1 || now - lastDropLog_ >= std::chrono::seconds(10)) {
      lastDropLog_ = now;
      const std::string line = std::to_string(dropped_) + " records dropped so far: the class's store is away and " +
                               std::to_string(settings_.bound) + " are waiting for it";
      lock.unlock();
      log_(line);
    }
    return false;
  }
  queue_.push_back(std::move(record));
  lock.unlock();
  wake_.notify_one();
  return true;
}

bool StoreQueue::Drain(std::chrono::milliseconds within) {
  std::unique_lock lock(mutex_);
  return drained_.wait_for(lock, within, [&] { return queue_.empty() && !writing_; });
}

std::size_t StoreQueue::Waiting() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

std::size_t StoreQueue::Written() const {
  std::lock_guard lock(mutex_);
  return written_;
}

std::size_t StoreQueue::Dropped() const {
  std::lock_guard lock(mutex_);
  return dropped_;
}

StoreWrite StoreQueue::WriteFront(const QueuedRecord& record) {
  if (const auto* asking = std::get_if<Asking>(&record.record)) {
    return store_->WriteAsking(record.student, record.time, *asking);
  }
  return store_->WriteLookedAt(record.student, record.time, std::get<LookedAt>(record.record));
}

void StoreQueue::Work() {
  auto pause = settings_.firstPause;
  int failures = 0;  // of the front record, on a store that opened
  bool away = false;  // said so in the log; back is said once too
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
    if (stopping_) return;
    writing_ = true;
    // The reference stays valid while others push: push_back on a deque does not invalidate
    // references to its elements.
    const QueuedRecord& front = queue_.front();  // only this thread pops
    lock.unlock();
    std::string error;
    StoreWrite result = StoreWrite::Failed;
    if (!store_) store_ = open_(error);
    if (store_) {
      result = WriteFront(front);
      if (result != StoreWrite::Written) {
        // Described before the reset, since the text may come from the store's own LastError.
        error = DescribeStoreWrite(result, *store_);
        store_.reset();  // a lost connection is opened anew
        ++failures;
      }
    }
    lock.lock();
    writing_ = false;
    // A store that does not open adds no failure, so its record keeps waiting; with the default
    // settings, a record is dropped at its third failure on an opened store.
    if (result == StoreWrite::Written || failures >= settings_.attemptsPerRecord) {
      if (result == StoreWrite::Written) {
        ++written_;
      } else {
        ++dropped_;
      }
      queue_.pop_front();
      if (queue_.empty()) drained_.notify_all();
      const bool back = away && result == StoreWrite::Written;
      // Dropping a refused record leaves away set; a successful write is what ends the outage.
      away = away && !back;
      failures = 0;
      pause = settings_.firstPause;
      if (result != StoreWrite::Written || back) {
        lock.unlock();
        log_(back ? "the class's store is back; writing what waited"
                  : "a record the class's store refuses was dropped: " + error);
        lock.lock();
      }
      continue;
    }
    if (!away) {
      away = true;
      const std::size_t waiting = queue_.size();
      lock.unlock();
      log_("the class's store cannot be written (" + error + "); " + std::to_string(waiting) +
           " records wait, retried with a pause up to " + std::to_string(settings_.longestPause.count()) + " ms");
      lock.lock();
    }
    drained_.notify_all();  // Drain may be waiting for the write in progress
    wake_.wait_for(lock, pause, [&] { return stopping_; });
    if (stopping_) return;
    // With the defaults the pauses run 100, 200, 400, 800, 1600, 3200, then 5000 instead of 6400.
    pause = std::min(settings_.longestPause, pause * 2);
  }
}

}  // namespace zentrivo
