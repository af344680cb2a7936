// The whole tutor, with the sections and quizzes of its real menu, fed long
// random key streams on the scripted backend: after every key the screen
// model must be sound, and the tutor must keep reading keys until it is
// led back to the menu and ended with X. Seeds are fixed, so a failure
// comes back with the same keys.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "console/console.h"
#include "lexicon/strong_verb_tree.h"
#include "quiz/quiz_verb_list.h"
#include "shell/tutor.h"

namespace zentrivo {
namespace {

namespace fs = std::filesystem;

// Enough keys to wander through every screen of an item many times over,
// few enough for CI; the environment may ask for more.
std::size_t KeysPerRun() {
  const char* more = std::getenv("ZENTRIVO_MONKEY_KEYS");
  return more != nullptr ? std::strtoul(more, nullptr, 10) : 20000;
}
constexpr std::size_t KeysToLeave = 3000;

// The words a student would type: every stem of both lists.
std::vector<std::string> ListWords() {
  std::vector<std::string> words;
  const auto read = [&](const char* name, std::size_t recordSize) {
    std::ifstream file(fs::path(ZENTRIVO_RUN_DIR) / name, std::ios::binary);
    std::string record(recordSize, '\0');
    while (file.read(record.data(), static_cast<std::streamsize>(recordSize))) {
      const std::size_t length = std::min<std::size_t>(static_cast<unsigned char>(record[0]), 15);
      words.push_back(record.substr(1, length));
    }
  };
  read("sverbs.dat", 48);
  read("averbs.dat", 16);
  return words;
}

// The colours of every screen: white and cyan on blue, the blinking cyan of
// a wrong answer, and the magenta panels.
bool IsTutorAttribute(std::uint8_t attribute) {
  static constexpr std::uint8_t Attributes[] = {
      AttributeOf(PcColour::White, PcColour::Blue),    AttributeOf(PcColour::Cyan, PcColour::Blue),
      AttributeOf(Blinking(PcColour::Cyan), PcColour::Blue), AttributeOf(PcColour::White, PcColour::Magenta),
      AttributeOf(PcColour::Cyan, PcColour::Magenta),
  };
  return std::find(std::begin(Attributes), std::end(Attributes), attribute) != std::end(Attributes);
}

class MonkeyBackend : public TerminalBackend {
 public:
  MonkeyBackend(unsigned seed, int item, std::vector<std::string> words)
      : random_(seed), item_(item), words_(std::move(words)) {
    Start();
  }

  // Past the banner and into the item, at the start and each time a random
  // X has ended the tutor early; false once the keys are spent.
  bool Start() {
    if (typed_ >= KeysPerRun()) return false;
    pending_.clear();
    Queue("\r" + std::to_string(item_) + "\r");
    return true;
  }

  void Present(const ScreenSnapshot& screen, int column, int row) override {
    // The screen the terminal is asked to show must be one it can show.
    if (column < 1 || column > ScreenColumns || row < 1 || row > ScreenRows) {
      failure_ = "the cursor is off the screen at (" + std::to_string(column) + ", " + std::to_string(row) + ")";
    }
    if (column != CursorColumn() || row != CursorRow() || &screen != &ScreenMemory()) {
      failure_ = "the terminal is shown something other than the model";
    }
    // Every attribute byte is one the tutor's screens draw in, and so are
    // the colours it will write in next; no character is 0, which nothing draws.
    for (int row = 1; row <= ScreenRows; ++row) {
      for (int column = 1; column <= ScreenColumns; ++column) {
        const Cell cell = screen.CellAt(column, row);
        if (!IsTutorAttribute(cell.attribute) || cell.character == 0) {
          failure_ = "cell (" + std::to_string(column) + ", " + std::to_string(row) + ") holds character " +
                     std::to_string(cell.character) + " in attribute " + std::to_string(cell.attribute);
        }
      }
    }
    if (!IsTutorAttribute(AttributeOf(CurrentForeground(), CurrentBackground()))) {
      failure_ = "the current colours are none the tutor draws in";
    }
  }

  Key ReadKey() override {
    ++reads;
    if (!failure_.empty()) throw std::runtime_error(failure_);
    if (pending_.empty()) {
      if (typed_ < KeysPerRun()) {
        Invent();
      } else if (leaving_ < KeysToLeave) {
        Leave();
      } else {
        return Key::Of(Key::Kind::EndOfInput);  // never led back to the exit
      }
    }
    const Key key = pending_.front();
    pending_.erase(pending_.begin());
    return key;
  }

  void Bell() override {}

  std::atomic<std::size_t> reads{0};

 private:
  void Queue(std::string_view text) {
    for (const char c : text) {
      const auto byte = static_cast<std::uint8_t>(c);
      if (c == '\r') {
        pending_.push_back(Key::Of(Key::Kind::Enter));
      } else if (c == '\b') {
        pending_.push_back(Key::Of(Key::Kind::Backspace));
      } else if (c == '\x1b') {
        pending_.push_back(Key::Of(Key::Kind::Escape));
      } else {
        pending_.push_back(Key::Char(byte));
      }
    }
  }

  // One burst of keys, biased towards what the screens ask for.
  void Invent() {
    static constexpr const char* Answers[] = {"Y", "N", "y", "n", "A", "P", "L", "X", "x", "S", "Q"};
    const int kind = std::uniform_int_distribution<int>(0, 99)(random_);
    std::string burst;
    if (kind < 25) {
      burst = std::to_string(std::uniform_int_distribution<int>(0, 26)(random_)) + "\r";
    } else if (kind < 45) {
      burst = words_.empty() ? "walk" : words_[std::uniform_int_distribution<std::size_t>(0, words_.size() - 1)(random_)];
      if (kind < 30) burst = "un" + burst;
      if (kind >= 30 && kind < 33) burst += " up";
      burst += "\r";
    } else if (kind < 65) {
      burst = std::string(Answers[std::uniform_int_distribution<std::size_t>(0, std::size(Answers) - 1)(random_)]) + "\r";
    } else if (kind < 75) {
      burst = "\r";
    } else if (kind < 80) {
      burst = "\b";
    } else if (kind < 83) {
      burst = "\x1b";
    } else if (kind < 88) {
      // A long paste, past the end of the row and of the line.
      const int length = std::uniform_int_distribution<int>(20, 200)(random_);
      for (int i = 0; i < length; ++i) burst.push_back(static_cast<char>(std::uniform_int_distribution<int>(32, 126)(random_)));
      if (kind < 86) burst += "\r";
    } else if (kind < 93) {
      for (int i = 0; i < 4; ++i) burst.push_back(static_cast<char>(std::uniform_int_distribution<int>(128, 255)(random_)));
    } else if (kind < 97) {
      // The editing keys, and a control key of any code.
      static constexpr Key::Kind Editing[] = {Key::Kind::Left, Key::Kind::Right, Key::Kind::Home,
                                              Key::Kind::End,  Key::Kind::Delete, Key::Kind::Ignored};
      for (int i = 0; i < 3; ++i) {
        pending_.push_back(Key::Of(Editing[std::uniform_int_distribution<std::size_t>(0, std::size(Editing) - 1)(random_)]));
      }
      pending_.push_back({Key::Kind::Control, static_cast<std::uint8_t>(std::uniform_int_distribution<int>(0, 31)(random_))});
    } else {
      burst = "\r\r\r";
    }
    typed_ += burst.size() + 1;
    Queue(burst);
  }

  // Out of everything, by a random walk over the answers that settle each
  // kind of question: empty lines pass a pause and end a section or quiz,
  // 1, A, N and "will" answer the choices, and X at the menu ends it all.
  void Leave() {
    static constexpr const char* Lines[] = {"", "", "", "1", "A", "N", "will", "X"};
    const std::string line = std::string("\x1b") + Lines[std::uniform_int_distribution<int>(0, 7)(random_)] + "\r";
    leaving_ += line.size();
    Queue(line);
  }

  std::mt19937 random_;
  int item_;
  std::vector<std::string> words_;
  std::vector<Key> pending_;
  std::size_t typed_ = 0;
  std::size_t leaving_ = 0;
  std::string failure_;
};

// Aborts the whole run when the tutor stops reading keys: a loop that
// never waits would otherwise hang the suite instead of failing it.
class ReadWatchdog {
 public:
  explicit ReadWatchdog(const std::atomic<std::size_t>& reads) : thread_([this, &reads] {
    std::unique_lock lock(mutex_);
    std::size_t seen = reads;
    while (!stop_) {
      if (wake_.wait_for(lock, std::chrono::seconds(60), [this] { return stop_; })) break;
      if (reads == seen) {
        std::fputs("monkey: the tutor has read no key for a minute\n", stderr);
        std::abort();
      }
      seen = reads;
    }
  }) {}
  ~ReadWatchdog() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::thread thread_;
};

class MonkeyTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    previous_ = fs::current_path();
    fs::current_path(ZENTRIVO_RUN_DIR);  // where the tutor finds both lists
    StrongVerbTree.Clear();
    ResetConsole();
  }
  void TearDown() override {
    SetTerminalBackend(nullptr);
    fs::current_path(previous_);
    StrongVerbTree.Clear();
  }
  fs::path previous_;
};

TEST_P(MonkeyTest, EveryKeyLeavesASoundScreenAndTheTutorEndsOnX) {
  const int item = GetParam();
  for (const unsigned seed : {1u, 2u}) {
    SCOPED_TRACE("item " + std::to_string(item) + ", seed " + std::to_string(seed));
    ResetConsole();
    MonkeyBackend monkey(seed * 1000u + static_cast<unsigned>(item), item, ListWords());
    SetTerminalBackend(&monkey);
    ReadWatchdog watchdog(monkey.reads);
    // The real menu, but the quizzes draw their verbs from a fixed seed
    // instead of the clock, so that a failure comes back as it was.
    QuizRandom random([seed] { return seed; });
    MenuEntries entries = TutorMenuEntries(random);
    // Which items the keys reached, to be sure they drove what they claim.
    std::array<int, 25> entered{};
    for (MenuItem& item : entries) {
      item.run = [&entered, run = item.run](std::int16_t number) {
        ++entered[static_cast<std::size_t>(number)];
        run(number);
      };
    }
    try {
      int runs = 0;
      do {
        RunTutor(entries);
        ++runs;
      } while (monkey.Start());
      RecordProperty("runs", runs);
    } catch (const EndOfInput&) {
      std::string screen;
      for (int row = 1; row <= ScreenRows; ++row) screen += TextAt(1, row, ScreenColumns) + "\n";
      ADD_FAILURE() << "the tutor was not led back to X and out within " << KeysToLeave << " keys; it shows\n"
                    << screen;
    } catch (const std::exception& error) {
      ADD_FAILURE() << error.what() << " after " << monkey.reads << " keys";
    }
    SetTerminalBackend(nullptr);
    EXPECT_GT(monkey.reads.load(), KeysPerRun() / 2) << "the keys were read";
    EXPECT_GT(entered[static_cast<std::size_t>(item)], 0) << "the item itself ran";
    EXPECT_GT(std::count_if(entered.begin() + 1, entered.end(), [](int n) { return n > 0; }), 3)
        << "the keys wandered into other items too";
    EXPECT_EQ(CurrentForeground(), PcColour::LightGrey) << "the exit sequence ran";
  }
}

INSTANTIATE_TEST_SUITE_P(FromEveryMenuItem, MonkeyTest, ::testing::Range(1, 25),
                         [](const ::testing::TestParamInfo<int>& info) { return "item_" + std::to_string(info.param); });

}  // namespace
}  // namespace zentrivo
