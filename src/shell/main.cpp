// The tutor's entry: checks its arguments and the terminal, takes the
// terminal over for the length of the run and gives it back on every way out.

#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <exception>

#include "console/console.h"
#include "console/terminal/ncurses_terminal.h"
#include "console/terminal/terminal_signals.h"
#include "shell/tutor.h"

namespace {

constexpr const char* Usage =
    "Usage: zentrivo\n"
    "\n"
    "ZENTRIVO, a full-screen tutor for English verb conjugation: the principal\n"
    "forms of a verb with their spelling rules, verb phrases in every tense,\n"
    "and self-test quizzes.\n"
    "\n"
    "Run it in the folder that holds its verb lists, sverbs.dat and averbs.dat,\n"
    "in a terminal of at least 80 columns and 25 rows.\n"
    "\n"
    "Keys: type a line and press Return. Backspace deletes a character, Escape\n"
    "the whole line. At the main menu, type a number to choose, X to exit.\n"
    "Ctrl-C leaves at once.\n";

// Installs the backend for the console while it lives.
class InstalledBackend {
 public:
  explicit InstalledBackend(zentrivo::TerminalBackend& backend) { zentrivo::SetTerminalBackend(&backend); }
  ~InstalledBackend() { zentrivo::SetTerminalBackend(nullptr); }
  InstalledBackend(const InstalledBackend&) = delete;
  InstalledBackend& operator=(const InstalledBackend&) = delete;
};

}  // namespace

int main(int argc, char* argv[]) {
  if (argc > 1) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
      std::fputs(Usage, stdout);
      return 0;
    }
    std::fprintf(stderr, "zentrivo: takes no arguments, got \"%s\" (see zentrivo --help)\n", argv[1]);
    return 2;
  }
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
    std::fputs("zentrivo: standard input and output must be a terminal\n", stderr);
    return 1;
  }
  std::setlocale(LC_ALL, "");

  int endingSignal = 0;
  try {
    zentrivo::NcursesTerminal terminal;
    InstalledBackend installed(terminal);
    try {
      zentrivo::RunTutor();
      // The exit sequence left the screen cleared to light grey on black.
      terminal.Present(zentrivo::ScreenMemory(), zentrivo::CursorColumn(), zentrivo::CursorRow());
    } catch (const zentrivo::EndOfInput&) {
      // The terminal has gone; there is nobody left to show anything to.
    }
  } catch (const zentrivo::TerminalInterrupted& interrupted) {
    endingSignal = interrupted.Signal();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "zentrivo: %s\n", error.what());
    return 1;
  } catch (...) {
    std::fputs("zentrivo: unexpected failure\n", stderr);
    return 1;
  }
  // The terminal is restored by now: it was destroyed leaving the try block.
  if (endingSignal != 0) zentrivo::EndBySignal(endingSignal);
  return 0;
}
