// The teacher's page of the class on fixture rows: the order the table
// sorts in and the query that asks for it, each student's shares and due
// verbs, the missed forms grouped across students, text from the store
// escaped, and the charts of an empty class and a full one.

#include "web/class_page.h"

#include <gtest/gtest.h>

#include <chrono>
#include <regex.h>
#include <string>
#include <vector>

#include "progress/utc_time.h"
#include "web/class_charts.h"

namespace zentrivo {
namespace {

using std::chrono::days;
using std::chrono::hours;

// A fixed time at 15:00 UTC, so that the expected texts can be written out: an hour earlier is
// 14:00:00Z, and a few hours back is still the same day.
const ProgressTime Now = ProgressTime(std::chrono::sys_days(std::chrono::year(2026) / 12 / 24)) + hours(15);

// The answer counts only for a wrong row, since a right one gets the expected form. Item 4 takes
// the P-form title and any other number the phrase title, so callers choose the kind of quiz by
// the item alone.
StoredAsking Row(std::string student, int item, bool right, ProgressTime time = Now - hours(1),
                 std::string answer = "stopping") {
  StoredAsking row;
  row.student = std::move(student);
  row.time = time;
  row.asking.item = item;
  row.asking.title = item == 4 ? "P-form quiz" : "Verb phrase quiz: present and past simple active";
  row.asking.verb = "stop";
  row.asking.asked = "P3";
  row.asking.expected = "stopping";
  row.asking.answer = right ? "stopping" : std::move(answer);
  row.asking.right = right;
  row.asking.rule = "P3: double the \"p\" and add \"ing\": stopping";
  return row;
}

// The inner braces fill the review's state: the box the verb is in and when it was last asked,
// which together decide whether it is due.
StoredReview Review(std::string student, QuizKind kind, std::string verb, int box, ProgressTime lastAsked) {
  return {std::move(student), kind, std::move(verb), {box, lastAsked}};
}

// Ana: P-forms 2 of 3, phrases 1 of 2, the latest; Ben: P-forms 4 of 4, no
// phrase; Cy: one phrase missed, the earliest.
std::vector<StoredAsking> ClassRows() {
  // Cy's row comes first although his name sorts last, so a result in name order can't come from
  // the order of the rows. Ana's phrases are an hour older than her P-forms, so her last time has
  // to come from the latter.
  return {Row("Cy", 5, false, Now - days(3)), Row("Ana", 4, true), Row("Ana", 4, false), Row("Ana", 4, true),
          Row("Ana", 5, true, Now - hours(2)), Row("Ana", 5, false, Now - hours(2)), Row("Ben", 4, true, Now - days(1)),
          Row("Ben", 4, true, Now - days(1)), Row("Ben", 4, true, Now - days(1)), Row("Ben", 4, true, Now - days(1))};
}

// The verbs stand on both sides of their waits: sing was asked 10 days ago against a wait of 9,
// walk 3 days ago against 16. With go the wait ends exactly at Now, which must already count as
// due.
std::vector<StoredReview> ClassReview() {
  return {
      Review("Ana", QuizKind::PForms, "stop", 1, Now - hours(1)),      // box 1: due from now on
      Review("Ana", QuizKind::Phrases, "sing", 3, Now - days(10)),     // due after 9 days
      Review("Ben", QuizKind::PForms, "walk", 4, Now - days(3)),       // due only after 16 days
      Review("Ben", QuizKind::PForms, "go", 2, Now - days(4)),         // due exactly now
      Review("Cy", QuizKind::Phrases, "stop", 1, Now - days(3)),
  };
}

// Keeps the order of the students, so comparing the names checks a sort as well as who is in the
// list.
std::vector<std::string> Names(const std::vector<ClassStudent>& students) {
  std::vector<std::string> names;
  for (const ClassStudent& student : students) names.push_back(student.name);
  return names;
}

TEST(ClassPageTest, TheSortFieldOfTheQueryPicksTheOrderAndAnythingElseIsTheDefault) {
  // A leading minus turns the column's own order round, and the first sort field wins, so
  // sort=-due before sort=askings gives Due reversed. Only one minus is taken off and the rest
  // must match a column exactly, which is why the doubled minus, the capitals, the trailing space
  // and the key "sorted" all fall back to the default.
  const struct {
    const char* target;
    ClassOrder order;
  } cases[] = {
      {"/teacher", {}},
      {"/teacher?sort=student", {}},
      {"/teacher?sort=-student", {ClassColumn::Student, true}},
      {"/teacher?sort=askings", {ClassColumn::Askings, false}},
      {"/teacher?sort=-pforms", {ClassColumn::PForms, true}},
      {"/teacher?sort=phrases", {ClassColumn::Phrases, false}},
      {"/teacher?x=1&sort=last", {ClassColumn::LastActive, false}},
      {"/teacher?sort=-due&sort=askings", {ClassColumn::Due, true}},
      {"/teacher?sort=bogus", {}},
      {"/teacher?sort=", {}},
      {"/teacher?sort=-", {}},
      {"/teacher?sort=--askings", {}},
      {"/teacher?sort=ASKINGS", {}},
      {"/teacher?sort=askings%00", {}},
      {"/teacher?sort=askings ", {}},
      {"/teacher?sorted=askings", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(ClassOrderFromTarget(c.target), c.order) << c.target;
  // Each order's query reads back as it.
  for (const ClassColumn column : {ClassColumn::Student, ClassColumn::Askings, ClassColumn::PForms,
                                   ClassColumn::Phrases, ClassColumn::LastActive, ClassColumn::Due}) {
    // This guards the links in the table's head: a column added to one function and not to the
    // other would make its link sort by the default. The default's query is empty, so its target
    // is plain /teacher.
    for (const bool reversed : {false, true}) {
      const ClassOrder order{column, reversed};
      EXPECT_EQ(ClassOrderFromTarget("/teacher" + ClassOrderQuery(order)), order) << ClassOrderQuery(order);
    }
  }
  EXPECT_EQ(ClassOrderQuery({}), "");
}

TEST(ClassPageTest, EachStudentHasTheShareRightPerKindTheLastTimeAndTheVerbsDueNow) {
  // The students come back in name order, which the indexes below rely on; the ASSERT stops the
  // test before a missing student is read.
  const auto students = SummariseClass(ClassRows(), ClassReview(), Now);
  ASSERT_EQ(Names(students), (std::vector<std::string>{"Ana", "Ben", "Cy"}));
  const ClassStudent& ana = students[0];
  EXPECT_EQ(ana.askings, 5u);
  EXPECT_EQ(std::make_pair(ana.pforms.right, ana.pforms.askings), std::make_pair(std::size_t{2}, std::size_t{3}));
  EXPECT_EQ(std::make_pair(ana.phrases.right, ana.phrases.askings), std::make_pair(std::size_t{1}, std::size_t{2}));
  EXPECT_EQ(ana.last, Now - hours(1));
  // A phrase verb carries its kind in brackets and a P-form verb stands bare, so the same verb due
  // in both kinds can be told apart. The list doesn't keep the order of the reviews, where stop
  // comes before sing.
  EXPECT_EQ(ana.due, (std::vector<std::string>{"sing (phrases)", "stop"}));
  const ClassStudent& ben = students[1];
  EXPECT_EQ(ben.phrases.askings, 0u);
  EXPECT_EQ(ben.pforms.right, 4u);
  EXPECT_EQ(ben.due, (std::vector<std::string>{"go"})) << "walk is in box 4, not due for days yet";
  EXPECT_EQ(students[2].due, (std::vector<std::string>{"stop (phrases)"}));
  // A verb missed a moment ago is due at once for the teacher, as at the student's next run.
  const auto justMissed = SummariseClass({}, {Review("Di", QuizKind::PForms, "be", 1, Now)}, Now);
  // Di has a review and no asking at all, and must still get a line, with 0 askings.
  ASSERT_EQ(Names(justMissed), (std::vector<std::string>{"Di"}));
  EXPECT_EQ(justMissed[0].due, (std::vector<std::string>{"be"}));
  EXPECT_EQ(justMissed[0].askings, 0u);
}

// Names by letter, as a teacher reads them, not by their bytes, which put
// "ben" and every accented name after "Zoe"; and the same for the ties.
TEST(ClassPageTest, NamesSortByLetterWhateverTheirCaseOrAccents) {
  // The escaped bytes are a capital E with an acute accent in UTF-8, expected between ben and Zoe
  // as if it were a plain E. All four have one asking each, so in the order by askings the tie
  // rule alone places them.
  const std::vector<StoredAsking> rows = {Row("Zoe", 4, true), Row("\xc3\x89mile", 4, true), Row("ben", 4, true),
                                          Row("Ana", 4, true)};
  const auto summarised = SummariseClass(rows, {}, Now);
  for (const ClassOrder order : {ClassOrder{ClassColumn::Student, false}, ClassOrder{ClassColumn::Askings, false}}) {
    auto students = summarised;
    SortClass(students, order);
    EXPECT_EQ(Names(students), (std::vector<std::string>{"Ana", "ben", "\xc3\x89mile", "Zoe"})) << ClassOrderQuery(order);
  }
}

TEST(ClassPageTest, TheTableSortsByEveryColumnBothWaysWithTiesByNameAndNothingLast) {
  const auto summarised = SummariseClass(ClassRows(), ClassReview(), Now);
  // Not reversed means the most, the best or the latest first, except for names, which run from A.
  // Reversing flips the column's value but neither the order of ties nor the place of a student
  // without a share. Under Phrases, Cy's 0% of one asking is a real share and stays ahead of Ben,
  // who has none.
  const struct {
    ClassOrder order;
    std::vector<std::string> names;
  } cases[] = {
      {{ClassColumn::Student, false}, {"Ana", "Ben", "Cy"}},
      {{ClassColumn::Student, true}, {"Cy", "Ben", "Ana"}},
      {{ClassColumn::Askings, false}, {"Ana", "Ben", "Cy"}},
      {{ClassColumn::Askings, true}, {"Cy", "Ben", "Ana"}},
      // Cy asked no P-form: last whichever way round.
      {{ClassColumn::PForms, false}, {"Ben", "Ana", "Cy"}},
      {{ClassColumn::PForms, true}, {"Ana", "Ben", "Cy"}},
      {{ClassColumn::Phrases, false}, {"Ana", "Cy", "Ben"}},
      {{ClassColumn::Phrases, true}, {"Cy", "Ana", "Ben"}},
      {{ClassColumn::LastActive, false}, {"Ana", "Ben", "Cy"}},
      {{ClassColumn::LastActive, true}, {"Cy", "Ben", "Ana"}},
      // Ana has two due, Ben and Cy one each: the tie by name both ways.
      {{ClassColumn::Due, false}, {"Ana", "Ben", "Cy"}},
      {{ClassColumn::Due, true}, {"Ben", "Cy", "Ana"}},
  };
  for (const auto& c : cases) {
    // Each case sorts a fresh copy, so its result can't depend on the order the case before left
    // behind.
    auto students = summarised;
    SortClass(students, c.order);
    EXPECT_EQ(Names(students), c.names) << ClassOrderQuery(c.order);
  }
  // 2 of 3 is the same share as 4 of 6: a tie, by name both ways.
  std::vector<StoredAsking> even;
  // Eve gets 2 right of 3 and Al 4 of 6. Ranking by the number right would put Al after Eve when
  // reversed; ranking by share leaves them tied, and Al comes first both ways.
  for (const bool right : {true, true, false}) even.push_back(Row("Eve", 4, right));
  for (const bool right : {true, false, true, true, false, true}) even.push_back(Row("Al", 4, right));
  for (const bool reversed : {false, true}) {
    auto students = SummariseClass(even, {}, Now);
    SortClass(students, {ClassColumn::PForms, reversed});
    EXPECT_EQ(Names(students), (std::vector<std::string>{"Al", "Eve"})) << reversed;
  }
}

TEST(ClassPageTest, ThePageShowsTheTableInTheOrderAskedWithLinksThatSortAndTurnRound) {
  // The expected cells follow from the fixture: Ana's 2 of 3 rounds up to 67%, and her last
  // asking, an hour before Now, is 14:00. Ben has no phrase asking, so his cell is a dash and not
  // 0%.
  const std::string page = ClassPage(ClassRows(), ClassReview(), Now, {ClassColumn::Askings, false});
  const auto ana = page.find("<tr><td>Ana</td><td class=\"n\">5</td><td class=\"n\">67% of 3</td>"
                             "<td class=\"n\">50% of 2</td><td>2026-12-24T14:00:00Z</td><td>sing (phrases), stop</td></tr>");
  const auto ben = page.find("<tr><td>Ben</td><td class=\"n\">4</td><td class=\"n\">100% of 4</td>"
                             "<td class=\"n\">-</td><td>2026-12-23T15:00:00Z</td><td>go</td></tr>");
  const auto cy = page.find("<tr><td>Cy</td><td class=\"n\">1</td><td class=\"n\">-</td>");
  // These must come before the comparisons: a row that isn't found gives npos, the largest value
  // of its type, so a missing Cy would still pass as standing after Ben.
  ASSERT_NE(ana, std::string::npos) << page;
  ASSERT_NE(ben, std::string::npos) << page;
  ASSERT_NE(cy, std::string::npos) << page;
  EXPECT_LT(ana, ben);
  EXPECT_LT(ben, cy);
  // The column sorted by turns round; the others sort their own way.
  EXPECT_NE(page.find("<th aria-sort=\"descending\"><a href=\"/teacher?sort=-askings#class\">Askings"), std::string::npos);
  // Student is the default order, so its link has no query. The fragment is the id of the class
  // section, which brings the browser back to the table after a sort.
  EXPECT_NE(page.find("<th><a href=\"/teacher#class\">Student</a></th>"), std::string::npos);
  EXPECT_NE(page.find("<th><a href=\"/teacher?sort=last#class\">"), std::string::npos);
  EXPECT_NE(page.find("href=\"/teacher/progress.csv\""), std::string::npos);
  EXPECT_EQ(page.find("<script"), std::string::npos);
  EXPECT_EQ(page.find(" src="), std::string::npos) << "the page loads nothing";
}

TEST(ClassPageTest, TheVerbsListGroupsAFormMissedAcrossStudentsWithItsWrongAnswersAndRule) {
  // Three misses of one form by two students, with a right answer to the same form that must not
  // count. Two of the misses share the wrong answer "stoping", so students, misses and distinct
  // answers are told apart by their numbers.
  std::vector<StoredAsking> rows = {
      Row("Ana", 4, false, Now - hours(5), "stoping"), Row("Ben", 4, false, Now - hours(4), "stoping"),
      Row("Ana", 4, false, Now - hours(3), "stopp"),   Row("Ben", 4, true, Now - hours(2)),
  };
  StoredAsking walk = Row("Cy", 4, false, Now - hours(1), "walkt");
  walk.asking.verb = "walk";
  walk.asking.asked = "P4";
  walk.asking.expected = "walked";
  walk.asking.rule = "P4: Normal default, add \"ed\": walked";
  rows.push_back(walk);

  // Misses are grouped by the form asked, so the five rows give two groups. walk is the most
  // recent miss but has only one, and comes second.
  const auto missed = MostMissed(rows, ClassMissesShown);
  ASSERT_EQ(missed.size(), 2u);
  EXPECT_EQ(missed[0].asking.verb, "stop");
  EXPECT_EQ(missed[0].times, 3u);
  EXPECT_EQ(missed[0].students, 2u) << "Ana's two misses are one student";
  // The wrong answers are ordered by how often they were given, the commonest first.
  EXPECT_EQ(missed[0].answers, (std::vector<std::pair<std::string, std::size_t>>{{"stoping", 2}, {"stopp", 1}}));
  EXPECT_EQ(missed[1].students, 1u);

  const std::string page = ClassPage(rows, {}, Now, {});
  // The first number is the students and the second the misses. An answer shows its count only
  // when given more than once, so "stoping" has (2) after it while "stopp" has nothing.
  const auto stop = page.find(
      "<tr><td>stop, P3</td><td class=\"n\">2</td><td class=\"n\">3</td><td>&quot;stoping&quot; (2), "
      "&quot;stopp&quot;</td><td>stopping</td><td>P3: double the &quot;p&quot; and add &quot;ing&quot;: "
      "stopping</td></tr>");
  const auto walked = page.find("<tr><td>walk, P4</td><td class=\"n\">1</td><td class=\"n\">1</td>"
                                "<td>&quot;walkt&quot;</td><td>walked</td>");
  ASSERT_NE(stop, std::string::npos) << page;
  ASSERT_NE(walked, std::string::npos) << page;
  EXPECT_LT(stop, walked) << "the most missed first";
  EXPECT_NE(ClassPage(ClassRows(), {}, Now, {}).find("<td>stop, P3</td>"), std::string::npos);
  // A class with askings but no wrong one gets the same sentence as an empty class.
  EXPECT_NE(ClassPage({Row("Ana", 4, true)}, {}, Now, {}).find("No form is missed yet."), std::string::npos);
}

TEST(ClassPageTest, TextFromTheStoreIsEscapedInTheTablesAndTheCharts) {
  // Markup goes into each text the page takes from the store here: the name, the answer, the title
  // and the verb of the asking, and the verb of the review. A new field shown on the page needs
  // its own markup here to be covered.
  const std::string hostile = "<script>alert('x')</script>";
  StoredAsking row = Row(hostile, 4, false, Now - hours(1), "\"><img src=x onerror=alert(1)>");
  row.asking.title = "<b onmouseover=alert(2)>";
  row.asking.verb = "st&op";
  const std::string page = ClassPage({row}, {Review(hostile, QuizKind::PForms, "<i>st</i>", 1, Now)}, Now, {});
  // These pieces must not occur in the page's own markup either, or the check would fail for a
  // harmless reason. The space in "<b " keeps it from matching the body tag.
  for (const char* raw : {"<script", "<img", "<b ", "<i>", "'x'", "st&op"}) {
    EXPECT_EQ(page.find(raw), std::string::npos) << raw << " in\n" << page;
  }
  EXPECT_NE(page.find("<td>&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;</td>"), std::string::npos) << page;
  // The doubled quote at the start is right: the first is the mark the page puts round an answer,
  // the second the answer's own first character.
  EXPECT_NE(page.find("&quot;&quot;&gt;&lt;img src=x onerror=alert(1)&gt;&quot;"), std::string::npos) << page;
  EXPECT_NE(page.find("<td>&lt;i&gt;st&lt;/i&gt;</td>"), std::string::npos) << page;
  // The chart builds its own text from the item's title, so its escaping is checked apart from
  // that of the tables.
  EXPECT_NE(page.find("<title>&lt;b onmouseover=alert(2)&gt;: 0 right of 1</title>"), std::string::npos) << page;
  EXPECT_NE(page.find("<td>st&amp;op, P3</td>"), std::string::npos) << page;
}

// The numbers of every match of pattern's first group (a POSIX extended
// expression: the C library's matcher compiles in no time, <regex> did not).
std::vector<std::string> All(const std::string& text, const std::string& pattern) {
  // The pattern must have a group that takes part in every match, since its offsets are used
  // unchecked. Matches come back in the order of the text, which lets the tests compare whole
  // lists.
  std::vector<std::string> found;
  regex_t re;
  if (regcomp(&re, pattern.c_str(), REG_EXTENDED) != 0) {
    ADD_FAILURE() << "a bad pattern: " << pattern;
    return found;
  }
  regmatch_t match[2];
  // The offsets count from at, not from the start of the text, so at moves on by the end of the
  // match. After the first round it points into the middle, and REG_NOTBOL keeps a ^ from matching
  // there.
  for (const char* at = text.c_str(); regexec(&re, at, 2, match, at == text.c_str() ? 0 : REG_NOTBOL) == 0;
       at += match[0].rm_eo > 0 ? match[0].rm_eo : 1) {
    found.emplace_back(at + match[1].rm_so, at + match[1].rm_eo);
  }
  regfree(&re);
  return found;
}

TEST(ClassPageTest, TheChartsOfAnEmptyClassSayThereIsNothingYet) {
  const std::string page = ClassPage({}, {}, Now, {});
  EXPECT_NE(page.find("<section id=\"class\"><h2>Class</h2>\n<p>No asking is recorded yet.</p>"), std::string::npos);
  EXPECT_NE(page.find("No form is missed yet."), std::string::npos);
  // Both charts are built here on their own and then looked for in the page word for word, so the
  // page has to use the same 28 days and the same Now.
  const std::string bars = ItemSharesChart({});
  const std::string line = DailySharesChart(DailyShares({}, Now, 28));
  for (const std::string& svg : {bars, line}) {
    EXPECT_TRUE(svg.starts_with("<svg xmlns=\"http://www.w3.org/2000/svg\"") && svg.ends_with("</svg>")) << svg;
    EXPECT_NE(page.find(svg), std::string::npos) << "the page holds the chart";
    EXPECT_EQ(svg.find("<polyline"), std::string::npos);
  }
  EXPECT_NE(bars.find(">No asking is recorded yet.</text>"), std::string::npos) << bars;
  EXPECT_NE(line.find(">No asking in the last 28 days.</text>"), std::string::npos) << line;
  // Rows older than the days shown leave the line empty too.
  EXPECT_EQ(DailySharesChart(DailyShares({Row("Ana", 4, true, Now - days(28))}, Now, 28)), line);
}

TEST(ClassPageTest, TheChartsOfAFullClassDrawEachShareToScaleWithItsLabel) {
  // The three added rows all count for the bars, which cover every asking whatever its day, while
  // the line chart takes only the first of them. That makes 13 rows for the bars and 11 for the
  // line.
  std::vector<StoredAsking> rows = ClassRows();
  rows.push_back(Row("Ana", 4, true, Now - days(27)));  // the first day shown
  rows.push_back(Row("Ana", 4, true, Now - days(28)));  // a day too early
  rows.push_back(Row("Ana", 4, false, Now + days(2)));  // a clock set back: after today

  const std::string bars = ItemSharesChart(SummariseItems(rows, {}));
  // Item 4: 8 right of 10 over 250 pixels; item 5: 1 of 3.
  EXPECT_EQ(All(bars, "<rect x=\"420\" y=\"[0-9]+\" width=\"([0-9]+)\""), (std::vector<std::string>{"200", "83"})) << bars;
  // The label gives the share and the number of askings it rests on: 1 of 3 reads 33%, cut from
  // the same 33.3% that gives the bar 83 of its 250 pixels.
  EXPECT_EQ(All(bars, "fill=\"#ffffff\">([0-9]+% of [0-9]+)</text>"), (std::vector<std::string>{"80% of 10", "33% of 3"}));
  EXPECT_NE(bars.find(">4 P-form quiz</text>"), std::string::npos) << bars;
  EXPECT_NE(bars.find(">5 Verb phrase quiz: present and past simple...</text>"), std::string::npos) << bars;
  // A long title from elsewhere is cut before a character, not inside one.
  const std::string accented = ItemSharesChart({{6, std::string(40, 'a') + "\xc3\xa9t\xc3\xa9 and more", 1, 1, Now}});
  // A title keeps at most 41 bytes before the dots. Here byte 41 is the first half of a two-byte
  // letter, so the cut goes back to 40; keeping it would leave invalid UTF-8 in the SVG.
  EXPECT_NE(accented.find(">6 " + std::string(40, 'a') + "...</text>"), std::string::npos) << accented;

  // There is one entry for each day, also for days without askings, and today is one of the 28, so
  // the first is 27 days back.
  const auto shares = DailyShares(rows, Now, 28);
  ASSERT_EQ(shares.size(), 28u);
  EXPECT_EQ(FormatUtcDay(shares.front().day), "2026-11-27");
  EXPECT_EQ(FormatUtcDay(shares.back().day), "2026-12-24");
  std::size_t counted = 0;
  for (const DayShare& day : shares) counted += day.askings;
  EXPECT_EQ(counted, 11u) << "the row before the first day and the one after today are left out";

  // Neighbouring days are 670 / 27, about 24.8 pixels apart: 3 days ago is step 24, so x is 60 +
  // 595.6, rounded to 656. Height is 220 less 200 times the share, so 60% lands at 100. Days
  // without askings get no point, and the line runs straight across them.
  const std::string line = DailySharesChart(shares);
  // Days with askings: 27 days ago (100%), 3 days ago (0%), yesterday
  // (100%) and today (3 right of 5, 60%), from x 60 to 730 and y 220 to 20.
  EXPECT_EQ(All(line, "<polyline points=\"([^\"]*)\""), (std::vector<std::string>{"60,20 656,220 705,20 730,100"}));
  // Only days with askings have a title, so an empty day isn't mistaken for one at 0%.
  EXPECT_EQ(All(line, "<title>([^<]*)</title>"),
            (std::vector<std::string>{"2026-11-27: 100% of 1", "2026-12-21: 0% of 1", "2026-12-23: 100% of 4",
                                      "2026-12-24: 60% of 5"}));
  // The dates are labelled every seven days back from today. The next would be 11-26, a day before
  // the first one shown, so there are four.
  EXPECT_EQ(All(line, "fill=\"#ffff55\" text-anchor=\"middle\">([0-9-]+)</text>"),
            (std::vector<std::string>{"12-24", "12-17", "12-10", "12-03"}));
  // The percentages are the labels anchored at their end, which sets them apart from the dates,
  // anchored in the middle. They are drawn from the bottom up.
  EXPECT_EQ(All(line, "text-anchor=\"end\">([0-9]+%)</text>"),
            (std::vector<std::string>{"0%", "25%", "50%", "75%", "100%"}));
}

}  // namespace
}  // namespace zentrivo
