/*
 * Supplies a recorder that does nothing, one static instance built on first use, so callers need
 * no null check.
 */
#include "progress/progress_recorder.h"

namespace zentrivo {

namespace {

class NullRecorder final : public ProgressRecorder {
 public:
  void RecordAsking(const Asking&) override {}
  void RecordLookedAt(const LookedAt&) override {}
};

}  // namespace

ProgressRecorder& NoRecording() {
  static NullRecorder recorder;
  return recorder;
}

}  // namespace zentrivo
