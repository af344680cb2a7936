/*
 * Loads strong verb lists that are damaged, oversized, oddly ordered or not files at all, and
 * checks the status, the size of the tree and the lookups that follow. The fixture gives each test
 * a scratch folder and builds lists as raw bytes, through the real record encoder or by patching
 * its result. Sizes are taken at the exact limit and one record above it. The last test reads
 * plain records through ListFile, without the tree.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "formats/list_file.h"
#include "lexicon/strong_verb_file.h"
#include "lexicon/strong_verb_lookup.h"
#include "lexicon/strong_verb_tree.h"

namespace zentrivo {
namespace {

namespace fs = std::filesystem;

// The files users make of a list by copying, cutting, replacing and editing
// it by hand, each in a scratch folder.
class BadListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("zentrivo-bad-list-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string Path() const { return (folder_ / "sverbs.dat").string(); }

  // Returns the path, so that a test can write a list and use it in one expression.
  std::string Write(const std::string& bytes) const {
    std::ofstream(Path(), std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return Path();
  }

  static std::string Records(const std::vector<StrongVerb>& verbs) {
    std::string bytes;
    for (const auto& verb : verbs) {
      const auto record = EncodeStrongVerbRecord(verb);
      bytes.append(record.begin(), record.end());
    }
    return bytes;
  }

  // count records whose keys (the stems backwards) each sort after the one
  // before: the tree is one chain down its After links.
  static std::string ChainKey(std::size_t i) {
    // Writes i as four base-26 digits behind "zz". Each digit is inserted in front of the earlier
    // ones, which puts the most significant first and makes the keys sort as the numbers do: 0
    // gives zzaaaa, 27 gives zzaabb. Keys start to repeat after 26^4 = 456976 records.
    std::string key = "zz";
    for (std::size_t n = i, digit = 0; digit < 4; ++digit, n /= 26) key.insert(2, 1, static_cast<char>('a' + n % 26));
    return key;
  }
  static std::string ChainOrder(std::size_t count) {
    std::string bytes;
    bytes.reserve(count * StrongVerbRecordSize);
    for (std::size_t i = 0; i < count; ++i) {
      // The tree sorts by the reversed stem, so the key is reversed before it is stored: zzaabb
      // becomes the stem bbaazz.
      const auto record = EncodeStrongVerbRecord({ReverseWord(ChainKey(i)), "went", "gone"});
      bytes.append(record.begin(), record.end());
    }
    return bytes;
  }

  fs::path folder_;
};

TEST_F(BadListTest, OnlyARegularFileIsAList) {
  // Each of these once hung the tutor or was read without end.
  fs::create_directory(Path());
  StrongVerbList tree;
  EXPECT_EQ(ReadStrongVerbList(Path(), tree), StrongVerbListLoad::CannotOpen) << "a folder";
  fs::remove(Path());

  // Opening a FIFO for reading normally waits for a writer, and there is none here.
  ASSERT_EQ(mkfifo(Path().c_str(), 0600), 0);
  EXPECT_EQ(ReadStrongVerbList(Path(), tree), StrongVerbListLoad::CannotOpen) << "a FIFO, without blocking";
  fs::remove(Path());

  // Reached through links, so the refusal must rest on what the link leads to, not on the link
  // itself.
  for (const char* device : {"/dev/zero", "/dev/urandom", "/dev/null"}) {
    fs::create_symlink(device, Path());
    EXPECT_EQ(ReadStrongVerbList(Path(), tree), StrongVerbListLoad::CannotOpen) << "a link to " << device;
    fs::remove(Path());
  }
  EXPECT_EQ(ReadStrongVerbList(Path(), tree), StrongVerbListLoad::CannotOpen) << "no file";
  // The same tree went through all the refused loads above, and none of them may have added to it.
  EXPECT_EQ(tree.Size(), 0u);

  fs::create_symlink(Write(Records({{"go", "went", "gone"}})), folder_ / "link.dat");
  EXPECT_EQ(ReadStrongVerbList((folder_ / "link.dat").string(), tree), StrongVerbListLoad::Loaded)
      << "a link to a regular file is that file";
  EXPECT_EQ(tree.Size(), 1u);
}

TEST_F(BadListTest, AFileWithoutReadPermissionCannotBeOpened) {
  // Permission bits do not stop root, so the load would succeed there.
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  Write(Records({{"go", "went", "gone"}}));
  fs::permissions(Path(), fs::perms::none);
  StrongVerbList tree;
  EXPECT_EQ(ReadStrongVerbList(Path(), tree), StrongVerbListLoad::CannotOpen);
}

TEST_F(BadListTest, AListAboveTheLimitIsNotRead) {
  StrongVerbList tree;
  // The size decides, before anything is read: a file of holes will do.
  {
    std::ofstream out(Path(), std::ios::binary);
    // Seeking to the last byte and writing one gives a file of exactly MaxStrongVerbRecords + 1
    // records, the smallest that is too large, without filling the disk.
    out.seekp(static_cast<std::streamoff>((MaxStrongVerbRecords + 1) * StrongVerbRecordSize - 1));
    out.put('\0');
  }
  EXPECT_EQ(ReadStrongVerbList(Path(), tree), StrongVerbListLoad::TooManyRecords);
  EXPECT_EQ(tree.Size(), 0u);
  // One byte shorter, so the last record is incomplete and the whole ones are exactly at the
  // limit.
  fs::resize_file(Path(), MaxStrongVerbRecords * StrongVerbRecordSize + StrongVerbRecordSize - 1);
  EXPECT_EQ(ReadStrongVerbList(Path(), tree), StrongVerbListLoad::Loaded) << "a short tail is no record";
}

TEST_F(BadListTest, AListAtTheLimitInChainOrderLoadsAndAnswers) {
  // The worst shape for the tree: it gets as deep as the list is long, so code that recursed once
  // per level would go that deep too.
  Write(ChainOrder(MaxStrongVerbRecords));
  StrongVerbList tree;
  ASSERT_EQ(ReadStrongVerbList(Path(), tree), StrongVerbListLoad::Loaded);
  EXPECT_EQ(tree.Size(), MaxStrongVerbRecords);
  StrongVerb verb;
  // Key 0 was inserted first and is the top of the chain; the last key lies below all the others.
  EXPECT_TRUE(LookupStrongVerb(ReverseWord(ChainKey(0)), verb, tree));
  EXPECT_TRUE(LookupStrongVerb(ReverseWord(ChainKey(MaxStrongVerbRecords - 1)), verb, tree)) << "at the chain's end";
  EXPECT_FALSE(LookupStrongVerb("walk", verb, tree));
}

TEST_F(BadListTest, TheLoadCallsBackAndCanBeGivenUp) {
  // With 20000 records, four calls mean one for about every 5000 at the least.
  Write(ChainOrder(20000));
  StrongVerbList tree;
  int calls = 0;
  EXPECT_EQ(ReadStrongVerbList(Path(), tree, [&] { ++calls; }), StrongVerbListLoad::Loaded);
  EXPECT_GE(calls, 4) << "called every few thousand records";
  struct GiveUp {};
  // The callback gives up by throwing, and the exception has to reach the caller unchanged instead
  // of becoming a status. GiveUp is local to this test, so nothing else can throw it.
  EXPECT_THROW((void)ReadStrongVerbList(Path(), tree, [] { throw GiveUp{}; }), GiveUp);
}

TEST_F(BadListTest, RecordsAreLoadedAsStoredWhateverTheyHold) {
  // Blanks, capitals and bytes above 127 are kept: a lookup of a normalised
  // word never finds them, and nothing else goes wrong.
  std::string bytes = Records({{"sta nd", "stood", "stood"}, {"Go", "Went", "Gone"}, {"\xE9t\xE9", "\xFF", ""}});
  // The third record starts at twice the record size, and 16 bytes into it is the length of its
  // past stem. The value 200 must be cut to 15 characters: the stored \xFF and 14 zeros.
  bytes[StrongVerbRecordSize * 2 + 16] = static_cast<char>(200);  // length byte far above 15
  // Ten bytes are less than a record, so the tree still gets three verbs.
  Write(bytes + std::string(10, 'x'));
  StrongVerbList tree;
  ASSERT_EQ(ReadStrongVerbList(Path(), tree), StrongVerbListLoad::Loaded);
  EXPECT_EQ(tree.Size(), 3u);
  StrongVerb verb;
  EXPECT_TRUE(LookupStrongVerb("Go", verb, tree));
  EXPECT_EQ(verb.pastStem, "Went");
  // Lookup does not fold case: the stored Go answers to Go alone.
  EXPECT_FALSE(LookupStrongVerb("go", verb, tree));
  EXPECT_TRUE(LookupStrongVerb("\xE9t\xE9", verb, tree));
  EXPECT_EQ(verb.pastStem.size(), 15u) << "read as its 15 stored characters";
}

TEST(ListFileTest, ReadsRecordsInOrderAndByNumber) {
  const fs::path path = fs::temp_directory_path() / ("zentrivo-list-file-" + std::to_string(::getpid()));
  std::string bytes;
  for (int i = 0; i < 3000; ++i) bytes.append(4, static_cast<char>('a' + i % 26));
  // 3000 records of 4 bytes make 12000 bytes, each record one repeated letter, so the text read
  // back shows any lost or shifted record.
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size() + 0));
  ListFile file;
  ASSERT_EQ(file.Open(path.string(), 4, 3000), ListFile::Status::Opened);
  EXPECT_EQ(file.RecordCount(), 3000u);
  std::array<std::uint8_t, 4> record{};
  std::string read;
  while (file.ReadNext(record)) read.append(record.begin(), record.end());
  EXPECT_EQ(read, bytes) << "across the reads of many records at a time";
  // Records are numbered from 0: number 27 is the second 'b', and 3000 is the first one past the
  // end.
  ASSERT_TRUE(file.ReadAt(27, record));
  EXPECT_EQ(record[0], 'b');
  EXPECT_FALSE(file.ReadAt(3000, record)) << "past the last record";
  // The same file with a limit one lower. The object must end up closed, although it was open
  // before this call.
  EXPECT_EQ(file.Open(path.string(), 4, 2999), ListFile::Status::TooManyRecords);
  EXPECT_FALSE(file.IsOpen());
  fs::remove(path);
}

}  // namespace
}  // namespace zentrivo
