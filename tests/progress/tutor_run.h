#pragma once

// The whole tutor on the scripted console, recording as the tutor does: in
// a scratch folder holding both verb lists, its progress file named by
// ZENTRIVO_PROGRESS, on a clock that starts at a fixed time and steps a
// second a record. Each run keeps every screen the student saw, so that runs
// with recording on and off can be compared cell for cell.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "console/console.h"
#include "formats/quiz_verb_record.h"
#include "formats/strong_verb_record.h"
#include "progress/utc_time.h"
#include "rules/rules_fixture.h"
#include "shell/tutor.h"
#include "shell/tutor_progress.h"
#include "support/step_backend.h"

namespace zentrivo::testing {

// A screen as the student saw it at a key wait, cursor and all.
struct SeenScreen {
  ScreenSnapshot screen;
  int column = 0;
  int row = 0;
  friend bool operator==(const SeenScreen& a, const SeenScreen& b) {
    return a.screen.bytes == b.screen.bytes && a.column == b.column && a.row == b.row;
  }
};

class WatchedBackend : public StepBackend {
 public:
  void Present(const ScreenSnapshot& screen, int column, int row) override {
    StepBackend::Present(screen, column, row);
    seen.push_back({screen, column, row});
  }
  std::vector<SeenScreen> seen;
};

struct TutorRun {
  std::vector<SeenScreen> seen;
  bool returned = false;  // the tutor ended by itself, as on X
  std::string line;       // what it would say on standard error
};

// One line of keys, and what to do when the tutor waits for it.
struct Keys {
  std::string line;
  std::function<void()> before = {};
};

// Return at the banner; item 4: walk with a wrong P4, walk right, quit;
// item 1: stop; X. Eight askings and a verb looked at.
inline std::vector<Keys> StudentSession() {
  std::vector<Keys> keys;
  for (const char* line : {"", "4", "walks", "walking", "walkt", "walked", "", "walks", "walking", "walked",
                           "walked", "", "", "1", "stop", "", "", "X"}) {
    keys.push_back({line});
  }
  return keys;
}

class TutorRunTest : public RulesTest {
 protected:
  static constexpr int SessionAskings = 8;

  void SetUp() override {
    RulesTest::SetUp();
    previous_ = std::filesystem::current_path();
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "-" + test->name();
    for (char& c : name) {
      if (c == '/') c = '-';
    }
    folder_ = std::filesystem::temp_directory_path() / ("zentrivo-progress-" + std::to_string(getpid()) + "-" + name);
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_ / "lists");
    WriteLists(folder_ / "lists", {"walk"});
    std::filesystem::current_path(folder_ / "lists");
    const char* variable = std::getenv("ZENTRIVO_PROGRESS");
    if (variable != nullptr) previousVariable_ = variable;
    hadVariable_ = variable != nullptr;
    previousBackend_ = CurrentTerminalBackend();
  }
  void TearDown() override {
    SetTerminalBackend(previousBackend_);
    if (hadVariable_) {
      setenv("ZENTRIVO_PROGRESS", previousVariable_.c_str(), 1);
    } else {
      unsetenv("ZENTRIVO_PROGRESS");
    }
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
    RulesTest::TearDown();
  }

  const std::filesystem::path& folder() const { return folder_; }

  // sverbs.dat with a few strong verbs, and averbs.dat with the words given.
  static void WriteLists(const std::filesystem::path& at, const std::vector<std::string>& quizVerbs) {
    std::ofstream strong(at / "sverbs.dat", std::ios::binary);
    for (const StrongVerb& verb : {StrongVerb{"be", "were", "been"}, StrongVerb{"go", "went", "gone"}}) {
      const StrongVerbRecord record = EncodeStrongVerbRecord(verb);
      strong.write(reinterpret_cast<const char*>(record.data()), static_cast<std::streamsize>(record.size()));
    }
    std::ofstream quiz(at / "averbs.dat", std::ios::binary);
    for (const std::string& word : quizVerbs) {
      const QuizVerbRecord record = EncodeQuizVerbRecord(Word(word));
      quiz.write(reinterpret_cast<const char*>(record.data()), static_cast<std::streamsize>(record.size()));
    }
  }

  // 2026-12-20T09:00:00Z, then a second later at every reading.
  static ProgressClock SteppingClock(ProgressTime start = *ParseUtcTime("2026-12-20T09:00:00Z")) {
    return [next = start]() mutable {
      const ProgressTime now = next;
      next += std::chrono::seconds(1);
      return now;
    };
  }

  // The tutor from start to end, as its main runs it, with ZENTRIVO_PROGRESS
  // set to progress.
  static TutorRun RunTutorRecording(const std::string& progress, const std::vector<Keys>& keys,
                                    ProgressClock clock = SteppingClock()) {
    setenv("ZENTRIVO_PROGRESS", progress.c_str(), 1);
    WatchedBackend backend;
    for (const Keys& k : keys) backend.Line(k.line, k.before);
    ResetConsole();
    SetTerminalBackend(&backend);
    TutorRun run;
    {
      auto tutorProgress = OpenTutorProgress(std::move(clock));
      try {
        RunTutor(TutorMenuEntries(tutorProgress->Recorder()));
        run.returned = true;
      } catch (const EndOfInput&) {
      }
      run.line = tutorProgress->Finish();
    }
    SetTerminalBackend(nullptr);
    run.seen = std::move(backend.seen);
    EXPECT_EQ(backend.PendingLines(), 0u) << "the tutor ended before all keys were used";
    return run;
  }

 private:
  std::filesystem::path previous_;
  std::filesystem::path folder_;
  std::string previousVariable_;
  bool hadVariable_ = false;
  TerminalBackend* previousBackend_ = nullptr;
};

}  // namespace zentrivo::testing
