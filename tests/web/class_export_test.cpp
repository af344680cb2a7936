// What the teacher exports of the class's store: the CSV with the student
// first.

#include "web/class_export.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace zentrivo {
namespace {

// The minute counts from midnight UTC, so 1 prints as 00:01:00Z. The fields left unset here are
// the ones the CSV shows as an empty pronoun and as 0 for looked_up and pattern_shown.
StoredAsking AskingAt(std::string student, int minute, bool right, std::string answer = "stops") {
  StoredAsking row;
  row.student = std::move(student);
  row.time = ProgressTime(std::chrono::sys_days(std::chrono::year(2026) / 12 / 24)) + std::chrono::minutes(minute);
  row.asking.item = 4;
  row.asking.title = "P-form quiz";
  row.asking.verb = "stop";
  row.asking.asked = "P2";
  row.asking.expected = "stops";
  row.asking.answer = std::move(answer);
  row.asking.right = right;
  return row;
}

TEST(ClassExportTest, TheCsvPutsEachRowsStudentFirst) {
  const std::vector<StoredAsking> rows = {AskingAt("Ben", 1, true), AskingAt("Ana", 2, false, "stop,s")};
  // Ana's answer holds a comma, so it must come out in quotes to stay one column; Ben's stays
  // bare. Each line ends in a carriage return and a newline.
  EXPECT_EQ(ClassProgressCsv(rows),
            "student,time,item,verb,pronoun,asked,expected,answer,right,looked_up,pattern_shown\r\n"
            "Ben,2026-12-24T00:01:00Z,4,stop,,P2,stops,stops,1,0,0\r\n"
            "Ana,2026-12-24T00:02:00Z,4,stop,,P2,stops,\"stop,s\",0,0,0\r\n");
  // With no rows the header is still written.
  EXPECT_EQ(ClassProgressCsv({}), "student,time,item,verb,pronoun,asked,expected,answer,right,looked_up,pattern_shown\r\n");
}

}  // namespace
}  // namespace zentrivo
