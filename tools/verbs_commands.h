#pragma once

// The zentrivo-verbs subcommands. Each takes the arguments after its name
// and returns the exit status.

#include <span>
#include <string_view>

namespace zentrivo {

int RunFormsCommand(std::span<const std::string_view> arguments);
int RunPhraseCommand(std::span<const std::string_view> arguments);
int RunTensesCommand(std::span<const std::string_view> arguments);
int RunChartCommand(std::span<const std::string_view> arguments);
// zentrivo-verbs check SVERBS.TXT AVERBS.TXT
int RunCheckCommand(std::span<const std::string_view> arguments);
// zentrivo-verbs progress [--db FILE]... [--since YYYY-MM-DD] [--csv]
int RunProgressCommand(std::span<const std::string_view> arguments);

}  // namespace zentrivo
