#include "shell/tutor_progress.h"

#include <utility>

#include "progress/sqlite/progress_location.h"
#include "progress/sqlite/sqlite_progress_store.h"
#include "progress/store_recorder.h"

namespace zentrivo {

namespace {

// The store is opened when the run first records or asks what is due, not
// at start-up: a run that only looks at the menu costs nothing of it, and
// the first screen comes as fast, and as small, as without a store.
class StoredProgress final : public TutorProgress, ProgressRecorder, ReviewSource {
 public:
  explicit StoredProgress(std::string line) : line_(std::move(line)), opened_(true) {}
  StoredProgress(std::string path, ProgressClock clock, std::string student)
      : path_(std::move(path)), clock_(std::move(clock)), student_(std::move(student)) {}

  ProgressRecorder& Recorder() override { return opened_ && !recorder_ ? NoRecording() : *this; }
  ReviewSource* Review() override { return opened_ && !recorder_ ? nullptr : this; }

  void RecordAsking(const Asking& asking) override {
    if (Open()) recorder_->RecordAsking(asking);
  }
  void RecordLookedAt(const LookedAt& lookedAt) override {
    if (Open()) recorder_->RecordLookedAt(lookedAt);
  }
  std::vector<std::string> TakeDueVerbs(QuizKind kind, std::size_t limit) override {
    return Open() ? recorder_->TakeDueVerbs(kind, limit) : std::vector<std::string>{};
  }

  std::string Finish() override {
    if (store_) {
      line_ = store_->Notice();
      const std::string lost = recorder_->LostRecords();
      if (!lost.empty()) line_ += (line_.empty() ? "" : "; ") + lost + " (" + store_->Path() + ")";
    }
    recorder_.reset();
    store_.reset();
    opened_ = true;
    return line_;
  }

 private:
  // True when the store records; a store that cannot is tried once a run.
  bool Open() {
    if (!opened_) {
      opened_ = true;
      auto store = SqliteProgressStore::OpenForRecording(path_, clock_);
      if (store->CanRecord()) {
        store_ = std::move(store);
        recorder_ = std::make_unique<StoreRecorder>(*store_, clock_, student_);
      } else {
        line_ = store->Notice();
      }
    }
    return recorder_ != nullptr;
  }

  std::string path_;
  ProgressClock clock_;
  std::string student_;
  std::unique_ptr<SqliteProgressStore> store_;
  std::unique_ptr<StoreRecorder> recorder_;
  std::string line_;
  bool opened_ = false;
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
  return OpenStoredProgress(location.path, std::move(clock), std::string());
}

std::unique_ptr<TutorProgress> OpenStoredProgress(std::string path, ProgressClock clock, std::string student) {
  return std::make_unique<StoredProgress>(std::move(path), std::move(clock), std::move(student));
}

}  // namespace zentrivo
