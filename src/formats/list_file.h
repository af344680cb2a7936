#pragma once

// A verb list file opened for reading its fixed-size records, in a way that
// never blocks and never reads without end: only a regular file is a list.
// A FIFO, a device, a socket or a folder by the list's name counts as a file
// that cannot be opened, and is never opened at all.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace zentrivo {

class ListFile {
 public:
  enum class Status { Opened, CannotOpen, TooManyRecords };

  ListFile() = default;
  ~ListFile();
  ListFile(const ListFile&) = delete;
  ListFile& operator=(const ListFile&) = delete;

  // Counts the whole records when the file is opened (a short tail is not
  // one); more than recordLimit of them is refused before any is read.
  [[nodiscard]] Status Open(const std::string& path, std::size_t recordSize, std::size_t recordLimit);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  std::size_t RecordCount() const { return records_; }

  // The next record in file order, of the records counted at the open; false
  // after the last, or when the file has shrunk since.
  [[nodiscard]] bool ReadNext(std::span<std::uint8_t> record);
  // The record numbered index from 0; false when it cannot be read.
  [[nodiscard]] bool ReadAt(std::size_t index, std::span<std::uint8_t> record) const;

 private:
  int fd_ = -1;
  std::size_t recordSize_ = 0;
  std::size_t records_ = 0;
  std::size_t nextRecord_ = 0;
  // Records are read from the file many at a time.
  std::vector<std::uint8_t> buffer_;
  std::size_t bufferAt_ = 0;
};

}  // namespace zentrivo
