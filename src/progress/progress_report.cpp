/*
 * Turns stored rows into the figures and CSV lines of a report. SummariseItems, WeeklyTrend and
 * MostMissed each gather rows in an ordered map and copy the groups out, in key order or sorted
 * afterwards. Nothing is kept between calls. MostMissed takes the last row it sees as the latest,
 * so it needs the askings in the order they were written.
 */
#include "progress/progress_report.h"

#include <algorithm>
#include <map>
#include <ostream>
#include <set>
#include <tuple>

#include "progress/utc_time.h"

namespace zentrivo {

// Both kinds of row go through one counter. Looked-at rows have no answer to judge and pass false,
// so their items show a right count of 0.
std::vector<ItemSummary> SummariseItems(const std::vector<StoredAsking>& askings,
                                        const std::vector<StoredLookedAt>& looked) {
  std::map<int, ItemSummary> items;
  auto count = [&items](int item, const std::string& title, ProgressTime time, bool right) {
    ItemSummary& summary = items[item];
    summary.item = item;
    if (summary.title.empty()) summary.title = title;
    ++summary.askings;
    summary.right += right ? 1 : 0;
    summary.last = std::max(summary.last, time);
  };
  for (const StoredLookedAt& row : looked) count(row.lookedAt.item, std::string(SectionTitle(row.lookedAt.item)), row.time, false);
  for (const StoredAsking& row : askings) count(row.asking.item, row.asking.title, row.time, row.asking.right);
  std::vector<ItemSummary> summaries;
  for (auto& [item, summary] : items) summaries.push_back(std::move(summary));
  return summaries;
}

// The week's start is the map key, which both groups the rows and puts the weeks in order.
std::vector<WeekSummary> WeeklyTrend(const std::vector<StoredAsking>& askings) {
  std::map<ProgressTime, WeekSummary> weeks;
  for (const StoredAsking& row : askings) {
    const ProgressTime monday = StartOfWeek(row.time);
    WeekSummary& week = weeks[monday];
    week.monday = monday;
    ++week.askings;
    week.right += row.asking.right ? 1 : 0;
  }
  std::vector<WeekSummary> trend;
  for (const auto& [monday, week] : weeks) trend.push_back(week);
  return trend;
}

std::vector<MissedAsking> MostMissed(const std::vector<StoredAsking>& askings, std::size_t limit) {
  struct Tally {
    MissedAsking missed;
    ProgressTime last;
    std::map<std::string, std::size_t> answers;
    std::set<std::string> students;
  };
  // The key is what was asked, not what was answered: the same verb with another pronoun is a
  // separate entry, while different wrong answers to one question fall together.
  std::map<std::tuple<int, std::string, std::string, std::string, std::string>, Tally> tallies;
  for (const StoredAsking& row : askings) {
    const Asking& a = row.asking;
    if (a.right) continue;
    Tally& tally = tallies[{a.item, a.verb, a.pronoun, a.asked, a.expected}];
    // Overwritten by each wrong row, so the last one remains.
    tally.missed.asking = a;
    ++tally.missed.times;
    tally.last = row.time;
    ++tally.answers[a.answer];
    tally.students.insert(row.student);
  }
  std::vector<Tally*> order;
  for (auto& [key, tally] : tallies) {
    // The commonest wrong answer; of equals, the one given last.
    std::size_t most = 0;
    for (const auto& [answer, times] : tally.answers) most = std::max(most, times);
    // Starts from the latest answer and gives it up only for a more frequent one. With answers a,
    // a, b the counts are 2 and 1, so a replaces b; with a, b both are 1 and b stays.
    tally.missed.commonAnswer = tally.missed.asking.answer;
    if (tally.answers[tally.missed.commonAnswer] < most) {
      for (const auto& [answer, times] : tally.answers) {
        if (times == most) {
          tally.missed.commonAnswer = answer;
          break;
        }
      }
    }
    tally.missed.students = tally.students.size();
    tally.missed.answers.assign(tally.answers.begin(), tally.answers.end());
    // Stable, so answers given equally often keep the map's alphabetical order.
    std::stable_sort(tally.missed.answers.begin(), tally.missed.answers.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    // The pointer stays valid because map nodes do not move and tallies gets no new keys from here
    // on.
    order.push_back(&tally);
  }
  std::stable_sort(order.begin(), order.end(), [](const Tally* a, const Tally* b) {
    // The swapped sides make the order descending: 3 misses come before 2, and of equal counts the
    // later one comes first.
    return std::tie(b->missed.times, b->last) < std::tie(a->missed.times, a->last);
  });
  std::vector<MissedAsking> missed;
  for (const Tally* tally : order) {
    if (missed.size() == limit) break;
    missed.push_back(tally->missed);
  }
  return missed;
}

std::string Percent(std::size_t part, std::size_t whole) {
  if (whole == 0) return "-";
  // Adding half of whole rounds to the nearest percent in integers: 2 of 3 is (200 + 1) / 3 = 67,
  // where plain division would give 66.
  return std::to_string((part * 100 + whole / 2) / whole) + "%";
}

std::string CsvField(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (const char c : text) {
    // A quote inside the field is doubled, so a"b becomes "a""b".
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

// The columns must stay in the order of CsvHeader. That header names no student column, so a
// caller passing a student has to put one in front.
void WriteCsvRow(std::ostream& out, const StoredAsking& row, const std::string* student) {
  const Asking& a = row.asking;
  if (student != nullptr) out << CsvField(*student) << ',';
  out << FormatUtcTime(row.time) << ',' << a.item << ',' << CsvField(a.verb) << ',' << CsvField(a.pronoun) << ','
      << CsvField(a.asked) << ',' << CsvField(a.expected) << ',' << CsvField(a.answer) << ',' << (a.right ? 1 : 0)
      << ',' << (a.lookedUp ? 1 : 0) << ',' << (a.patternShown ? 1 : 0) << "\r\n";
}

}  // namespace zentrivo
