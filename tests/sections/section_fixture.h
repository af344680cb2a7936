#pragma once

// A student session on the scripted console: the state start-up leaves (letter
// classes, a small strong verb list, the stress panel as the question), keys
// queued in advance, and snapshots of what the student sees at chosen waits.

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/scripted_backend.h"
#include "rules/rules_fixture.h"
#include "rules/stress.h"
#include "panels/stress_panel.h"
#include "support/golden_screen.h"

namespace zentrivo::testing {

// What the student saw while the program waited for a key.
struct Shot {
  ScreenSnapshot screen;
  int cursorColumn = 0;
  int cursorRow = 0;

  Cell At(int column, int row) const { return screen.CellAt(column, row); }
  std::string Text(int column, int row, int count) const {
    std::string text;
    for (int i = 0; i < count; ++i) text.push_back(static_cast<char>(At(column + i, row).character));
    return text;
  }
  // The row without its trailing blanks.
  std::string Row(int row) const {
    std::string text = Text(1, row, ScreenColumns);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }
  ::testing::AssertionResult MatchesGolden(const char* name) const {
    return testing::MatchesGolden(std::string(ZENTRIVO_TEST_DIR "/golden/") + name + ".txt", screen);
  }
};

// Takes a shot when it reaches a marker in the keys; the console ignores the marker.
class ShootingBackend : public ScriptedBackend {
 public:
  static constexpr Key Marker = {Key::Kind::Ignored, 0xFE};

  void Present(const ScreenSnapshot& screen, int cursorColumn, int cursorRow) override {
    ScriptedBackend::Present(screen, cursorColumn, cursorRow);
    last_ = {screen, cursorColumn, cursorRow};
  }
  Key ReadKey() override {
    const Key key = ScriptedBackend::ReadKey();
    if (key.kind == Marker.kind && key.character == Marker.character) shots.push_back(last_);
    return key;
  }

  std::vector<Shot> shots;

 private:
  Shot last_;
};

class SectionTest : public RulesTest {
 protected:
  void SetUp() override {
    RulesTest::SetUp();
    UseStrongVerbs({{"be", "were", "been"}, {"go", "went", "gone"}, {"see", "saw", "seen"},
                    {"give", "gave", "given"}, {"stand", "stood", "stood"}});
    SetStressQuestion(AskFinalStressOnScreen);
    previous_ = CurrentTerminalBackend();
    StartSession();
  }
  void TearDown() override {
    SetTerminalBackend(previous_);
    RulesTest::TearDown();
  }

  // A fresh screen and no keys, for the next case of a table.
  void StartSession() {
    backend_ = std::make_unique<ShootingBackend>();
    ResetConsole();
    SetTerminalBackend(backend_.get());
  }

  ShootingBackend& keys() { return *backend_; }

  // Queues each line followed by Return.
  void Type(std::initializer_list<std::string_view> lines) {
    for (const std::string_view line : lines) backend_->TypeLine(line);
  }
  // Queues a shot of the screen as it stands when the keys get here.
  void Shoot() { backend_->Press(ShootingBackend::Marker); }
  const Shot& shot(std::size_t index) const {
    static const Shot none;
    if (index >= backend_->shots.size()) {
      ADD_FAILURE() << "no shot " << index << ": the section did not wait that often";
      return none;
    }
    return backend_->shots[index];
  }

  // A cell's text as a shot shows it: the text and blanks to the width.
  static std::string Padded(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
  }

  // Runs the section on the queued keys. True when it returned by itself,
  // false when it was still waiting for a key as they ran out.
  static bool Run(void (*section)()) {
    try {
      section();
      return true;
    } catch (const EndOfInput&) {
      return false;
    }
  }

 private:
  std::unique_ptr<ShootingBackend> backend_;
  TerminalBackend* previous_ = nullptr;
};

}  // namespace zentrivo::testing
