#pragma once

// Times and days as the stores keep them and the report shows them: UTC,
// ISO 8601, "2026-12-24T09:15:02Z" and "2026-12-24".

#include <optional>
#include <string>
#include <string_view>

#include "progress/progress_records.h"

namespace zentrivo {

std::string FormatUtcTime(ProgressTime time);
std::string FormatUtcDay(ProgressTime time);
// Exactly the forms above, with a real date and time; nothing else.
std::optional<ProgressTime> ParseUtcTime(std::string_view text);
std::optional<ProgressTime> ParseUtcDay(std::string_view text);
// The Monday, at midnight, that starts the week of the time.
ProgressTime StartOfWeek(ProgressTime time);

}  // namespace zentrivo
