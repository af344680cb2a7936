#include "progress/review_schedule.h"

namespace zentrivo {

std::optional<ReviewState> ReviewAfter(const std::optional<ReviewState>& before, ReviewMove move, ProgressTime time) {
  switch (move) {
    case ReviewMove::Stay:
      return before;
    case ReviewMove::Miss:
      return ReviewState{1, time};
    case ReviewMove::Pass:
      if (!before || before->box >= LastReviewBox) return std::nullopt;
      return ReviewState{before->box + 1, time};
  }
  return before;
}

std::optional<ProgressTime> ReviewDueTime(const ReviewState& state) {
  if (state.box <= 1) return std::nullopt;
  return state.lastAsked + std::chrono::days(state.box * state.box);
}

bool IsDueForReview(const ReviewState& state, ProgressTime now, ProgressTime runStart) {
  const auto due = ReviewDueTime(state);
  // To the second: a run that starts in the second of a miss is the next
  // run; the recorder keeps its own run's misses out.
  return due ? now >= *due : state.lastAsked <= runStart;
}

}  // namespace zentrivo
