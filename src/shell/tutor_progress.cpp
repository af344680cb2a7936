#include "shell/tutor_progress.h"

#include <utility>

#include "progress/sqlite/progress_location.h"
#include "progress/sqlite/sqlite_progress_store.h"
#include "progress/store_recorder.h"

namespace zentrivo {

namespace {

class StoredProgress final : public TutorProgress {
 public:
  explicit StoredProgress(std::string line) : line_(std::move(line)) {}
  StoredProgress(std::unique_ptr<SqliteProgressStore> store, ProgressClock clock)
      : store_(std::move(store)), recorder_(std::make_unique<StoreRecorder>(*store_, std::move(clock))) {}

  ProgressRecorder& Recorder() override { return recorder_ ? *recorder_ : NoRecording(); }
  ReviewSource* Review() override { return recorder_.get(); }

  std::string Finish() override {
    if (store_) {
      line_ = store_->Notice();
      const std::string lost = recorder_->LostRecords();
      if (!lost.empty()) line_ += (line_.empty() ? "" : "; ") + lost + " (" + store_->Path() + ")";
    }
    recorder_.reset();
    store_.reset();
    return line_;
  }

 private:
  std::unique_ptr<SqliteProgressStore> store_;
  std::unique_ptr<StoreRecorder> recorder_;
  std::string line_;
};

}  // namespace

bool ProgressStoreBuilt() { return true; }

std::unique_ptr<TutorProgress> OpenTutorProgress(ProgressClock clock) {
  const ProgressLocation location = FindProgressLocation();
  switch (location.kind) {
    case ProgressLocation::Kind::Off:
      return std::make_unique<StoredProgress>(std::string());
    case ProgressLocation::Kind::Nowhere:
      return std::make_unique<StoredProgress>(
          "progress not recorded: none of ZENTRIVO_PROGRESS, XDG_DATA_HOME and HOME is set");
    case ProgressLocation::Kind::File:
      break;
  }
  auto store = SqliteProgressStore::OpenForRecording(location.path, clock);
  if (!store->CanRecord()) return std::make_unique<StoredProgress>(store->Notice());
  return std::make_unique<StoredProgress>(std::move(store), std::move(clock));
}

}  // namespace zentrivo
