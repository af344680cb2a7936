#pragma once

// Quiz tests run in a scratch folder of their own, since the quizzes read
// "averbs.dat" from the current directory, on a scripted console whose lines
// can each carry a check of the screen as it stands when the line is asked.

#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/scripted_backend.h"
#include "lexicon/strong_verb_tree.h"
#include "quiz/quiz_verb_record.h"
#include "rules/letter_classes.h"
#include "rules/stress.h"

namespace zentrivo::testing {

// Typed lines, each with a check run when the program waits for its first
// key, that is once everything before it has been drawn.
class StepBackend : public TerminalBackend {
 public:
  StepBackend& Line(std::string text, std::function<void()> check = {}) {
    steps_.push_back({std::move(text), std::move(check)});
    return *this;
  }
  void Present(const ScreenSnapshot&, int column, int row) override {
    column_ = column;
    row_ = row;
  }
  Key ReadKey() override {
    if (steps_.empty()) return Key::Of(Key::Kind::EndOfInput);
    Step& step = steps_.front();
    if (step.check) {
      ++linesAsked_;
      const auto check = std::move(step.check);
      step.check = nullptr;
      check();
    } else if (next_ == 0) {
      ++linesAsked_;
    }
    if (next_ < step.text.size()) return Key::Char(static_cast<std::uint8_t>(step.text[next_++]));
    steps_.pop_front();
    next_ = 0;
    return Key::Of(Key::Kind::Enter);
  }
  void Bell() override {}

  std::size_t PendingLines() const { return steps_.size(); }
  int LinesAsked() const { return linesAsked_; }
  // Where the cursor stood at the last key wait.
  int Column() const { return column_; }
  int Row() const { return row_; }

 private:
  struct Step {
    std::string text;
    std::function<void()> check;
  };
  std::deque<Step> steps_;
  std::size_t next_ = 0;
  int linesAsked_ = 0;
  int column_ = 0;
  int row_ = 0;
};

class QuizFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ = std::filesystem::temp_directory_path() / ("zentrivo-quiz-" + std::to_string(::getpid()) + "-" +
                                                        test->test_suite_name() + "-" + test->name());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    std::filesystem::current_path(folder_);
    previousBackend_ = CurrentTerminalBackend();
    ResetConsole();
    SetTerminalBackend(&keys);
    FillLetterClasses();
    FinalSyllableStressed = false;
    previousQuestion_ = CurrentStressQuestion();
    SetStressQuestion(nullptr);
    const std::vector<StrongVerb> verbs = {{"be", "were", "been"},   {"have", "had", "had"},
                                           {"stand", "stood", "stood"}, {"go", "went", "gone"},
                                           {"grind", "ground", "ground"}};
    StrongVerbTree.Clear();
    FillStrongVerbTree(verbs, StrongVerbTree);
  }
  void TearDown() override {
    SetStressQuestion(previousQuestion_);
    StrongVerbTree.Clear();
    SetTerminalBackend(previousBackend_);
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(folder_);
  }

  // "averbs.dat" of whole records, then any extra bytes as a partial record.
  static void WriteQuizVerbs(const std::vector<std::string>& words, const std::string& tail = "") {
    std::ofstream out(QuizVerbFileName, std::ios::binary);
    for (const auto& word : words) {
      const QuizVerbRecord record = EncodeQuizVerbRecord(Word(word));
      out.write(reinterpret_cast<const char*>(record.data()), static_cast<std::streamsize>(record.size()));
    }
    out << tail;
  }

  // The cells of a row from a column on, count of them, as text and as
  // attribute bytes.
  static std::string Attributes(int column, int row, int count) {
    std::string attributes;
    for (int i = 0; i < count; ++i) attributes.push_back(static_cast<char>(CellAt(column + i, row).attribute));
    return attributes;
  }

  StepBackend keys;

 private:
  std::filesystem::path previous_;
  std::filesystem::path folder_;
  TerminalBackend* previousBackend_ = nullptr;
  StressQuestion previousQuestion_ = nullptr;
};

}  // namespace zentrivo::testing
