/*
 * Runs one round per verb over a form that is drawn once and kept as a snapshot. The answers
 * gather in a PhraseChoice, TenseLines turns verb and choice into three pattern and phrase pairs,
 * and restoring the snapshot empties the form for the next verb.
 */
#include "sections/phrase_tenses_section.h"

#include "console/console.h"
#include "console/drawing.h"
#include "phrase/section_texts.h"
#include "phrase/verb_phrase.h"
#include "rules/stress.h"
#include "sections/phrase_panels.h"
#include "sections/phrase_questions.h"
#include "sections/section_steps.h"

namespace zentrivo {

void RunPhraseTensesSection(ProgressRecorder& recorder) {
  DrawTensesSectionScreen();
  SaveScreen(SectionSnapshot);
  const TensesFormCells& form = TensesForm;
  for (Word verb = ReadVerbForSection(form.verb); IsVerbToGoOnWith(verb); verb = ReadVerbForSection(form.verb)) {
    PhraseChoice choice;
    choice.aspect = AskAspect(form);
    choice.active = AskVoice(form, verb);
    choice.negated = AskNegation(form);
    choice.pronoun = AskPronoun(form);
    // Unlike the construction section, the part is normalised: "Up" is "up".
    choice.separablePart = NormaliseWord(AskSeparablePart(form));
    // Shared state, not part of the choice: it is set anew for each verb, or the previous verb's
    // value would remain.
    FinalSyllableStressed = DecideFinalStress(verb);

    const auto lines = TenseLines(verb, choice);
    for (int t = 0; t < 3; ++t) {
      const FormCell rule = form.RuleLine(t);
      const FormCell phrase = form.PhraseLine(t);
      WriteInCell(rule.column, rule.row, lines[static_cast<std::size_t>(t)].pattern, rule.lastColumn);
      WriteInCell(phrase.column, phrase.row, lines[static_cast<std::size_t>(t)].phrase, phrase.lastColumn);
    }
    // Recorded before the pause, so the verb counts even if the input ends while Return is
    // awaited.
    recorder.RecordLookedAt({3, verb.str(), choice.separablePart.str()});
    WriteAt(4, 24, "Press Return");
    PauseForReturn();
    RestoreScreen(SectionSnapshot);
  }
}

void RunPhraseTensesSection() { RunPhraseTensesSection(NoRecording()); }

}  // namespace zentrivo
