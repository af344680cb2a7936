/*
 * Writes each asking and look-up to the store as it happens, counts the failures for a closing
 * line, and picks the verbs due for review. The set of taken verbs links recording and review: a
 * verb handed out, or missed in this run, is put there under its quiz kind, and TakeDueVerbs skips
 * it from then on.
 */
#include "progress/store_recorder.h"

#include <algorithm>
#include <utility>

namespace zentrivo {

std::string DescribeStoreWrite(StoreWrite result, const ProgressStore& store) {
  switch (result) {
    case StoreWrite::Written:
      return {};
    case StoreWrite::Locked:
      return "it was locked by another program";
    case StoreWrite::Full:
      return "the disk is full";
    case StoreWrite::ReadOnly:
      return "it is read-only";
    case StoreWrite::Failed:
      break;
  }
  return store.LastError();
}

// clock_ is declared before runStart_, so the call uses the member, already filled from the moved
// parameter.
StoreRecorder::StoreRecorder(ProgressStore& store, ProgressClock clock, std::string student)
    : store_(store), clock_(std::move(clock)), student_(std::move(student)), runStart_(clock_()) {}

std::vector<std::string> StoreRecorder::TakeDueVerbs(QuizKind kind, std::size_t limit) {
  std::vector<StoredReview> review;
  if (!store_.ReadReview(review)) return {};
  const ProgressTime now = clock_();
  std::vector<std::pair<ProgressTime, std::string>> due;
  for (const StoredReview& entry : review) {
    if (entry.student != student_ || entry.kind != kind || taken_.contains({kind, entry.verb})) continue;
    if (!IsDueForReview(entry.state, now, runStart_)) continue;
    due.emplace_back(ReviewDueTime(entry.state).value_or(entry.state.lastAsked), entry.verb);
  }
  // Earliest due first, and equal times in order of the verb. What the limit cuts off is not
  // marked as taken, so it can still come in a later batch.
  std::sort(due.begin(), due.end());
  if (due.size() > limit) due.resize(limit);
  std::vector<std::string> verbs;
  for (auto& [time, verb] : due) {
    // The set must get its copy before the next line moves the string out.
    taken_.insert({kind, verb});
    verbs.push_back(std::move(verb));
  }
  return verbs;
}

void StoreRecorder::RecordAsking(const Asking& asking) {
  // Due at the next run, not in this one.
  if (asking.review == ReviewMove::Miss) taken_.insert({QuizKindOfItem(asking.item), asking.verb});
  Count(store_.WriteAsking(student_, clock_(), asking));
}

void StoreRecorder::RecordLookedAt(const LookedAt& lookedAt) {
  Count(store_.WriteLookedAt(student_, clock_(), lookedAt));
}

void StoreRecorder::Count(StoreWrite result) {
  ++records_;
  if (result == StoreWrite::Written) return;
  if (lost_++ == 0) firstReason_ = DescribeStoreWrite(result, store_);
}

std::string StoreRecorder::LostRecords() const {
  if (lost_ == 0) return {};
  return std::to_string(lost_) + " of " + std::to_string(records_) + " records of this run were not saved: " +
         firstReason_;
}

}  // namespace zentrivo
