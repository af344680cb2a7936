// The tutor in a build without the progress store: nothing is recorded.

#include "shell/tutor_progress.h"

namespace zentrivo {

namespace {

class NoProgress final : public TutorProgress {
 public:
  ProgressRecorder& Recorder() override { return NoRecording(); }
  ReviewSource* Review() override { return nullptr; }
  std::string Finish() override { return {}; }
};

}  // namespace

bool ProgressStoreBuilt() { return false; }

std::unique_ptr<TutorProgress> OpenTutorProgress(ProgressClock) { return std::make_unique<NoProgress>(); }

std::unique_ptr<TutorProgress> OpenStoredProgress(std::string, ProgressClock, std::string) {
  return std::make_unique<NoProgress>();
}

}  // namespace zentrivo
