#pragma once

// A terminal backend for tests: keys are queued in advance and the model is
// read back through the console's own accessors. When the script runs out,
// the next key is end of input.

#include <deque>
#include <string_view>

#include "console/console.h"

namespace zentrivo {

class ScriptedBackend : public TerminalBackend {
 public:
  // Queues each byte of the text as a key: '\r' or '\n' is Enter, '\b' is
  // Backspace, '\x1b' is Escape, other bytes below 32 are control keys
  // (so "\x01" is Ctrl-A), as a terminal sends them.
  ScriptedBackend& Type(std::string_view text);
  // Queues the text followed by Enter.
  ScriptedBackend& TypeLine(std::string_view text);
  ScriptedBackend& Press(Key key);
  // A key without a character, such as Key::Kind::Left, pressed times times.
  ScriptedBackend& Press(Key::Kind kind, int times = 1);

  void Present(const ScreenSnapshot& screen, int cursorColumn, int cursorRow) override;
  Key ReadKey() override;
  void Bell() override { ++bells_; }

  int Bells() const { return bells_; }
  int Presents() const { return presents_; }
  // The screen and the cursor as they stood when the program last waited for a key.
  const ScreenSnapshot& PresentedScreen() const { return presentedScreen_; }
  int PresentedColumn() const { return presentedColumn_; }
  int PresentedRow() const { return presentedRow_; }
  std::size_t PendingKeys() const { return keys_.size(); }

 private:
  std::deque<Key> keys_;
  int bells_ = 0;
  int presents_ = 0;
  int presentedColumn_ = 0;
  int presentedRow_ = 0;
  ScreenSnapshot presentedScreen_{};
};

// Installs a scripted backend on a freshly reset console for the lifetime of
// the object, and puts the previous backend back afterwards.
class ScriptedConsole {
 public:
  ScriptedConsole();
  ~ScriptedConsole();
  ScriptedConsole(const ScriptedConsole&) = delete;
  ScriptedConsole& operator=(const ScriptedConsole&) = delete;

  ScriptedBackend& keys() { return backend_; }

 private:
  ScriptedBackend backend_;
  TerminalBackend* previous_;
};

}  // namespace zentrivo
