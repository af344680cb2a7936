/*
 * Checks with fixed times how an answer moves a verb between the review boxes, and how the box and
 * the time of that move then decide when the verb is due.
 */
#include "progress/review_schedule.h"

#include <gtest/gtest.h>

#include "progress/utc_time.h"

namespace zentrivo {
namespace {

using namespace std::chrono;

const ProgressTime Day1 = *ParseUtcTime("2026-12-01T12:00:00Z");

TEST(ReviewSchedule, AMissStartsOverAndEachPassMovesABoxUpUntilTheLast) {
  std::optional<ReviewState> state;
  state = ReviewAfter(state, ReviewMove::Pass, Day1);
  EXPECT_FALSE(state) << "a verb never missed does not come into the review";
  state = ReviewAfter(state, ReviewMove::Miss, Day1);
  EXPECT_EQ(state, (ReviewState{1, Day1}));
  // Stay keeps the old time as well as the box, though three days have passed.
  state = ReviewAfter(state, ReviewMove::Stay, Day1 + days(3));
  EXPECT_EQ(state, (ReviewState{1, Day1})) << "nothing moves while a verb is still being asked";
  for (int box = 2; box <= LastReviewBox; ++box) {
    state = ReviewAfter(state, ReviewMove::Pass, Day1 + days(box));
    EXPECT_EQ(state, (ReviewState{box, Day1 + days(box)}));
  }
  EXPECT_EQ(ReviewAfter(ReviewState{3, Day1}, ReviewMove::Miss, Day1 + days(20)), (ReviewState{1, Day1 + days(20)}));
  EXPECT_FALSE(ReviewAfter(state, ReviewMove::Pass, Day1 + days(40))) << "after box 5 it leaves the review";
}

TEST(ReviewSchedule, BoxOneAtTheNextRunThenBoxNAfterNSquaredDays) {
  const ProgressTime runStart = Day1 + hours(1);
  EXPECT_TRUE(IsDueForReview({1, Day1}, runStart, runStart)) << "missed before this run started";
  // Box 1 goes by the start of the run, not by the time passed: even 30 days on, a run that began
  // before the miss does not bring the verb back.
  EXPECT_FALSE(IsDueForReview({1, runStart + seconds(1)}, runStart + days(30), runStart)) << "missed in this run";
  EXPECT_TRUE(IsDueForReview({1, runStart}, runStart, runStart)) << "a run started in the second of the miss";
  EXPECT_FALSE(ReviewDueTime({1, Day1}));
  for (int box = 2; box <= LastReviewBox; ++box) {
    const ProgressTime due = Day1 + days(box * box);
    EXPECT_EQ(ReviewDueTime({box, Day1}), due) << box;
    // From box 2 on the time passed decides. Box 3 is due 9 days after its last move and not a
    // second earlier, even in a run that started long before.
    EXPECT_FALSE(IsDueForReview({box, Day1}, due - seconds(1), Day1 - days(100))) << box;
    EXPECT_TRUE(IsDueForReview({box, Day1}, due, Day1 - days(100))) << box;
  }
  EXPECT_EQ(FormatUtcDay(*ReviewDueTime({2, Day1})), "2026-12-05");
  EXPECT_EQ(FormatUtcDay(*ReviewDueTime({5, Day1})), "2026-12-26");
}

}  // namespace
}  // namespace zentrivo
