#pragma once

// Quiz tests run in a scratch folder of their own, since the quizzes read
// "averbs.dat" from the current directory, on a scripted console.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/scripted_backend.h"
#include "quiz/quiz_verb_record.h"

namespace zentrivo::testing {

class QuizFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    folder_ = std::filesystem::temp_directory_path() /
              ("zentrivo-quiz-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    std::filesystem::current_path(folder_);
  }
  void TearDown() override {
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

  ScriptedConsole console;
  std::filesystem::path previous_;
  std::filesystem::path folder_;
};

}  // namespace zentrivo::testing
