/*
 * Transfers blocks of records directly between the caller's buffer and the host file, without a
 * buffer of its own. Open sets the descriptor, the access mode and the record size together, and
 * the block calls then work at pos_, a byte offset kept here, because pread and pwrite leave the
 * descriptor's own offset alone. Every operation but Assign and the opening calls requires an open
 * file.
 */
#include "untypedfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "hostfile.h"
#include "ioerror.h"

namespace rtl {

UntypedFile::~UntypedFile() {
  if (fd_ >= 0) ::close(fd_);
}

void UntypedFile::Assign(std::string dosName) { name_ = std::move(dosName); }

bool UntypedFile::Open(int flags, std::size_t recordSize) {
  // The earlier file is closed before any check, so a failed reopening leaves the object closed.
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (name_.empty()) return IoFail(kFileNotAssigned);
  // Block counts, FilePos and FileSize divide by the record size, so zero is refused here.
  if (recordSize == 0) return IoFail(kInvalidSeek);
  int code = 0;
  const int fd = OpenRegularFile(name_, flags, &code);
  if (fd < 0) return IoFail(code);
  fd_ = fd;
  writable_ = (flags & O_ACCMODE) != O_RDONLY;
  recordSize_ = recordSize;
  pos_ = 0;
  return true;
}

void UntypedFile::Reset(std::size_t recordSize) { Open(O_RDONLY, recordSize); }

void UntypedFile::Rewrite(std::size_t recordSize) {
  Open(O_RDWR | O_CREAT | O_TRUNC, recordSize);
}

void UntypedFile::BlockRead(void* buffer, std::size_t count, std::size_t* result) {
  // Set first, so the caller finds 0 on every early return, also after a read error partway.
  if (result) *result = 0;
  if (fd_ < 0) {
    IoFail(kFileNotOpen);
    return;
  }
  const std::size_t want = count * recordSize_;
  std::size_t got = 0;
  auto* out = static_cast<unsigned char*>(buffer);
  while (got < want) {
    const ssize_t n = ::pread(fd_, out + got, want - got, static_cast<off_t>(pos_ + got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Bytes that arrived before the error still count in the position.
      pos_ += got;
      IoFail(IoCodeFromErrno(errno));
      return;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  pos_ += got;
  // Only whole records count, though the position moves by bytes: asking for 3 records of 128 from
  // a 300-byte file gives 2 and leaves pos_ at 300.
  if (result) *result = got / recordSize_;
  else if (got < want) IoFail(kReadBeyondEnd);
}

void UntypedFile::BlockWrite(const void* buffer, std::size_t count, std::size_t* result) {
  if (result) *result = 0;
  if (fd_ < 0) {
    IoFail(kFileNotOpen);
    return;
  }
  if (!writable_) {
    IoFail(kFileNotOpenForOutput);
    return;
  }
  const std::size_t want = count * recordSize_;
  std::size_t put = 0;
  const auto* in = static_cast<const unsigned char*>(buffer);
  int err = 0;
  while (put < want) {
    const ssize_t n = ::pwrite(fd_, in + put, want - put, static_cast<off_t>(pos_ + put));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that accepts nothing is treated as a full disk, which also ends the loop.
      err = n < 0 ? errno : ENOSPC;
      break;
    }
    put += static_cast<std::size_t>(n);
  }
  pos_ += put;
  if (result) *result = put / recordSize_;
  // When the caller takes a count, a full disk shows only as a smaller count; other errors are
  // still reported. If 300 bytes of ten 128-byte records fit, the result is 2 without an error, or
  // code 101 when no result was asked for.
  if (put < want && (!result || (err != ENOSPC && err != EDQUOT)))
    IoFail(err == ENOSPC || err == EDQUOT ? kDiskFull : IoCodeFromErrno(err));
}

void UntypedFile::Seek(std::int64_t k) {
  if (fd_ < 0) {
    IoFail(kFileNotOpen);
    return;
  }
  if (k < 0) {
    IoFail(kInvalidSeek);
    return;
  }
  pos_ = static_cast<std::uint64_t>(k) * recordSize_;
}

std::int64_t UntypedFile::FilePos() const {
  // The comma yields the value returned when the check is off and IoFail does not throw.
  if (fd_ < 0) return IoFail(kFileNotOpen), 0;
  return static_cast<std::int64_t>(pos_ / recordSize_);
}

std::int64_t UntypedFile::FileSize() const {
  if (fd_ < 0) return IoFail(kFileNotOpen), 0;
  struct stat st{};
  if (::fstat(fd_, &st) != 0) return IoFail(IoCodeFromErrno(errno)), 0;
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(st.st_size) / recordSize_);
}

bool UntypedFile::Eof() const {
  if (fd_ < 0) return IoFail(kFileNotOpen), true;
  // The size is asked for anew on each call, since BlockWrite can make the file grow.
  struct stat st{};
  if (::fstat(fd_, &st) != 0) return IoFail(IoCodeFromErrno(errno)), true;
  return pos_ >= static_cast<std::uint64_t>(st.st_size);
}

void UntypedFile::Close() {
  if (fd_ < 0) {
    IoFail(kFileNotOpen);
    return;
  }
  const int rc = ::close(fd_);
  // Marked closed before a failure is reported, so the destructor does not close the descriptor
  // again if IoFail throws.
  fd_ = -1;
  if (rc != 0) IoFail(IoCodeFromErrno(errno));
}

}  // namespace rtl
