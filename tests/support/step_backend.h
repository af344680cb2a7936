#pragma once

// A terminal backend for tests that types whole lines, each of which may
// carry a check of the screen as it stands when the program asks for it.

#include <deque>
#include <functional>
#include <string>
#include <utility>

#include "console/console.h"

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

}  // namespace zentrivo::testing
