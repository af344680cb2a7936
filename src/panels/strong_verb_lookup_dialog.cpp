/*
 * Reads one stem, looks it up in StrongVerbTree and writes the outcome below the prompt, held
 * there until Return.
 */
#include "panels/strong_verb_lookup_dialog.h"

#include <string>

#include "base/bounded_string.h"
#include "console/console.h"
#include "console/drawing.h"
#include "lexicon/strong_verb_lookup.h"
#include "panels/dialog_restore.h"

namespace zentrivo {

void StrongVerbLookupDialog() {
  // Comes before any drawing, because its constructor saves the screen as it stands.
  const DialogRestore restore;
  SetBackground(PcColour::Magenta);
  DrawPanel(30, 6, 75, 8);
  WriteAt(33, 6, "Enter verb stem: ");
  const Word stem(ReadLine(Word::capacity));
  StrongVerb verb;
  MoveCursor(33, 7);
  // With "stand" listed, "understand" succeeds too, its past forms carrying "under".
  if (LookupStrongVerb(stem, verb)) {
    WriteText(stem);
    WriteText(", ");
    WriteText(verb.pastStem);
    WriteText(", ");
    WriteText(verb.pastParticiple);
  } else {
    WriteText(stem);
    WriteText(" is not a strong verb.");
  }
  WriteAt(33, 8, "Press Return");
  WaitForReturn();
}

}  // namespace zentrivo
