#pragma once

// The student's progress for one run of the tutor: the store the
// environment names, opened when first used and closed after the run, and
// the one line the tutor owes the student about it once the terminal is back.

#include <memory>
#include <string>

#include "progress/progress_recorder.h"

namespace zentrivo {

class TutorProgress {
 public:
  virtual ~TutorProgress() = default;
  // Where the run's askings and verbs go; nowhere when nothing is recorded.
  virtual ProgressRecorder& Recorder() = 0;
  // The verbs due for review, as the store keeps them; null without a store.
  virtual ReviewSource* Review() = 0;
  // Closes the store. What went wrong with it this run, in one line without
  // the program's name, or empty.
  virtual std::string Finish() = 0;
};

// False in a build without the progress store (no SQLite).
bool ProgressStoreBuilt();

// The file ZENTRIVO_PROGRESS, XDG_DATA_HOME or HOME gives, to be opened for
// recording at the first record or review; never fails.
std::unique_ptr<TutorProgress> OpenTutorProgress(ProgressClock clock);

// The SQLite file at path, recording under student's name (none when empty),
// opened as lazily as the tutor's own; never fails.
std::unique_ptr<TutorProgress> OpenStoredProgress(std::string path, ProgressClock clock, std::string student);

}  // namespace zentrivo
