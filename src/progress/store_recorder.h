#pragma once

// The tutor's recorder over a store: each asking and each verb looked at is
// written at once, stamped with the clock's time, under one student's name.
// A write that fails is dropped, so the student is never held up; what was
// lost, and why, is kept for one line once the run is over.

#include <cstddef>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "progress/progress_recorder.h"
#include "progress/progress_store.h"

namespace zentrivo {

// It is also the review's source: the run starts when it is made, and a
// verb comes back at most once a run, never in the run that missed it.
class StoreRecorder final : public ProgressRecorder, public ReviewSource {
 public:
  StoreRecorder(ProgressStore& store, ProgressClock clock, std::string student = {});

  void RecordAsking(const Asking& asking) override;
  void RecordLookedAt(const LookedAt& lookedAt) override;
  std::vector<std::string> TakeDueVerbs(QuizKind kind, std::size_t limit) override;

  // "3 of 24 records of this run were not saved: REASON", the reason of the
  // first failure; empty when every record was saved.
  std::string LostRecords() const;

 private:
  void Count(StoreWrite result);

  ProgressStore& store_;
  ProgressClock clock_;
  std::string student_;
  ProgressTime runStart_;
  std::set<std::pair<QuizKind, std::string>> taken_;
  std::size_t records_ = 0;
  std::size_t lost_ = 0;
  std::string firstReason_;
};

// Why a write failed, as a message says it.
std::string DescribeStoreWrite(StoreWrite result, const ProgressStore& store);

}  // namespace zentrivo
