/*
 * Builds the tutor's menu and runs one session from banner to cleared screen. The menu overloads
 * all end in the first, which binds each numbered row to a callback; the shorter ones fill in a
 * recorder that records nothing, no review source, or a clock-seeded random source. A session
 * loads the strong verb list before the menu opens, and a failed load is reported and ends it
 * there. The callbacks keep references, so recorder, review source and random source must outlive
 * the entries.
 */
#include "shell/tutor.h"

#include <string>
#include <string_view>

#include "console/console.h"
#include "console/drawing.h"
#include "formats/list_location.h"
#include "lexicon/strong_verb_file.h"
#include "panels/stress_panel.h"
#include "quiz/pform_quiz.h"
#include "quiz/verb_phrase_quiz.h"
#include "rules/stress.h"
#include "sections/phrase_construction_section.h"
#include "sections/phrase_tenses_section.h"
#include "sections/pform_section.h"
#include "sections/section_steps.h"
#include "shell/banner.h"
#include "shell/main_menu.h"

namespace zentrivo {

namespace {

void ExitSequence() {
  SetForeground(PcColour::LightGrey);
  SetBackground(PcColour::Black);
  ClearScreen();
}

}  // namespace

MenuEntries TutorMenuEntries(ProgressRecorder& recorder, ReviewSource* review, QuizRandom& random) {
  // Wraps a section's function as a menu callback, dropping the item number that the sections have
  // no use for.
  const auto section = [&recorder](void (*run)(ProgressRecorder&)) {
    return [run, &recorder](std::int16_t) { run(recorder); };
  };
  const QuizProgress progress{&recorder, review};
  const auto pFormQuiz = [&random, progress](std::int16_t) { RunPFormQuiz(random, progress); };
  // Items 5 to 24 are the variants 1 to 20.
  const auto phraseQuiz = [&random, progress](std::int16_t number) {
    // Bind this only to items 5 to 24: the cast checks nothing, and item 4 would give 0, outside
    // the variants 1 to 20.
    RunVerbPhraseQuiz(static_cast<QuizVariant>(number - 4), random, progress);
  };
  // A new item is one row here.
  return {
      {1, {5, 4, "(1) P-forms of verbs"}, section(RunPFormSection)},
      {2, {5, 5, "(2) verb phrase construction"}, section(RunPhraseConstructionSection)},
      {3, {5, 6, "(3) verb phrase tenses"}, section(RunPhraseTensesSection)},
      {4, {5, 9, "(4)  P-form quiz"}, pFormQuiz},
      {5, {5, 11, "(5)  simple"}, phraseQuiz},
      {6, {5, 12, "(6)  progressive"}, phraseQuiz},
      {7, {5, 13, "(7)  perfect"}, phraseQuiz},
      {8, {5, 14, "(8)  perfect progressive"}, phraseQuiz},
      {9, {5, 16, "(9)  simple"}, phraseQuiz},
      {10, {5, 17, "(10) progressive"}, phraseQuiz},
      {11, {5, 18, "(11) perfect"}, phraseQuiz},
      {12, {5, 19, "(12) perfect progressive"}, phraseQuiz},
      {13, {5, 21, "(13) simple"}, phraseQuiz},
      {14, {5, 22, "(14) progressive"}, phraseQuiz},
      {15, {5, 23, "(15) perfect"}, phraseQuiz},
      {16, {5, 24, "(16) perfect progressive"}, phraseQuiz},
      {17, {46, 10, "(17) simple"}, phraseQuiz},
      {18, {46, 11, "(18) progressive"}, phraseQuiz},
      {19, {46, 12, "(19) perfect"}, phraseQuiz},
      {20, {46, 13, "(20) perfect progressive"}, phraseQuiz},
      {21, {46, 16, "(21) simple"}, phraseQuiz},
      {22, {46, 17, "(22) progressive"}, phraseQuiz},
      {23, {46, 18, "(23) perfect"}, phraseQuiz},
      {24, {46, 19, "(24) perfect progressive"}, phraseQuiz},
  };
}

MenuEntries TutorMenuEntries(ProgressRecorder& recorder, ReviewSource* review) {
  // Seeded from the clock afresh at every batch, so one serves every quiz.
  static QuizRandom clock;
  // The entries keep a reference to the clock source, so it is static: a local one would be gone
  // before the first quiz ran.
  return TutorMenuEntries(recorder, review, clock);
}

MenuEntries TutorMenuEntries(QuizRandom& random) { return TutorMenuEntries(NoRecording(), nullptr, random); }

MenuEntries TutorMenuEntries() { return TutorMenuEntries(NoRecording()); }

void RunTutor(const MenuEntries& entries) {
  SetStressQuestion(AskFinalStressOnScreen);
  ShowBanner();
  // The banner is up while the list loads, and a signal ends the load.
  ShowScreen();
  const StrongVerbListLoad load =
      ReadStrongVerbList(FindListFile(StrongVerbFileName), StrongVerbTree, PollTerminal);
  // Without the list the menu is never reached. Too many records gets a message with the limit in
  // it; every other failed load is reported as the list not found.
  if (load != StrongVerbListLoad::Loaded) {
    ReportListProblem(StrongVerbFileName, load == StrongVerbListLoad::TooManyRecords
                                              ? ListTooLong(MaxStrongVerbRecords)
                                              : std::string(ListNotFound));
    ExitSequence();
    return;
  }
  EraseReadingLine(5, 22);
  WriteAt(5, 22, "Press Return ");
  WaitForReturn();
  RunMainMenu(entries);
  ExitSequence();
}

// The menu built here is a temporary, which lives until the call returns, so the reference stays
// good for the whole session.
void RunTutor() { RunTutor(TutorMenuEntries()); }

}  // namespace zentrivo
