/*
 * Pins the text forms of UTC times and days, the input their parsers refuse, and the Monday from
 * which a week is counted.
 */
#include "progress/utc_time.h"

#include <gtest/gtest.h>

namespace zentrivo {
namespace {

using namespace std::chrono;

TEST(UtcTime, FormatsAndParsesBackExactly) {
  // Hour 9 and second 2 have one digit each, so the expected 09 and 02 also prove the zero
  // padding.
  const ProgressTime time = sys_days{2026y / December / 24} + 9h + 15min + 2s;
  EXPECT_EQ(FormatUtcTime(time), "2026-12-24T09:15:02Z");
  EXPECT_EQ(FormatUtcDay(time), "2026-12-24");
  EXPECT_EQ(ParseUtcTime("2026-12-24T09:15:02Z"), time);
  EXPECT_EQ(ParseUtcDay("2026-12-24"), ProgressTime{sys_days{2026y / December / 24}});
  EXPECT_EQ(FormatUtcTime(ProgressTime{sys_days{1999y / January / 1}}), "1999-01-01T00:00:00Z");
  EXPECT_EQ(ParseUtcTime("2028-02-29T23:59:59Z"), sys_days{2028y / February / 29} + 23h + 59min + 59s);
}

TEST(UtcTime, RefusesAnythingButItsOwnForms) {
  for (const char* text : {"", "2026-12-24", "2026-12-24T09:15:02", "2026-12-24 09:15:02Z", "2026-12-24T09:15:02+00:00",
                           "2026-13-01T00:00:00Z", "2026-02-30T00:00:00Z", "2026-12-24T24:00:00Z",
                           "2026-12-24T09:60:00Z", "2026-12-24T09:15:60Z", "2026-1a-24T09:15:02Z", "x026-12-24T09:15:02Z",
                           "2026-12-24T09:15:02Zx"}) {
    EXPECT_FALSE(ParseUtcTime(text)) << text;
  }
  // The last text has the right length but a sign in place of a digit; 2027-02-29 has the right
  // shape but 2027 is no leap year.
  for (const char* text : {"", "2026-12-2", "2026-12-240", "2026/12/24", "2027-02-29", "2026-00-10", "-026-12-24"}) {
    EXPECT_FALSE(ParseUtcDay(text)) << text;
  }
}

// Thursday the 24th goes back three days to the 21st; Friday 1 January 2027 goes back four, into
// the old year.
TEST(UtcTime, AWeekStartsOnMonday) {
  struct Case {
    const char* time;
    const char* monday;
  };
  const Case cases[] = {
      {"2026-12-21T00:00:00Z", "2026-12-21"},  // a Monday
      {"2026-12-24T09:15:02Z", "2026-12-21"},
      {"2026-12-27T23:59:59Z", "2026-12-21"},  // the Sunday after
      {"2026-12-28T00:00:00Z", "2026-12-28"},
      {"2027-01-01T12:00:00Z", "2026-12-28"},  // across the year
  };
  for (const Case& c : cases) {
    // The parsed time is dereferenced unchecked, so a time added to the table must be one
    // ParseUtcTime accepts.
    EXPECT_EQ(FormatUtcTime(StartOfWeek(*ParseUtcTime(c.time))), std::string(c.monday) + "T00:00:00Z") << c.time;
  }
}

}  // namespace
}  // namespace zentrivo
