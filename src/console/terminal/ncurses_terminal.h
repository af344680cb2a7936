#pragma once

// The tutor's real terminal: shows the console's model through ncurses and
// reads keys from it. Constructing it takes the terminal over (raw mode, the
// alternate screen); destroying it gives the terminal back as it was, so
// every way out of the program restores it. Curses stays inside the .cpp.

#include <memory>
#include <stdexcept>

#include "console/console.h"
#include "console/terminal/terminal_signals.h"

namespace zentrivo {

// The terminal cannot be driven (unknown TERM, no terminal description).
class TerminalUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class NcursesTerminal final : public TerminalBackend {
 public:
  // Standard input and output must be the terminal; the locale must already
  // be set, since it decides between PC glyphs and the fallback.
  NcursesTerminal();
  ~NcursesTerminal() override;
  NcursesTerminal(const NcursesTerminal&) = delete;
  NcursesTerminal& operator=(const NcursesTerminal&) = delete;

  // Sends only what changed since the last call; while the terminal is
  // smaller than the screen it shows how big it must be instead.
  void Present(const ScreenSnapshot& screen, int cursorColumn, int cursorRow) override;
  // Waits for a key on the terminal, repainting after a resize and ignoring
  // keys while the terminal is too small. Throws TerminalInterrupted on
  // Ctrl-C or an ending signal (EndingSignals); EndOfInput when the
  // terminal is gone.
  Key ReadKey() override;
  void Bell() override;
  // Throws TerminalInterrupted when an ending signal has arrived; repaints
  // after a resize.
  void Poll() override;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace zentrivo
