/*
 * Feeds queued keys to a program under test and keeps a copy of what it presents. Type, TypeLine
 * and Press append to one queue that ReadKey empties from the front, so keys arrive in the order
 * queued. ScriptedConsole ties such a backend to the console for a scope.
 */
#include "console/scripted_backend.h"

namespace zentrivo {

ScriptedBackend& ScriptedBackend::Type(std::string_view text) {
  for (const char c : text) {
    // Where char is signed, bytes from 128 up would be negative and pass the test for control keys
    // below; unsigned, they become characters.
    const auto byte = static_cast<std::uint8_t>(c);
    switch (byte) {
      // Each byte counts by itself, so "\r\n" queues Enter twice.
      case '\r':
      case '\n':
        keys_.push_back(Key::Of(Key::Kind::Enter));
        break;
      case '\b':
        keys_.push_back(Key::Of(Key::Kind::Backspace));
        break;
      case 0x1B:
        keys_.push_back(Key::Of(Key::Kind::Escape));
        break;
      default:
        keys_.push_back(byte < 32 ? Key{Key::Kind::Control, byte} : Key::Char(byte));
    }
  }
  return *this;
}

ScriptedBackend& ScriptedBackend::TypeLine(std::string_view text) {
  Type(text);
  keys_.push_back(Key::Of(Key::Kind::Enter));
  return *this;
}

ScriptedBackend& ScriptedBackend::Press(Key key) {
  keys_.push_back(key);
  return *this;
}

ScriptedBackend& ScriptedBackend::Press(Key::Kind kind, int times) {
  for (int i = 0; i < times; ++i) keys_.push_back(Key::Of(kind));
  return *this;
}

void ScriptedBackend::Present(const ScreenSnapshot& screen, int cursorColumn, int cursorRow) {
  ++presents_;
  presentedScreen_ = screen;
  presentedColumn_ = cursorColumn;
  presentedRow_ = cursorRow;
}

Key ScriptedBackend::ReadKey() {
  if (keys_.empty()) return Key::Of(Key::Kind::EndOfInput);
  const Key key = keys_.front();
  keys_.pop_front();
  return key;
}

ScriptedConsole::ScriptedConsole() : previous_(CurrentTerminalBackend()) {
  ResetConsole();
  SetTerminalBackend(&backend_);
}

// Runs before backend_ is destroyed, so the console is not left pointing at a dead backend. Nested
// objects must end in reverse order.
ScriptedConsole::~ScriptedConsole() { SetTerminalBackend(previous_); }

}  // namespace zentrivo
