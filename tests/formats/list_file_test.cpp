/*
 * Exercises ListFile as a reader of fixed-size records: opening with a record size and a limit,
 * reading in sequence and reading by number. It also checks that Open refuses at once whatever is
 * not a regular file, and that a refused Open leaves the object closed.
 */
#include "formats/list_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>

namespace zentrivo {
namespace {

namespace fs = std::filesystem;

TEST(ListFileTest, ReadsRecordsInOrderAndByNumber) {
  const fs::path path = fs::temp_directory_path() / ("zentrivo-list-file-" + std::to_string(::getpid()));
  std::string bytes;
  // Record i is one letter four times over, chosen by i % 26, so a shifted or skipped record
  // shows. Record 27 holds 'b', as 27 % 26 is 1.
  for (int i = 0; i < 3000; ++i) bytes.append(4, static_cast<char>('a' + i % 26));
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size() + 0));
  ListFile file;
  ASSERT_EQ(file.Open(path.string(), 4, 3000), ListFile::Status::Opened);
  EXPECT_EQ(file.RecordCount(), 3000u);
  std::array<std::uint8_t, 4> record{};
  std::string read;
  while (file.ReadNext(record)) read.append(record.begin(), record.end());
  EXPECT_EQ(read, bytes) << "across the reads of many records at a time";
  // Reading by number still works after ReadNext has run to the end.
  ASSERT_TRUE(file.ReadAt(27, record));
  EXPECT_EQ(record[0], 'b');
  EXPECT_FALSE(file.ReadAt(3000, record)) << "past the last record";
  // One record over the limit. The object was open until now, and the failed Open must not leave
  // the earlier file in use.
  EXPECT_EQ(file.Open(path.string(), 4, 2999), ListFile::Status::TooManyRecords);
  EXPECT_FALSE(file.IsOpen());
  fs::remove(path);
}

TEST(ListFileTest, NeverOpensWhatIsNotARegularFile) {
  const fs::path fifo = fs::temp_directory_path() / ("zentrivo-list-fifo-" + std::to_string(::getpid()));
  fs::remove(fifo);
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ListFile file;
  EXPECT_EQ(file.Open(fifo.string(), 4, 10), ListFile::Status::CannotOpen) << "returns at once, no writer needed";
  fs::remove(fifo);
  for (const char* other : {"/dev/zero", "/dev/null", "/", "/nonexistent/list.dat"}) {
    EXPECT_EQ(file.Open(other, 4, 10), ListFile::Status::CannotOpen) << other;
    EXPECT_FALSE(file.IsOpen());
  }
  // A regular file this time, so the record size of 0 is what gets it refused.
  EXPECT_EQ(file.Open("/etc/passwd", 0, 10), ListFile::Status::CannotOpen) << "no records of no size";
}

}  // namespace
}  // namespace zentrivo
