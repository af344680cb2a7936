/*
 * Renders the teacher's page about the class as one HTML string: a sortable table of students, the
 * most missed forms, and two charts. Askings and review entries are first folded into one row per
 * student, which the table then sorts by the order asked for. That order travels in the page's own
 * links: it is written into each column head as a query, and read back from the request target by
 * the matching parser. One time, passed in, decides both what is due and where the daily chart
 * ends.
 */
#include "web/class_page.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "progress/utc_time.h"
#include "web/class_charts.h"
#include "web/html_text.h"
#include "web/student_name.h"

namespace zentrivo {

namespace {

struct ColumnHead {
  ClassColumn column;
  std::string_view key;
  std::string_view title;
};
// The one list behind the header cells, the links and the parsing of a link. WriteClassTable
// writes the cells of a row by hand in this same order, so a column added or moved here must be
// changed there too. The keys go into links unescaped and must stay plain words.
constexpr std::array<ColumnHead, 6> ColumnHeads = {{
    {ClassColumn::Student, "student", "Student"},
    {ClassColumn::Askings, "askings", "Askings"},
    {ClassColumn::PForms, "pforms", "P-form quiz right"},
    {ClassColumn::Phrases, "phrases", "Phrase quizzes right"},
    {ClassColumn::LastActive, "last", "Last active (UTC)"},
    {ClassColumn::Due, "due", "Due for review"},
}};

constexpr int ChartDays = 28;

// Whether a comes before b in the column's own direction; nullopt when
// they are equal in it.
std::optional<bool> Before(const ClassStudent& a, const ClassStudent& b, ClassColumn column) {
  // The larger value comes first, so counts, shares and times run from most to least unless
  // reversed.
  auto most = [](auto x, auto y) -> std::optional<bool> {
    if (x == y) return std::nullopt;
    return x > y;
  };
  // Shares compared as fractions, exactly: 2 of 3 is 4 of 6.
  auto mostShare = [&most](const KindShare& x, const KindShare& y) {
    // Cross-multiplied: 3 of 4 against 2 of 3 compares 9 with 8. A share without askings makes
    // both products 0 and so equals every other, which would break the sort; SortClass sets such
    // students apart before it gets here.
    return most(x.right * y.askings, y.right * x.askings);
  };
  switch (column) {
    case ClassColumn::Student:
      if (a.name == b.name) return std::nullopt;
      return StudentNameBefore(a.name, b.name);
    case ClassColumn::Askings:
      return most(a.askings, b.askings);
    case ClassColumn::PForms:
      return mostShare(a.pforms, b.pforms);
    case ClassColumn::Phrases:
      return mostShare(a.phrases, b.phrases);
    case ClassColumn::LastActive:
      return most(a.last, b.last);
    case ClassColumn::Due:
      return most(a.due.size(), b.due.size());
  }
  return std::nullopt;
}

// Tells a column that shows "-" for want of askings from one with a real value. A count of 0
// askings or no verbs due is a value and sorts as such.
bool HasValue(const ClassStudent& student, ClassColumn column) {
  if (column == ClassColumn::PForms) return student.pforms.askings > 0;
  if (column == ClassColumn::Phrases) return student.phrases.askings > 0;
  if (column == ClassColumn::LastActive) return student.askings > 0;
  return true;
}

std::string ShareCell(const KindShare& share) {
  if (share.askings == 0) return "-";
  return Percent(share.right, share.askings) + " of " + std::to_string(share.askings);
}

// Takes the students by value because it sorts them in place.
void WriteClassTable(std::ostringstream& out, std::vector<ClassStudent> students, ClassOrder order) {
  out << "<section id=\"class\"><h2>Class</h2>\n";
  if (students.empty()) {
    out << "<p>No asking is recorded yet.</p></section>\n";
    return;
  }
  SortClass(students, order);
  out << "<table><thead><tr>";
  for (const ColumnHead& head : ColumnHeads) {
    // The link on the column sorted by turns it round.
    const ClassOrder wanted{head.column, head.column == order.column && !order.reversed};
    const bool sorted = head.column == order.column;
    // Names naturally run upwards and the other columns downwards, and reversing flips either:
    // askings reversed is false != true, so ascending.
    const bool ascending = (head.column == ClassColumn::Student) != order.reversed;
    out << "<th";
    if (sorted) out << " aria-sort=\"" << (ascending ? "ascending" : "descending") << '"';
    out << "><a href=\"/teacher" << ClassOrderQuery(wanted) << "#class\">" << head.title;
    if (sorted) out << (ascending ? " \u25b2" : " \u25bc");
    out << "</a></th>";
  }
  out << "</tr></thead><tbody>\n";
  for (const ClassStudent& student : students) {
    std::string due;
    // Escaped verb by verb here, so the finished cell is written below as it is.
    for (const std::string& verb : student.due) due += (due.empty() ? "" : ", ") + EscapeHtml(verb);
    out << "<tr><td>" << EscapeHtml(student.name.empty() ? "(no name)" : student.name) << "</td><td class=\"n\">"
        << student.askings << "</td><td class=\"n\">" << ShareCell(student.pforms) << "</td><td class=\"n\">"
        << ShareCell(student.phrases) << "</td><td>"
        << (student.askings > 0 ? FormatUtcTime(student.last) : std::string("-")) << "</td><td>"
        << (due.empty() ? "-" : due) << "</td></tr>\n";
  }
  out << "</tbody></table></section>\n";
}

void WriteVerbs(std::ostringstream& out, const std::vector<StoredAsking>& askings) {
  out << "<section id=\"verbs\"><h2>Verbs</h2>\n";
  const auto missed = MostMissed(askings, ClassMissesShown);
  if (missed.empty()) {
    out << "<p>No form is missed yet.</p></section>\n";
    return;
  }
  out << "<table><thead><tr><th>Form</th><th>Students</th><th>Misses</th><th>Wrong answers</th>"
         "<th>Right answer</th><th>Rule</th></tr></thead><tbody>\n";
  for (const MissedAsking& m : missed) {
    const Asking& a = m.asking;
    // The form as one phrase: verb, pronoun and what was asked, the pronoun left out with its
    // comma when empty.
    std::string what = a.verb + ", ";
    if (!a.pronoun.empty()) what += a.pronoun + ", ";
    what += a.asked;
    std::string answers;
    for (const auto& [answer, times] : m.answers) {
      // The quotes are already entities and the answer is escaped here, so the cell below must not
      // escape the list again. An answer given more than once has its count after it.
      answers += (answers.empty() ? "" : ", ") + std::string("&quot;") + EscapeHtml(answer) + "&quot;";
      if (times > 1) answers += " (" + std::to_string(times) + ")";
    }
    std::string rule = a.pattern;
    if (!a.rule.empty()) rule += (rule.empty() ? "" : "; ") + a.rule;
    out << "<tr><td>" << EscapeHtml(what) << "</td><td class=\"n\">" << m.students << "</td><td class=\"n\">"
        << m.times << "</td><td>" << answers << "</td><td>" << EscapeHtml(a.expected) << "</td><td>"
        << EscapeHtml(rule) << "</td></tr>\n";
  }
  out << "</tbody></table></section>\n";
}

}  // namespace

// The first sort field decides and other fields are skipped: "/teacher?x=1&sort=-askings" gives
// Askings, reversed. No query, no sort field or an unknown key gives the default order, so a
// mistyped link still shows the page.
ClassOrder ClassOrderFromTarget(std::string_view target) {
  const std::size_t question = target.find('?');
  if (question == std::string_view::npos) return {};
  std::string_view query = target.substr(question + 1);
  while (!query.empty()) {
    const std::size_t amp = query.find('&');
    std::string_view field = query.substr(0, amp);
    // Without a further "&" the field was the last one, and the emptied query ends the loop.
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    if (!field.starts_with("sort=")) continue;
    field.remove_prefix(5);
    ClassOrder order;
    if (field.starts_with('-')) {
      order.reversed = true;
      field.remove_prefix(1);
    }
    for (const ColumnHead& head : ColumnHeads) {
      if (head.key == field) {
        order.column = head.column;
        return order;
      }
    }
    return {};
  }
  return {};
}

// The inverse of ClassOrderFromTarget. The default order needs no query, since the parser gives it
// for a target without one.
std::string ClassOrderQuery(ClassOrder order) {
  if (order == ClassOrder{}) return "";
  for (const ColumnHead& head : ColumnHeads) {
    if (head.column == order.column) return "?sort=" + std::string(order.reversed ? "-" : "") + std::string(head.key);
  }
  return "";
}

std::vector<ClassStudent> SummariseClass(const std::vector<StoredAsking>& askings,
                                         const std::vector<StoredReview>& review, ProgressTime now) {
  std::map<std::string, ClassStudent> students;
  // The map makes a student at first mention with an empty name, so the name is filled in on every
  // lookup.
  auto of = [&students](const std::string& name) -> ClassStudent& {
    ClassStudent& student = students[name];
    student.name = name;
    return student;
  };
  for (const StoredAsking& row : askings) {
    ClassStudent& student = of(row.student);
    ++student.askings;
    // Whatever is not the P-form quiz counts towards the phrase quizzes, so the two kinds together
    // always add up to the student's askings.
    KindShare& share = QuizKindOfItem(row.asking.item) == QuizKind::PForms ? student.pforms : student.phrases;
    ++share.askings;
    share.right += row.asking.right ? 1 : 0;
    // Taking the later time means the rows need not come in order of time.
    student.last = std::max(student.last, row.time);
  }
  // Sets list each verb once and in alphabetical order, however often it comes up in the review.
  std::map<std::string, std::set<std::string>> due;
  for (const StoredReview& entry : review) {
    // Looked up before the test for being due, so a student with review entries but no askings
    // still gets a row.
    ClassStudent& student = of(entry.student);
    // The teacher asks now: box 1 is due in any run from now on.
    if (!IsDueForReview(entry.state, now, now)) continue;
    // The kinds have separate entries, so a verb due in both is listed twice, once with the
    // suffix.
    due[student.name].insert(entry.verb + (entry.kind == QuizKind::Phrases ? " (phrases)" : ""));
  }
  std::vector<ClassStudent> rows;
  for (auto& [name, student] : students) {
    const auto found = due.find(name);
    if (found != due.end()) student.due.assign(found->second.begin(), found->second.end());
    // Moving the student out leaves the map's key alone, and the verbs due were already copied in
    // above.
    rows.push_back(std::move(student));
  }
  return rows;
}

void SortClass(std::vector<ClassStudent>& students, ClassOrder order) {
  std::stable_sort(students.begin(), students.end(), [order](const ClassStudent& a, const ClassStudent& b) {
    // Nothing to show sorts last, whichever way round.
    const bool aHas = HasValue(a, order.column), bHas = HasValue(b, order.column);
    if (aHas != bHas) return aHas;
    // Only unequal values are turned round by the reverse. Equal ones fall through to the names,
    // which run upwards either way: two students with 12 askings each keep the same order when the
    // column is reversed.
    if (const auto before = Before(a, b, order.column)) return *before != order.reversed;
    return StudentNameBefore(a.name, b.name);
  });
}

std::string ClassPage(const std::vector<StoredAsking>& askings, const std::vector<StoredReview>& review,
                      ProgressTime now, ClassOrder order) {
  std::ostringstream out;
  out << "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>ZENTRIVO: the class</title>"
         "<style>body{background:#0000aa;color:#ffff55;font:18px monospace;margin:2em}a{color:#fff}"
         "h2{color:#fff;margin-top:1.5em}table{border-collapse:collapse}"
         "th,td{border:1px solid #55ffff;padding:0.2em 0.8em;text-align:left;vertical-align:top}"
         "td.n{text-align:right;white-space:nowrap}th{color:#fff}th a{text-decoration:none}"
         "nav a{margin-right:1em}#verbs td:first-child{white-space:nowrap}svg{display:block;margin:0.5em 0 1.5em}"
         "</style></head><body>\n"
         "<h1>The class</h1>\n<nav><a href=\"#class\">Class</a><a href=\"#verbs\">Verbs</a>"
         "<a href=\"#charts\">Charts</a><a href=\"/teacher/progress.csv\">Every asking (CSV)</a></nav>\n";
  // The section ids written by these helpers are the targets of the links at the top of the page,
  // and "class" is also where the column heads lead, so a rename must be made in both places.
  WriteClassTable(out, SummariseClass(askings, review, now), order);
  WriteVerbs(out, askings);
  out << "<section id=\"charts\"><h2>Charts</h2>\n<h3>Share right per menu item</h3>\n"
      << ItemSharesChart(SummariseItems(askings, {})) << "\n<h3>Share right per day, the last " << ChartDays
      << " days (UTC)</h3>\n"
      << DailySharesChart(DailyShares(askings, now, ChartDays)) << "\n</section>\n"
      << "<p><a href=\"/teacher/progress.csv\">Every asking (CSV)</a></p>\n</body></html>\n";
  return out.str();
}

}  // namespace zentrivo
