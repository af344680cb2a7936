/*
 * Reads fixed-size records from a regular file, either in order through a buffer or singly by
 * index. Open fixes the record size and count that both kinds of read are checked against. Both
 * fetch bytes by absolute offset, so ReadAt never disturbs the progress of ReadNext.
 */
#include "formats/list_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace zentrivo {

namespace {

constexpr std::size_t RecordsPerRead = 1024;

// Collects short reads until size bytes are in; the end of the file before that counts as failure,
// just as an error does.
bool ReadWhole(int fd, std::uint8_t* into, std::size_t size, off_t offset) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t count = pread(fd, into + done, size - done, offset + static_cast<off_t>(done));
    if (count > 0) {
      done += static_cast<std::size_t>(count);
    } else if (count < 0 && errno == EINTR) {
      continue;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

ListFile::~ListFile() { Close(); }

void ListFile::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  records_ = 0;
  nextRecord_ = 0;
  buffer_.clear();
  bufferAt_ = 0;
}

ListFile::Status ListFile::Open(const std::string& path, std::size_t recordSize, std::size_t recordLimit) {
  Close();
  // Looked at before the open: opening a FIFO waits for a writer, and
  // opening some devices does something.
  struct stat before {};
  if (recordSize == 0 || stat(path.c_str(), &before) != 0 || !S_ISREG(before.st_mode)) return Status::CannotOpen;
  // Non-blocking all the same, for a FIFO put in the file's place since.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return Status::CannotOpen;
  struct stat opened {};
  if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    close(fd);
    return Status::CannotOpen;
  }
  // The division drops a short tail: 100 bytes of 48-byte records count as 2. The limit is checked
  // in the wide type, before the count is narrowed.
  const auto records = static_cast<std::uintmax_t>(opened.st_size) / recordSize;
  if (records > recordLimit) {
    close(fd);
    return Status::TooManyRecords;
  }
  fd_ = fd;
  recordSize_ = recordSize;
  records_ = static_cast<std::size_t>(records);
  return Status::Opened;
}

bool ListFile::ReadNext(std::span<std::uint8_t> record) {
  if (fd_ < 0 || record.size() != recordSize_ || nextRecord_ >= records_) return false;
  if (bufferAt_ >= buffer_.size()) {
    // The last batch holds only what is left: 1500 records are read as 1024 and then 476.
    const std::size_t count = std::min(RecordsPerRead, records_ - nextRecord_);
    buffer_.resize(count * recordSize_);
    bufferAt_ = 0;
    if (!ReadWhole(fd_, buffer_.data(), buffer_.size(), static_cast<off_t>(nextRecord_ * recordSize_))) {
      // Shrunk, or a read error: what was read before stays read.
      buffer_.clear();
      // With the count lowered to the records already handed out, later calls return false without
      // trying the file again, and ReadAt refuses the lost ones too.
      records_ = nextRecord_;
      return false;
    }
  }
  std::memcpy(record.data(), buffer_.data() + bufferAt_, recordSize_);
  bufferAt_ += recordSize_;
  ++nextRecord_;
  return true;
}

bool ListFile::ReadAt(std::size_t index, std::span<std::uint8_t> record) const {
  if (fd_ < 0 || record.size() != recordSize_ || index >= records_) return false;
  return ReadWhole(fd_, record.data(), recordSize_, static_cast<off_t>(index * recordSize_));
}

}  // namespace zentrivo
