#include "panels/strong_verb_lookup_dialog.h"

#include <string>

#include "base/bounded_string.h"
#include "console/console.h"
#include "console/drawing.h"
#include "lexicon/strong_verb_lookup.h"

namespace zentrivo {

namespace {

// Puts the caller's screen back however the panel is left, even when the
// input ends while it waits.
class DialogRestore {
 public:
  DialogRestore() : column_(CursorColumn()), row_(CursorRow()) { SaveScreen(DialogSnapshot); }
  ~DialogRestore() {
    RestoreScreen(DialogSnapshot);
    SetBackground(1);
    MoveCursor(column_, row_);
  }
  DialogRestore(const DialogRestore&) = delete;
  DialogRestore& operator=(const DialogRestore&) = delete;

 private:
  int column_;
  int row_;
};

}  // namespace

void StrongVerbLookupDialog() {
  const DialogRestore restore;
  SetBackground(5);
  DrawPanel(30, 6, 75, 8);
  WriteAt(33, 6, "Enter verb stem: ");
  const Word stem(ReadLine(Word::capacity));
  StrongVerb verb;
  MoveCursor(33, 7);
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
