// What the teacher reads of the class's store: the CSV with the student
// first, and the table of students.

#include "web/class_export.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace zentrivo {
namespace {

StoredAsking Row(std::string student, int minute, bool right, std::string answer = "stops") {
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
  const std::vector<StoredAsking> rows = {Row("Ben", 1, true), Row("Ana", 2, false, "stop,s")};
  EXPECT_EQ(ClassProgressCsv(rows),
            "student,time,item,verb,pronoun,asked,expected,answer,right,looked_up,pattern_shown\r\n"
            "Ben,2026-12-24T00:01:00Z,4,stop,,P2,stops,stops,1,0,0\r\n"
            "Ana,2026-12-24T00:02:00Z,4,stop,,P2,stops,\"stop,s\",0,0,0\r\n");
  EXPECT_EQ(ClassProgressCsv({}), "student,time,item,verb,pronoun,asked,expected,answer,right,looked_up,pattern_shown\r\n");
}

TEST(ClassExportTest, TheTableHasOneRowAStudentInNameOrder) {
  const std::vector<StoredAsking> rows = {Row("Ben", 5, true),  Row("Ana", 1, true),  Row("Ben", 3, false),
                                          Row("Ana", 9, false), Row("Ana", 2, true), Row("O'Neil <b>", 4, true)};
  const std::string page = ClassTablePage(rows);
  const auto ana = page.find("<tr><td>Ana</td><td class=\"n\">3</td><td class=\"n\">2</td><td class=\"n\">67%</td>"
                             "<td>2026-12-24T00:09:00Z</td></tr>");
  const auto ben = page.find("<tr><td>Ben</td><td class=\"n\">2</td><td class=\"n\">1</td><td class=\"n\">50%</td>"
                             "<td>2026-12-24T00:05:00Z</td></tr>");
  ASSERT_NE(ana, std::string::npos) << page;
  ASSERT_NE(ben, std::string::npos) << page;
  EXPECT_LT(ana, ben);
  EXPECT_NE(page.find("<td>O&#39;Neil &lt;b&gt;</td>"), std::string::npos) << page;
  EXPECT_EQ(page.find("<b>"), std::string::npos);
  EXPECT_EQ(page.find("src="), std::string::npos) << "the page loads nothing";
  EXPECT_NE(ClassTablePage({}).find("No asking is recorded yet."), std::string::npos);
}

}  // namespace
}  // namespace zentrivo
