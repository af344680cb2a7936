/*
 * Converts between time points and fixed-width UTC text, and finds the start of a week. Parsing
 * checks the length and separators, reads digits at fixed positions, then checks the ranges, and
 * gives nullopt on a mismatch. Formatting and StartOfWeek round down to a whole day, so times
 * before 1970 also fall on the right day.
 */
#include "progress/utc_time.h"

#include <cstdio>

namespace zentrivo {

namespace {

using namespace std::chrono;

// The digits of text from `at`, count of them, as a number; -1 if any is no digit.
int Digits(std::string_view text, std::size_t at, std::size_t count) {
  // There is no bounds check here: callers have compared the text's length first.
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

std::optional<sys_days> ParseDate(std::string_view text) {
  // Longer text passes, since ParseUtcTime hands over its whole string; the exact length is the
  // callers' check.
  if (text.size() < 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  const int y = Digits(text, 0, 4);
  const int m = Digits(text, 5, 2);
  const int d = Digits(text, 8, 2);
  if (y < 0 || m < 0 || d < 0) return std::nullopt;
  const year_month_day date{year{y}, month{static_cast<unsigned>(m)}, day{static_cast<unsigned>(d)}};
  // Refuses days that do not exist, such as 2026-02-30.
  if (!date.ok()) return std::nullopt;
  return sys_days{date};
}

}  // namespace

std::string FormatUtcDay(ProgressTime time) {
  const year_month_day date{floor<days>(time)};
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
  return text;
}

std::string FormatUtcTime(ProgressTime time) {
  const sys_days day = floor<days>(time);
  const hh_mm_ss clock{time - day};
  char text[16];
  std::snprintf(text, sizeof text, "T%02d:%02d:%02dZ", static_cast<int>(clock.hours().count()),
                static_cast<int>(clock.minutes().count()), static_cast<int>(clock.seconds().count()));
  return FormatUtcDay(time) + text;
}

std::optional<ProgressTime> ParseUtcDay(std::string_view text) {
  if (text.size() != 10) return std::nullopt;
  const auto date = ParseDate(text);
  if (!date) return std::nullopt;
  return ProgressTime{*date};
}

std::optional<ProgressTime> ParseUtcTime(std::string_view text) {
  if (text.size() != 20 || text[10] != 'T' || text[13] != ':' || text[16] != ':' || text[19] != 'Z') {
    return std::nullopt;
  }
  const auto date = ParseDate(text);
  const int h = Digits(text, 11, 2);
  const int m = Digits(text, 14, 2);
  const int s = Digits(text, 17, 2);
  // Hour 24 and a leap second's 60 are refused too.
  if (!date || h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59) return std::nullopt;
  return ProgressTime{*date} + hours{h} + minutes{m} + seconds{s};
}

ProgressTime StartOfWeek(ProgressTime time) {
  const sys_days day = floor<days>(time);
  // c_encoding counts from Sunday as 0, so adding 6 makes Monday 0 and Sunday 6. For 2026-12-24, a
  // Thursday, (4 + 6) % 7 is 3, which leads back to 2026-12-21.
  const unsigned sinceMonday = (weekday{day}.c_encoding() + 6) % 7;
  return ProgressTime{day - days{sinceMonday}};
}

}  // namespace zentrivo
