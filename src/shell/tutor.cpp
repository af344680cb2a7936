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

MenuEntries TutorMenuEntries() {
  MenuEntries entries;
  entries.pFormSection = RunPFormSection;
  entries.phraseConstructionSection = RunPhraseConstructionSection;
  entries.phraseTensesSection = RunPhraseTensesSection;
  entries.pFormQuiz = [] { RunPFormQuiz(); };
  entries.verbPhraseQuiz = [](std::int16_t variant) { RunVerbPhraseQuiz(variant); };
  return entries;
}

void RunTutor(const MenuEntries& entries) {
  SetStressQuestion(AskFinalStressOnScreen);
  ShowBanner();
  // The banner is up while the list loads, and a signal ends the load.
  ShowScreen();
  const StrongVerbListLoad load =
      ReadStrongVerbList(FindListFile(StrongVerbFileName), StrongVerbTree, PollTerminal);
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

void RunTutor() { RunTutor(TutorMenuEntries()); }

}  // namespace zentrivo
