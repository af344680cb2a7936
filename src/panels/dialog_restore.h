#pragma once

// What every pop-up panel owes the screen it opens over.

#include "console/console.h"

namespace zentrivo {

// Saves the screen into DialogSnapshot and notes the cursor; puts both back,
// with the background blue, however the panel is left, even when the input
// ends while it waits.
class DialogRestore {
 public:
  DialogRestore() : column_(CursorColumn()), row_(CursorRow()) { SaveScreen(DialogSnapshot); }
  ~DialogRestore() {
    SetBackground(PcColour::Blue);
    RestoreScreen(DialogSnapshot);
    MoveCursor(column_, row_);
  }
  DialogRestore(const DialogRestore&) = delete;
  DialogRestore& operator=(const DialogRestore&) = delete;

 private:
  int column_;
  int row_;
};

}  // namespace zentrivo
