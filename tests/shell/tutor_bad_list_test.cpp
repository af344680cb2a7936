/*
 * Runs the tutor from banner to exit on strong verb lists that are sound, full-sized or unusable.
 * The list is looked up in the current folder, so the fixture moves into a scratch folder, and
 * each test puts its list there before it calls RunTutor. A watching backend keeps the first
 * screen shown and the screen at the first key wait, and can break off the load from its poll. The
 * tests compare those screens with the expected text and count the unread keys to tell how far the
 * tutor got. The verb tree is shared by the whole process, so it is cleared after each test.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "console/console.h"
#include "console/scripted_backend.h"
#include "lexicon/strong_verb_file.h"
#include "lexicon/strong_verb_tree.h"
#include "shell/tutor.h"

namespace zentrivo {
namespace {

namespace fs = std::filesystem;

// Keeps what the terminal showed first and what it showed at the first key
// wait, and stands for a signal arriving during the load by throwing from
// its poll.
class WatchingBackend : public ScriptedBackend {
 public:
  void Present(const ScreenSnapshot& screen, int column, int row) override {
    // Copied once and then left alone, because the screen passed in goes on changing.
    if (!firstShown) firstShown = screen;
    ScriptedBackend::Present(screen, column, row);
  }
  Key ReadKey() override {
    if (!shownAtFirstKey) {
      shownAtFirstKey = ScreenMemory();
      cursorAtFirstKey = CursorColumn();
    }
    return ScriptedBackend::ReadKey();
  }
  void Poll() override {
    ++polls;
    // The count is raised first, so the first poll is number 1 and the default of 0 never
    // interrupts.
    if (interruptAtPoll == polls) throw Interrupted{};
  }
  // Derived from nothing, so a handler for std::exception would not catch it on its way to the
  // test.
  struct Interrupted {};
  std::optional<ScreenSnapshot> firstShown;
  std::optional<ScreenSnapshot> shownAtFirstKey;
  int cursorAtFirstKey = 0;
  int polls = 0;
  int interruptAtPoll = 0;
};

// Reads a kept snapshot; TextAt would show the current screen, which has moved on by the time the
// tests look.
std::string ShownText(const ScreenSnapshot& screen, int column, int row, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    text.push_back(static_cast<char>(screen.CellAt(column + i, row).character));
  }
  return text;
}

// Each case runs in a scratch folder, where the tutor looks for its list.
class TutorBadListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = fs::current_path();
    folder_ = fs::temp_directory_path() / ("zentrivo-tutor-bad-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    // The name of a parameterised test contains a slash, as in ".../fifo", so the path can have
    // more than one level to create.
    fs::create_directories(folder_);
    fs::current_path(folder_);
    ResetConsole();
    SetTerminalBackend(&backend_);
  }
  void TearDown() override {
    SetTerminalBackend(nullptr);
    // The process leaves the scratch folder before the folder is removed.
    fs::current_path(previous_);
    fs::remove_all(folder_);
    StrongVerbTree.Clear();
  }

  static void WriteRecords(std::size_t count) {
    std::ofstream out(StrongVerbFileName, std::ios::binary);
    for (std::size_t i = 0; i < count; ++i) {
      std::string key = "zz";
      // Writes i as four base 26 digits after "zz", each inserted in front of the last: 0 gives
      // "zzaaaa", 1 "zzaaab" and 27 "zzaabb". The keys rise with i and stay distinct up to 26^4 =
      // 456976 records. The stem stored is the key reversed, "baaazz" for 1.
      for (std::size_t n = i, digit = 0; digit < 4; ++digit, n /= 26) key.insert(2, 1, static_cast<char>('a' + n % 26));
      const auto record = EncodeStrongVerbRecord({ReverseWord(key), "x", "y"});
      out.write(reinterpret_cast<const char*>(record.data()), static_cast<std::streamsize>(record.size()));
    }
  }

  WatchingBackend backend_;
  fs::path previous_;
  fs::path folder_;
};

TEST_F(TutorBadListTest, TheBannerIsOnTheTerminalBeforeTheLoad) {
  WriteRecords(3);
  backend_.TypeLine("").TypeLine("X");
  RunTutor(MenuEntries{});
  ASSERT_TRUE(backend_.firstShown.has_value());
  EXPECT_EQ(ShownText(*backend_.firstShown, 5, 22, 28), "Reading strong verb list ...");
  EXPECT_EQ(ShownText(*backend_.firstShown, 22, 3, 11), "ALGORITHMIC");
}

TEST_F(TutorBadListTest, ASignalDuringTheLoadEndsItAtOnce) {
  // The largest list still accepted, long enough for the load to reach a second poll.
  WriteRecords(MaxStrongVerbRecords);
  backend_.interruptAtPoll = 2;
  backend_.TypeLine("").TypeLine("X");
  EXPECT_THROW(RunTutor(MenuEntries{}), WatchingBackend::Interrupted);
  EXPECT_EQ(backend_.polls, 2) << "no more of the list is read";
  EXPECT_EQ(backend_.PendingKeys(), 3u) << "no key was waited for";
}

struct UnusableList {
  const char* name;
  std::function<void()> make;
  const char* firstLine;
  // Makes the test output show the case by its name.
  friend void PrintTo(const UnusableList& list, std::ostream* out) { *out << list.name; }
};

class TutorUnusableListTest : public TutorBadListTest, public ::testing::WithParamInterface<UnusableList> {};

TEST_P(TutorUnusableListTest, IsReportedOnTheFirstLineAndTheTutorEnds) {
  GetParam().make();
  bool sectionRan = false;
  static bool* ran = &sectionRan;
  const MenuEntries entries = {{1, {5, 4, "(1) P-forms of verbs"}, [](std::int16_t) { *ran = true; }}};
  // Three keys: a Return for the message, then 1 and Return, which would pick the item if the menu
  // came up. Two left over mean it never asked.
  backend_.TypeLine("").TypeLine("1");
  RunTutor(entries);
  EXPECT_FALSE(sectionRan);
  EXPECT_EQ(backend_.PendingKeys(), 2u) << "only the Return after the message is read";
  EXPECT_EQ(CurrentForeground(), PcColour::LightGrey) << "the exit sequence ran";
  // The message, as it stood at the wait for Return.
  ASSERT_TRUE(backend_.shownAtFirstKey.has_value());
  const std::string expected = GetParam().firstLine;
  EXPECT_EQ(ShownText(*backend_.shownAtFirstKey, 1, 1, static_cast<int>(expected.size())), expected);
  // The cursor waits right behind the message and its closing blank: the 42 characters of NotFound
  // put it in column 43.
  EXPECT_EQ(backend_.cursorAtFirstKey, static_cast<int>(expected.size()) + 1);
  EXPECT_EQ(ShownText(*backend_.shownAtFirstKey, 1, 2, 80), std::string(80, ' '));
}

const char* const NotFound = "File sverbs.dat not found.  Press Return. ";

// Each make runs inside the scratch folder. The link leads to a device that never reaches an end
// of file, so reading until the end would not finish.
INSTANTIATE_TEST_SUITE_P(
    Lists, TutorUnusableListTest,
    ::testing::Values(
        UnusableList{"folder", [] { fs::remove_all(StrongVerbFileName), fs::create_directory(StrongVerbFileName); },
                     NotFound},
        UnusableList{"fifo",
                     [] {
                       fs::remove_all(StrongVerbFileName);
                       // Opening a fifo for reading normally blocks until a writer comes, and here
                       // none does, so the tutor must turn it down without waiting on it.
                       ASSERT_EQ(mkfifo(StrongVerbFileName, 0600), 0);
                     },
                     NotFound},
        UnusableList{"link_to_dev_zero",
                     [] { fs::remove_all(StrongVerbFileName), fs::create_symlink("/dev/zero", StrongVerbFileName); },
                     NotFound},
        UnusableList{"too_many_records",
                     [] {
                       fs::remove_all(StrongVerbFileName);
                       // Writing just the last byte gives the file the length of one record too
                       // many without filling it; the gap reads as zeros.
                       std::ofstream(StrongVerbFileName, std::ios::binary)
                           .seekp(static_cast<std::streamoff>((MaxStrongVerbRecords + 1) * StrongVerbRecordSize - 1))
                           .put('\0');
                     },
                     "File sverbs.dat holds more than 100000 verbs.  Press Return. "}),
    [](const ::testing::TestParamInfo<UnusableList>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zentrivo
