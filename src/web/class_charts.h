#pragma once

// The class's charts as inline SVG, in the tutor's colours, with their
// labels: nothing is fetched and no script draws them.

#include <cstddef>
#include <string>
#include <vector>

#include "progress/progress_report.h"
#include "progress/progress_store.h"

namespace zentrivo {

// Bars: the share right of each menu item with an asking, in menu order.
std::string ItemSharesChart(const std::vector<ItemSummary>& items);

struct DayShare {
  ProgressTime day;  // midnight UTC
  std::size_t askings = 0;
  std::size_t right = 0;
};
// Every day of the `days` that end with now's, oldest first, with or
// without askings.
std::vector<DayShare> DailyShares(const std::vector<StoredAsking>& askings, ProgressTime now, int days);

// A line through the days with askings, over every day's place.
std::string DailySharesChart(const std::vector<DayShare>& days);

}  // namespace zentrivo
