#include "web/class_store.h"

#include <utility>

#ifdef ZENTRIVO_WITH_POSTGRES
#include "progress/postgres/postgres_progress_store.h"
#endif

namespace zentrivo {

namespace {

std::unique_ptr<ProgressStore> Connect(const std::string& uri, std::string& error) {
#ifdef ZENTRIVO_WITH_POSTGRES
  return PostgresProgressStore::Connect(uri, error);
#else
  (void)uri;
  error = "this zentrivo-web was built without PostgreSQL";
  return nullptr;
#endif
}

}  // namespace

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
  return std::make_unique<StoreQueue>([uri](std::string& error) { return Connect(uri, error); }, settings,
                                      std::move(log));
}

bool ReadDatabaseAskings(const std::string& uri, std::vector<StoredAsking>& rows, std::string& error) {
  rows.clear();
  const auto store = Connect(uri, error);
  if (!store) return false;
  if (!store->ReadAskings(std::nullopt, rows)) {
    error = store->LastError();
    return false;
  }
  return true;
}

bool ClassReader::ReadAskings(std::vector<StoredAsking>& rows, std::string& error) {
  rows.clear();
  // A connection that was lost since the last page is found out by the read itself.
  for (int attempt = 0; attempt < 2; ++attempt) {
    const bool fresh = !store_;
    if (fresh) store_ = Connect(uri_, error);
    if (!store_) return false;
    if (store_->ReadAskings(std::nullopt, rows)) return true;
    error = store_->LastError();
    store_.reset();
    if (fresh) return false;
  }
  return false;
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
