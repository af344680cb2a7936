// zentrivo-verbs progress: a student's progress file, or a class of them,
// as a report to read or as CSV for a spreadsheet.

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "progress/progress_report.h"
#include "progress/sqlite/progress_location.h"
#include "progress/sqlite/sqlite_progress_store.h"
#include "progress/utc_time.h"
#include "verbs_commands.h"
#include "verbs_progress_options.h"
#include "verbs_tool.h"

namespace zentrivo {

namespace {

// Reads progress files into Student records and prints them as a report or as CSV.
// RunProgressCommand settles which files to read, loads each through a store opened for reading,
// and prints only after all have been tried. A file that cannot be read is reported on standard
// error and left out, while the others are still printed. The Print functions work on the loaded
// records alone and never go back to a store. With several files a class table comes first, then
// one report a student.
constexpr std::size_t MissedShown = 10;

struct Student {
  std::string name;  // the file's, without its folder and extension
  std::string path;
  std::vector<StoredAsking> askings;
  std::vector<StoredLookedAt> looked;
  std::vector<StoredReview> review;
};

// Without a '/' rfind gives npos, and npos + 1 wraps to 0, so the whole path is the name. Only the
// last extension goes: "class/anna.v2.db" gives "anna.v2". A name whose only dot comes first, such
// as ".db", is kept whole.
std::string NameOf(const std::string& path) {
  std::string name = path.substr(path.rfind('/') + 1);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

// Text longer than width is kept whole and pushes the rest of its row to the right. The width
// counts bytes, so a name with multi-byte characters gets fewer blanks than it needs to line up.
std::string Padded(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

std::string Right(const std::string& text, std::size_t width) {
  return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}

void PrintItems(const Student& student) {
  std::cout << "Practised\n  item  askings  right  last day    title\n";
  for (const ItemSummary& item : SummariseItems(student.askings, student.looked)) {
    // Items below 4 are those where verbs are only looked at: they have no right or wrong answers,
    // so "-" stands in the share column.
    const bool quiz = item.item >= 4;
    std::cout << "  " << Right(std::to_string(item.item), 4) << "  " << Right(std::to_string(item.askings), 7) << "  "
              << Right(quiz ? Percent(item.right, item.askings) : "-", 5) << "  " << FormatUtcDay(item.last) << "  "
              << item.title << (quiz ? "" : " (verbs looked at)") << "\n";
  }
}

void PrintTrend(const Student& student) {
  const auto trend = WeeklyTrend(student.askings);
  // Returning before the heading keeps an empty section out of the report; PrintMissed and
  // PrintReview do the same.
  if (trend.empty()) return;
  std::cout << "\nShare right by week\n  week of     askings  right\n";
  for (const WeekSummary& week : trend) {
    std::cout << "  " << FormatUtcDay(week.monday) << "  " << Right(std::to_string(week.askings), 7) << "  "
              << Right(Percent(week.right, week.askings), 5) << "\n";
  }
}

void PrintMissed(const Student& student) {
  const auto missed = MostMissed(student.askings, MissedShown);
  if (missed.empty()) return;
  std::cout << "\nMissed most\n";
  for (const MissedAsking& m : missed) {
    const Asking& a = m.asking;
    std::string what = a.verb + ", ";
    if (!a.pronoun.empty()) what += a.pronoun + ", ";
    what += a.asked;
    const std::string times = std::to_string(m.times) + (m.times == 1 ? " time" : " times");
    // The count column is 9 wide, enough for "999 times". With the two blanks on either side the
    // text starts at column 13, and the rule line below is indented to match.
    std::cout << "  " << Padded(times, 9) << "  " << what << ": \"" << m.commonAnswer << "\", not \"" << a.expected
              << "\"\n";
    std::string rule = a.pattern;
    // The "; " is added only between two texts that are both there, so a missing pattern leaves no
    // separator in front of the rule.
    if (!a.rule.empty()) rule += (rule.empty() ? "" : "; ") + a.rule;
    if (!rule.empty()) std::cout << "             " << rule << "\n";
  }
}

void PrintReview(const Student& student) {
  if (student.review.empty()) return;
  std::cout << "\nDue for review\n";
  for (const StoredReview& entry : student.review) {
    // An entry without a due time is shown as due at the next run.
    const auto due = ReviewDueTime(entry.state);
    std::cout << "  " << Padded(entry.verb, 15) << "  " << Padded(std::string(QuizKindName(entry.kind)), 14) << "  box "
              << entry.state.box << "  " << (due ? "on " + FormatUtcDay(*due) : std::string("at the next run")) << "\n";
  }
}

void PrintReport(const Student& student) {
  if (student.askings.empty() && student.looked.empty()) {
    std::cout << "Nothing is recorded in " << student.path << " yet.\n";
    return;
  }
  PrintItems(student);
  PrintTrend(student);
  PrintMissed(student);
  PrintReview(student);
}

// Prints one row a student in the order given. The due column counts every review entry of the
// student, whether or not its day has come.
void PrintClass(const std::vector<Student>& students) {
  std::cout << "Class of " << students.size() << " students\n  " << Padded("student", 15)
            << "  askings  right  last day    due\n";
  for (const Student& student : students) {
    std::size_t right = 0;
    ProgressTime last;
    for (const StoredAsking& row : student.askings) {
      right += row.asking.right ? 1 : 0;
      last = std::max(last, row.time);
    }
    std::cout << "  " << Padded(student.name, 15) << "  " << Right(std::to_string(student.askings.size()), 7) << "  "
              << Right(Percent(right, student.askings.size()), 5) << "  "
              << (student.askings.empty() ? std::string(10, ' ') : FormatUtcDay(last)) << "  "
              << Right(std::to_string(student.review.size()), 3) << "\n";
  }
}

}  // namespace

int RunProgressCommand(std::span<const std::string_view> arguments) {
  ProgressOptions options;
  if (!ReadProgressOptions(arguments, options)) return ExitBadUsage;
  if (options.files.empty()) {
    const ProgressLocation location = FindProgressLocation();
    // Having no location is not treated as a failure: the message goes to standard output and the
    // status is 0 unless writing it fails.
    if (location.kind != ProgressLocation::Kind::File) {
      std::cout << (location.kind == ProgressLocation::Kind::Off
                        ? "Recording is off (ZENTRIVO_PROGRESS=off): there is no progress file.\n"
                        : "There is no progress file: none of ZENTRIVO_PROGRESS, XDG_DATA_HOME and HOME is set.\n");
      return FinishOutput();
    }
    options.files.push_back(location.path);
  }

  int status = ExitOk;
  std::vector<Student> students;
  for (const std::string& path : options.files) {
    SqliteProgressStore::Reading reading;
    std::string error;
    auto store = SqliteProgressStore::OpenForReading(path, reading, error);
    // A missing file leaves the status alone, since a student may not have started yet. With --csv
    // nothing is said, which keeps the message out of the rows.
    if (reading == SqliteProgressStore::Reading::Missing) {
      if (!options.csv) std::cout << "No progress is recorded yet: there is no " << path << ".\n";
      continue;
    }
    Student student{NameOf(path), path, {}, {}, {}};
    // The order matters: store is tested before it is used, and the first failed read stops the
    // rest. The review list is read without options.since, so --since does not shorten it.
    if (!store || !store->ReadAskings(options.since, student.askings) ||
        !store->ReadLookedAt(options.since, student.looked) || !store->ReadReview(student.review)) {
      std::cerr << "zentrivo-verbs: " << (store ? store->LastError() : error) << "\n";
      // The failure is remembered while the loop goes on, so one bad file among three still gives
      // the other two students and an exit status of 1. The half-read student is dropped.
      status = ExitDataError;
      continue;
    }
    students.push_back(std::move(student));
  }
  // Counts the files asked for, not the students loaded. Two --db options of which one is missing
  // still give the class layout and the CSV student column, so the shape of the output depends
  // only on the command line.
  const bool several = options.files.size() > 1;
  if (options.csv) {
    std::cout << (several ? "student," : "") << CsvHeader << "\r\n";
    for (const Student& student : students) {
      // The name is passed under the same condition that put "student," in the header, which keeps
      // rows and header in step.
      for (const StoredAsking& row : student.askings) WriteCsvRow(std::cout, row, several ? &student.name : nullptr);
    }
    return FinishOutput(status);
  }
  if (several) PrintClass(students);
  for (const Student& student : students) {
    if (several) std::cout << "\n== " << student.name << " (" << student.path << ")\n";
    if (options.since) std::cout << "Since " << FormatUtcDay(*options.since) << "\n";
    PrintReport(student);
  }
  return FinishOutput(status);
}

}  // namespace zentrivo
