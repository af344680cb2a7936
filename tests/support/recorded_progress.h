#pragma once

// A recorder that keeps what the quizzes and sections record, in order, for
// tests to read back.

#include <vector>

#include "progress/progress_recorder.h"

namespace zentrivo::testing {

class RecordedProgress : public ProgressRecorder {
 public:
  void RecordAsking(const Asking& asking) override { askings.push_back(asking); }
  void RecordLookedAt(const LookedAt& lookedAt) override { looked.push_back(lookedAt); }

  std::vector<Asking> askings;
  std::vector<LookedAt> looked;
};

}  // namespace zentrivo::testing
