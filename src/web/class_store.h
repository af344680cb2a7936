#pragma once

// The class's store when it is a database that several servers share: each
// server writes its sessions' records through one connection of its own,
// queued while the database is away, and reads the class from it.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "progress/progress_store.h"
#include "progress/store_queue.h"

namespace zentrivo {

// Whether this build takes a postgresql:// store.
bool DatabaseStoreBuilt();

// Records waiting at most this many; past it they are dropped and counted.
constexpr std::size_t ClassStoreQueueBound = 100000;

std::unique_ptr<StoreQueue> MakeClassStoreQueue(const std::string& uri, std::function<void(const std::string&)> log);

// A connection of its own to the database at uri; null with the reason when
// there is none (or this build has no PostgreSQL).
std::unique_ptr<ProgressStore> ConnectClassDatabase(const std::string& uri, std::string& error);

// The teacher's pages read through one connection, kept open between pages
// and opened again after it fails. Used from one thread at a time.
class ClassReader {
 public:
  explicit ClassReader(std::string uri) : uri_(std::move(uri)) {}
  [[nodiscard]] bool ReadAskings(std::vector<StoredAsking>& rows, std::string& error);
  [[nodiscard]] bool ReadReview(std::vector<StoredReview>& rows, std::string& error);

 private:
  bool Read(std::string& error, const std::function<bool(ProgressStore&)>& read);

  std::string uri_;
  std::unique_ptr<ProgressStore> store_;
};

// One line for the teacher's page: what waits for the store and what was dropped.
std::string StoreQueueLine(const StoreQueue& queue);
void InsertBeforeBodyEnd(std::string& page, const std::string& html);

}  // namespace zentrivo
