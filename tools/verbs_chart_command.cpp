// zentrivo-verbs chart: the conjugation chart of a verb as plain text, every
// cell on a line of its own beside its aspect, tense and person.

#include <iostream>
#include <optional>
#include <string>

#include "formats/list_location.h"
#include "lexicon/strong_verb_file.h"
#include "phrase/section_texts.h"
#include "phrase/vocabulary.h"
#include "rules/pform_rules.h"
#include "rules/stress.h"
#include "verb_lists/problem_text.h"
#include "verbs_commands.h"
#include "verbs_tool.h"

namespace zentrivo {

namespace {

// The chart's own headings, which spell the fourth aspect with a hyphen.
std::string_view ChartAspectName(Aspect aspect) {
  return aspect == Aspect::PerfectProgressive ? "perfect-progressive" : AspectName(aspect);
}

std::string_view ChartTenseName(ChartTense tense) {
  switch (tense) {
    case ChartTense::Present:
      return "present";
    case ChartTense::Past:
      return "past";
    case ChartTense::Future:
      return "future";
  }
  return "";
}

// "progressive present, first and third person singular" and a margin.
constexpr std::size_t LabelWidth = 54;

}  // namespace

int RunChartCommand(std::span<const std::string_view> arguments) {
  std::string strongList = FindListFile(StrongVerbFileName);
  std::optional<std::string_view> entry;
  std::optional<std::string_view> separable;
  std::optional<bool> stressed;
  OptionReader options(arguments);
  while (!options.Done()) {
    std::string_view value;
    if (options.Value("--sverbs", value)) {
      strongList = value;
    } else if (options.Value("--separable", value)) {
      separable = value;
    } else if (options.Flag("--stressed")) {
      if (stressed == false) return BadUsage("give --stressed or --unstressed, not both");
      stressed = true;
    } else if (options.Flag("--unstressed")) {
      if (stressed == true) return BadUsage("give --stressed or --unstressed, not both");
      stressed = false;
    } else if (options.Current().starts_with("-") && options.Current().size() > 1) {
      return BadUsage("chart: unknown option " + std::string(options.Current()));
    } else {
      if (entry) return BadUsage("chart takes one VERB, not " + Quoted(options.Current()));
      entry = options.Current();
      options.Skip();
    }
    if (!options.Error().empty()) return BadUsage(options.Error());
  }
  if (!entry) return BadUsage("chart needs a VERB");

  // As the P-forms section reads "give up": the part from the first blank
  // on, kept as typed; a modal verb has its chart too.
  VerbEntry read;
  if (const std::string problem = ReadVerbEntry(*entry, EntryReading::Typed, true, read); !problem.empty()) {
    return BadUsage("the verb " + Quoted(*entry) + ": " + problem);
  }
  const Word& verb = read.verb;
  Word& separablePart = read.separablePart;
  if (separable) {
    if (!separablePart.empty()) return BadUsage("give the separable part in VERB or with --separable, not both");
    if (!separable->empty()) {
      separablePart = " ";
      separablePart += *separable;
    }
  }

  if (!LoadStrongVerbListForTool(strongList)) return ExitDataError;
  if (!DecideStressForTool(verb, stressed)) return ExitBadUsage;

  PForms forms;
  PFormRules rules;
  DerivePForms(verb, forms, rules);
  const ConjugationChart chart = ConjugationChartCells(forms, separablePart);
  for (int i = 0; i < chart.filled; ++i) {
    const ChartCell& cell = chart.cells[static_cast<std::size_t>(i)];
    std::string label(ChartAspectName(cell.aspect));
    label += ' ';
    label += ChartTenseName(cell.tense);
    if (!cell.person.empty()) {
      label += ", ";
      label += cell.person;
    }
    label.resize(LabelWidth, ' ');
    std::cout << label << cell.text << '\n';
  }
  if (chart.modal) std::cout << ModalRestrictedUsage << '\n';
  return FinishOutput();
}

}  // namespace zentrivo
