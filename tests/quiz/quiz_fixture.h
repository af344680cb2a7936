#pragma once

// Quiz tests run in a scratch folder of their own, since the quizzes read
// "averbs.dat" from the current directory, on a console driven by typed
// lines that can each carry a check of the screen.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "console/console.h"
#include "formats/quiz_verb_record.h"
#include "rules/rules_fixture.h"
#include "support/step_backend.h"

namespace zentrivo::testing {

class QuizFolderTest : public RulesTest {
 protected:
  void SetUp() override {
    RulesTest::SetUp();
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
    UseStrongVerbs({{"be", "were", "been"},
                    {"have", "had", "had"},
                    {"stand", "stood", "stood"},
                    {"go", "went", "gone"},
                    {"grind", "ground", "ground"}});
  }
  void TearDown() override {
    SetTerminalBackend(previousBackend_);
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(folder_);
    RulesTest::TearDown();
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
};

}  // namespace zentrivo::testing
