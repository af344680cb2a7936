#pragma once

// The review's Leitner schedule. A miss puts a verb in box 1, due at the
// next run of the tutor; each right answer moves it one box up; box n (2 to
// 5) is due n * n days after its last asking; a right answer in box 5 takes
// it out of the review.

#include <optional>

#include "progress/progress_records.h"

namespace zentrivo {

constexpr int LastReviewBox = 5;

struct ReviewState {
  int box = 1;  // 1 to LastReviewBox
  ProgressTime lastAsked;
  friend bool operator==(const ReviewState&, const ReviewState&) = default;
};

// Where the move leaves a verb; nothing when it is not, or no longer, in the
// review. A verb never missed does not enter it by passing.
std::optional<ReviewState> ReviewAfter(const std::optional<ReviewState>& before, ReviewMove move, ProgressTime time);

// Box 2 to 5: the time it is due. Box 1 has no time: it is due in any run
// started after its last asking (times are to the second, so also in one
// started in that very second).
std::optional<ProgressTime> ReviewDueTime(const ReviewState& state);
bool IsDueForReview(const ReviewState& state, ProgressTime now, ProgressTime runStart);

}  // namespace zentrivo
