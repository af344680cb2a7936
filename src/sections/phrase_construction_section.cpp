/*
 * Collects the choices for one verb phrase, builds the phrase and shows it with its rules, verb
 * after verb. The questions write their answers into the cells of a form saved at the start, and
 * PhraseChoice carries those answers to BuildVerbPhrase. Restoring the saved form after the pause
 * clears the answers and results before the next verb is read.
 */
#include "sections/phrase_construction_section.h"

#include "console/console.h"
#include "console/drawing.h"
#include "phrase/section_texts.h"
#include "phrase/verb_phrase.h"
#include "rules/stress.h"
#include "sections/phrase_panels.h"
#include "sections/phrase_questions.h"
#include "sections/section_steps.h"

namespace zentrivo {

namespace {

constexpr int ResultColumn = 4;
constexpr int ResultLastColumn = 78;

// Only phrases built on the verb's P3, P4 or P5 need its stress.
bool NeedsStress(const PhraseChoice& choice) {
  return choice.aspect != Aspect::Simple || choice.tense == Tense::Past || !choice.active;
}

}  // namespace

void RunPhraseConstructionSection(ProgressRecorder& recorder) {
  DrawPhraseConstructionScreen();
  SaveScreen(SectionSnapshot);
  const PhraseFormCells& form = ConstructionForm;
  for (Word verb = ReadVerbForSection(form.verb); IsVerbToGoOnWith(verb); verb = ReadVerbForSection(form.verb)) {
    PhraseChoice choice;
    choice.aspect = AskAspect(form);
    choice.tense = AskTense();
    // For the other tenses choice.modal keeps its default value.
    if (choice.tense == Tense::Modal) choice.modal = AskModal();
    choice.active = AskVoice(form, verb);
    choice.negated = AskNegation(form);
    choice.pronoun = AskPronoun(form);
    choice.separablePart = AskSeparablePart(form);
    // Stress is settled after the last question, since aspect, tense and voice decide whether it
    // matters, and before BuildVerbPhrase, which may derive a form from it. A simple present
    // active phrase skips this, so the student isn't asked about stress for nothing.
    if (NeedsStress(choice)) FinalSyllableStressed = DecideFinalStress(verb);

    VerbPhrase phrase;
    RuleText rule;
    BuildVerbPhrase(verb, choice, phrase, rule);
    WriteInCell(ResultColumn, 14, PhrasePatternLine(choice), ResultLastColumn);
    WriteInCell(ResultColumn, 17, rule.line1, ResultLastColumn);
    WriteInCell(ResultColumn, 18, rule.line2, ResultLastColumn);
    WriteInCell(ResultColumn, 22, phrase, ResultLastColumn);
    recorder.RecordLookedAt({2, verb.str(), choice.separablePart.str()});
    WriteAt(ResultColumn, 24, "Press Return");
    PauseForReturn();
    RestoreScreen(SectionSnapshot);
  }
}

void RunPhraseConstructionSection() { RunPhraseConstructionSection(NoRecording()); }

}  // namespace zentrivo
