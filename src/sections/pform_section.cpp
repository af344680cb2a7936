/*
 * Runs the loop that takes a typed verb through its rules page to its conjugation chart. The empty
 * chart is drawn and saved once, because the rules page replaces the whole screen; restoring it
 * gives a blank grid for the next verb.
 */
#include "sections/pform_section.h"

#include <string>
#include <string_view>

#include "base/bounded_string.h"
#include "console/console.h"
#include "console/drawing.h"
#include "phrase/section_texts.h"
#include "rules/pform_rules.h"
#include "rules/stress.h"
#include "sections/conjugation_chart.h"
#include "sections/pform_display.h"
#include "sections/section_steps.h"

namespace zentrivo {

namespace {

constexpr int PromptColumn = 5;
constexpr int PromptRow = 24;

// The part as the chart uses it carries the blank before it.
std::string WithoutBlanks(std::string_view part) {
  const std::size_t first = part.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  // For " up " the first non-blank is at 1 and the last at 2, so the length is 2 - 1 + 1 = 2.
  return std::string(part.substr(first, part.find_last_not_of(' ') - first + 1));
}

}  // namespace

void RunPFormSection(ProgressRecorder& recorder) {
  DrawConjugationChart();
  SaveScreen(SectionSnapshot);
  for (;;) {
    WriteAt(PromptColumn, PromptRow, "Please enter a verb. Return to quit.  ");
    const std::string entry = ReadAnswer(CursorColumn(), PromptRow, static_cast<int>(Word::capacity), ScreenColumns);
    // Judged as typed: "x" leaves, "12" goes on with an empty verb.
    if (entry.size() < 2) return;
    Word verb;
    Word separablePart;
    SplitVerbEntry(entry, verb, separablePart);
    verb = NormaliseWord(verb);
    // Must come before ExplainPForms, whose derivation reads this global; otherwise the previous
    // verb's stress would decide the spelling.
    FinalSyllableStressed = DecideFinalStress(verb);
    PForms forms;
    ExplainPForms(verb, forms);
    if (!verb.empty()) recorder.RecordLookedAt({1, verb.str(), WithoutBlanks(separablePart)});
    WriteAt(PromptColumn, PromptRow, "Press Return for chart.");
    PauseForReturn();
    RestoreScreen(SectionSnapshot);
    // The filled chart stays up while the next verb is typed on row 24.
    FillConjugationChart(forms, separablePart);
  }
}

void RunPFormSection() { RunPFormSection(NoRecording()); }

}  // namespace zentrivo
