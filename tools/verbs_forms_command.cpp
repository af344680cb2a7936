// zentrivo-verbs forms: the six P-forms of each verb read from standard input.

#include <cstdio>
#include <iostream>
#include <string>

#include "formats/list_location.h"
#include "lexicon/strong_verb_file.h"
#include "rules/pform_rules.h"
#include "rules/stress.h"
#include "verbs_commands.h"
#include "verbs_tool.h"

namespace zentrivo {

namespace {

// Blanks and a carriage return around a field are never part of a verb.
std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\r')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// "Y" or "N" in either case, as the stress panel accepts them.
bool ReadStressLetter(std::string_view field, bool& stressed) {
  if (field.size() != 1) return false;
  const char letter = field[0];
  if (letter == 'Y' || letter == 'y') {
    stressed = true;
    return true;
  }
  if (letter == 'N' || letter == 'n') {
    stressed = false;
    return true;
  }
  return false;
}

void AppendFormsLine(const Word& verb, const PForms& forms, std::string& out) {
  out.append(verb.view());
  for (const Word& form : forms) {
    out.push_back('\t');
    out.append(form.view());
  }
  out.push_back('\n');
}

void WriteOut(std::string& out) {
  std::fwrite(out.data(), 1, out.size(), stdout);
  out.clear();
}

}  // namespace

int RunFormsCommand(std::span<const std::string_view> arguments) {
  std::string strongList = FindListFile(StrongVerbFileName);
  OptionReader options(arguments);
  while (!options.Done()) {
    std::string_view value;
    if (options.Value("--sverbs", value)) {
      if (!options.Error().empty()) return BadUsage(options.Error());
      strongList = value;
      continue;
    }
    return BadUsage("forms: unexpected argument " + std::string(options.Current()));
  }

  if (!LoadStrongVerbListForTool(strongList)) return ExitDataError;
  InstallScriptedStressAnswer();

  const std::string input = ReadAllStandardInput();
  std::string out;
  constexpr std::size_t FlushAt = 1 << 20;
  out.reserve(FlushAt + 256);

  int status = ExitOk;
  PForms forms;
  PFormRules rules;
  std::size_t lineNumber = 0;
  std::size_t lineStart = 0;
  while (lineStart < input.size()) {
    std::size_t lineEnd = input.find('\n', lineStart);
    if (lineEnd == std::string::npos) lineEnd = input.size();
    const std::string_view line =
        TrimBlanks(std::string_view(input).substr(lineStart, lineEnd - lineStart));
    lineStart = lineEnd + 1;
    ++lineNumber;
    if (line.empty()) continue;

    Word verb;
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) {
      // A quiz-list entry: its marker is read and removed, nothing is asked.
      verb = line;
      FinalSyllableStressed = DecideMarkedFinalStress(verb);
    } else {
      // A verb as a student types it, with the answer to the stress question.
      bool stressed = false;
      if (!ReadStressLetter(TrimBlanks(line.substr(tab + 1)), stressed)) {
        std::cerr << "zentrivo-verbs: line " << lineNumber << ": expected Y or N after the tab\n";
        status = ExitDataError;
        continue;
      }
      verb = NormaliseWord(TrimBlanks(line.substr(0, tab)));
      SetScriptedStressAnswer(stressed);
      FinalSyllableStressed = DecideFinalStress(verb);
    }
    DerivePForms(verb, forms, rules);
    AppendFormsLine(verb, forms, out);
    if (out.size() >= FlushAt) WriteOut(out);
  }
  WriteOut(out);
  std::fflush(stdout);
  return status;
}

}  // namespace zentrivo
