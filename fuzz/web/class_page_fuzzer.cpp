// libFuzzer: any bytes as a sort query and as the store's rows behind the
// teacher's class page. The query gives an order that reads back from its
// own query; whatever the rows hold, the page's every tag is one of ours.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "web/class_page.h"

namespace {

using namespace zentrivo;

// The fields of a line, split at 0x1F.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  while (true) {
    const std::size_t end = line.find('\x1f');
    // Without a separator, end is npos and substr takes the whole rest, so an empty line still
    // gives one empty field.
    fields.push_back(line.substr(0, end));
    if (end == std::string_view::npos) return fields;
    line.remove_prefix(end + 1);
  }
}

// A line: student, verb, asked, expected, answer, rule, and a byte each for
// the item, right or not, the hours back and the review box.
void AddRow(std::string_view line, std::vector<StoredAsking>& askings, std::vector<StoredReview>& review,
            ProgressTime now) {
  const auto fields = Fields(line);
  // A field the line doesn't have reads as empty text, or as 0 through byte below, so a line of
  // any length makes a row.
  auto field = [&fields](std::size_t i) { return std::string(i < fields.size() ? fields[i] : std::string_view()); };
  auto byte = [&fields](std::size_t i) {
    return i < fields.size() && !fields[i].empty() ? static_cast<unsigned char>(fields[i][0]) : 0u;
  };
  StoredAsking row;
  row.student = field(0);
  row.asking.verb = field(1);
  row.asking.asked = field(2);
  row.asking.expected = field(3);
  row.asking.answer = field(4);
  row.asking.rule = field(5);
  row.asking.title = field(5);
  // The remainder is 0 to 20, which keeps the item within 4 to 24: byte 65 leaves 2 and gives item
  // 6.
  row.asking.item = 4 + static_cast<int>(byte(6) % 21);
  row.asking.right = (byte(7) & 1) != 0;
  // Steps of four hours reach back 1020 hours, about six weeks, at byte 255.
  row.time = now - std::chrono::hours(static_cast<int>(byte(8)) * 4);
  askings.push_back(row);
  // One byte decides the whole review row. A multiple of 6 adds none; otherwise the remainder is
  // the box, 1 to 5, and the bit worth 8 picks the kind: 9 gives box 3 of Phrases, 2 gives box 2
  // of PForms.
  if (byte(9) % 6 != 0) {
    review.push_back({row.student, (byte(9) & 8) ? QuizKind::Phrases : QuizKind::PForms, row.asking.verb,
                      {static_cast<int>(byte(9) % 6), row.time}});
  }
}

// The size must match the number of names: a larger one would leave empty entries, and a "<"
// followed by a space would then pass as ours.
constexpr std::array<std::string_view, 25> OurTags = {
    "!DOCTYPE", "html", "head", "meta", "title", "style", "body", "h1", "h2",      "h3",   "nav",    "a",      "section",
    "p",        "table", "thead", "tbody", "tr",  "th",    "td",   "svg", "rect", "line", "text", "g"};
constexpr std::array<std::string_view, 2> OurSvgTags = {"polyline", "circle"};

// Expects at to stand on a "<". The name runs to the next space or ">", so "</td>" gives "td";
// with neither before the page ends, the tag is refused.
bool OursAt(std::string_view page, std::size_t at) {
  std::string_view rest = page.substr(at + 1);
  if (rest.starts_with('/')) rest.remove_prefix(1);
  const std::size_t end = rest.find_first_of(" >");
  if (end == std::string_view::npos) return false;
  const std::string_view name = rest.substr(0, end);
  for (const std::string_view tag : OurTags) if (name == tag) return true;
  for (const std::string_view tag : OurSvgTags) if (name == tag) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\n');
  const ClassOrder order = ClassOrderFromTarget("/teacher?" + std::string(input.substr(0, split)));
  // Compares orders, not query texts, since many inputs may give the same order.
  if (ClassOrderFromTarget("/teacher" + ClassOrderQuery(order)) != order) __builtin_trap();

  // A fixed time, so the same input always makes the same page.
  const ProgressTime now = ProgressTime(std::chrono::sys_days(std::chrono::year(2026) / 12 / 24));
  std::vector<StoredAsking> askings;
  std::vector<StoredReview> review;
  if (split != std::string_view::npos) {
    std::string_view rows = input.substr(split + 1);
    // AddRow adds one asking per line, blank ones included, so this takes at most 64 lines.
    while (!rows.empty() && askings.size() < 64) {
      const std::size_t end = rows.find('\n');
      AddRow(rows.substr(0, end), askings, review, now);
      rows = end == std::string_view::npos ? std::string_view() : rows.substr(end + 1);
    }
  }
  const std::string page = ClassPage(askings, review, now, order);
  // Visits every "<" in the page, so one that reaches it raw from a row's text is checked like the
  // page's own.
  for (std::size_t at = page.find('<'); at != std::string::npos; at = page.find('<', at + 1)) {
    if (!OursAt(page, at)) __builtin_trap();
  }
  auto students = SummariseClass(askings, review, now);
  // Sorted before the count, so a student lost or doubled by the sort also shows in the total.
  SortClass(students, order);
  std::size_t counted = 0;
  for (const ClassStudent& student : students) {
    counted += student.askings;
    if (student.pforms.askings + student.phrases.askings != student.askings) __builtin_trap();
  }
  if (counted != askings.size()) __builtin_trap();
  return 0;
}
