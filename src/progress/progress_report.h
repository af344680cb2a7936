#pragma once

// What a report works out from a student's rows, whatever store they came
// from: each menu item practised, the share right week by week, the
// answers missed most, what is due for review, and the rows as CSV.

#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "progress/progress_store.h"

namespace zentrivo {

struct ItemSummary {
  int item = 0;
  std::string title;
  std::size_t askings = 0;  // in items 1 to 3, the verbs looked at
  std::size_t right = 0;
  ProgressTime last;
};
// By menu item, in the menu's order.
std::vector<ItemSummary> SummariseItems(const std::vector<StoredAsking>& askings,
                                        const std::vector<StoredLookedAt>& looked);

struct WeekSummary {
  ProgressTime monday;
  std::size_t askings = 0;
  std::size_t right = 0;
};
// Every week with an asking, oldest first.
std::vector<WeekSummary> WeeklyTrend(const std::vector<StoredAsking>& askings);

// One form or phrase missed, however often, with its commonest wrong answer.
struct MissedAsking {
  Asking asking;  // the latest wrong asking of it
  std::size_t times = 0;
  std::string commonAnswer;
  std::size_t students = 0;  // how many students missed it; 1 in a student's own file
  // Every wrong answer given and how often, the commonest first.
  std::vector<std::pair<std::string, std::size_t>> answers;
};
// The most missed first, then the latest; at most limit.
std::vector<MissedAsking> MostMissed(const std::vector<StoredAsking>& askings, std::size_t limit);

// "41%" as a report shows a share; "-" of nothing.
std::string Percent(std::size_t part, std::size_t whole);

// RFC 4180: quoted when it holds a comma, a quote, CR or LF.
std::string CsvField(std::string_view text);
constexpr std::string_view CsvHeader = "time,item,verb,pronoun,asked,expected,answer,right,looked_up,pattern_shown";
// One CRLF-ended line an asking; student first when not null.
void WriteCsvRow(std::ostream& out, const StoredAsking& row, const std::string* student);

}  // namespace zentrivo
