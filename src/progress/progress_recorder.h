#pragma once

// The side of a student's progress that the quizzes and sections see: where
// an asking or a verb looked at goes, and which verbs are due for review.
// They never learn how or whether it is kept; recording never fails for them.

#include <cstddef>
#include <string>
#include <vector>

#include "progress/progress_records.h"

namespace zentrivo {

class ProgressRecorder {
 public:
  virtual ~ProgressRecorder() = default;
  virtual void RecordAsking(const Asking& asking) = 0;
  virtual void RecordLookedAt(const LookedAt& lookedAt) = 0;
};

// Recording off: everything is forgotten.
ProgressRecorder& NoRecording();

// With review on: the verbs of a quiz kind that are due, most overdue first,
// at most limit, each handed out once a run. As the quiz list holds them.
class ReviewSource {
 public:
  virtual ~ReviewSource() = default;
  virtual std::vector<std::string> TakeDueVerbs(QuizKind kind, std::size_t limit) = 0;
};

}  // namespace zentrivo
