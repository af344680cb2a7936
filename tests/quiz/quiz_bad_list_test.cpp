// What users make of "averbs.dat" besides a list: a FIFO blocked the quiz in
// its open, a device was read without end. Each is a list not found.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "console/console.h"
#include "quiz/quiz_fixture.h"
#include "quiz/quiz_verb_list.h"

namespace zentrivo {
namespace {

namespace fs = std::filesystem;

using QuizBadListTest = testing::QuizFolderTest;

TEST_F(QuizBadListTest, OnlyARegularFileIsAList) {
  struct Case {
    const char* name;
    std::function<void()> make;
  };
  const Case cases[] = {
      {"a FIFO", [] { ASSERT_EQ(mkfifo(QuizVerbFileName, 0600), 0); }},
      {"a link to /dev/zero", [] { fs::create_symlink("/dev/zero", QuizVerbFileName); }},
      {"a link to /dev/urandom", [] { fs::create_symlink("/dev/urandom", QuizVerbFileName); }},
      {"a dangling link", [] { fs::create_symlink("nowhere.dat", QuizVerbFileName); }},
  };
  // The cases share one file name, so the loop clears it before each. remove_all takes away a link
  // itself and not its target, so /dev/zero and /dev/urandom are left alone, and it does nothing
  // when the name is free.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(QuizVerbFileName);
    c.make();
    // The Return has to be queued before the open, because the refusal waits for one. The count of
    // 0 pending lines below shows that it was read.
    keys.Line("");
    QuizVerbList list;
    EXPECT_FALSE(OpenQuizVerbList(list));
    EXPECT_EQ(TextAt(1, 1, 42), "File averbs.dat not found.  Press Return. ");
    EXPECT_EQ(keys.PendingLines(), 0u);
  }
  fs::remove_all(QuizVerbFileName);
  WriteQuizVerbs({"walk"});
  // The same kind of link as in the cases, but ending at a regular file: the target decides, not
  // the link.
  fs::create_symlink(QuizVerbFileName, "link.dat");
  QuizVerbList list;
  EXPECT_TRUE(OpenQuizVerbList("link.dat", list)) << "a link to a list is that list";
  EXPECT_EQ(list.count, 1);
}

TEST_F(QuizBadListTest, AFileWithoutReadPermissionIsNotFound) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  WriteQuizVerbs({"walk"});
  // The file stays regular and holds a whole record, so the missing read permission alone makes
  // the open fail.
  fs::permissions(QuizVerbFileName, fs::perms::none);
  keys.Line("");
  QuizVerbList list;
  EXPECT_FALSE(OpenQuizVerbList(list));
  EXPECT_EQ(TextAt(1, 1, 42), "File averbs.dat not found.  Press Return. ");
}

}  // namespace
}  // namespace zentrivo
