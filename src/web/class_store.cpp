/*
 * Links a web server to the class's database in two ways: a queue carries its records there, and a
 * reader fetches rows for the teacher's pages. Both get their connections from
 * ConnectClassDatabase, so a build without PostgreSQL gives both the same reason for failing. The
 * last two functions turn the queue's counts into a line and place it in a finished page.
 */
#include "web/class_store.h"

#include <utility>

#ifdef ZENTRIVO_WITH_POSTGRES
#include "progress/postgres/postgres_progress_store.h"
#endif

namespace zentrivo {

std::unique_ptr<ProgressStore> ConnectClassDatabase(const std::string& uri, std::string& error) {
#ifdef ZENTRIVO_WITH_POSTGRES
  return PostgresProgressStore::Connect(uri, error);
#else
  (void)uri;
  error = "this zentrivo-web was built without PostgreSQL";
  return nullptr;
#endif
}

bool DatabaseStoreBuilt() {
#ifdef ZENTRIVO_WITH_POSTGRES
  return true;
#else
  return false;
#endif
}

std::unique_ptr<StoreQueue> MakeClassStoreQueue(const std::string& uri, std::function<void(const std::string&)> log) {
  StoreQueueSettings settings;
  settings.bound = ClassStoreQueueBound;
  return std::make_unique<StoreQueue>([uri](std::string& error) { return ConnectClassDatabase(uri, error); }, settings,
                                      std::move(log));
}

// A kept connection that fails is dropped and the read runs once more on a new one; a failure on a
// connection opened in this call is final. Go by the return value: after a successful second try,
// error still holds the first one's reason.
bool ClassReader::Read(std::string& error, const std::function<bool(ProgressStore&)>& read) {
  // A connection that was lost since the last page is found out by the read itself.
  for (int attempt = 0; attempt < 2; ++attempt) {
    const bool fresh = !store_;
    if (fresh) store_ = ConnectClassDatabase(uri_, error);
    if (!store_) return false;
    if (read(*store_)) return true;
    error = store_->LastError();
    store_.reset();
    if (fresh) return false;
  }
  return false;
}

bool ClassReader::ReadAskings(std::vector<StoredAsking>& rows, std::string& error) {
  return Read(error, [&rows](ProgressStore& store) {
    // Read may run this twice, so rows left by a failed first try must go.
    rows.clear();
    return store.ReadAskings(std::nullopt, rows);
  });
}

bool ClassReader::ReadReview(std::vector<StoredReview>& rows, std::string& error) {
  return Read(error, [&rows](ProgressStore& store) {
    rows.clear();
    return store.ReadReview(rows);
  });
}

std::string StoreQueueLine(const StoreQueue& queue) {
  return "<p class=\"store\">Records waiting for the class's store on this server: " + std::to_string(queue.Waiting()) +
         "; dropped while it was away: " + std::to_string(queue.Dropped()) + ".</p>\n";
}

void InsertBeforeBodyEnd(std::string& page, const std::string& html) {
  const std::size_t end = page.rfind("</body>");
  page.insert(end == std::string::npos ? page.size() : end, html);
}

}  // namespace zentrivo
