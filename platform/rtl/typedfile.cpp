/*
 * Loads a whole file into memory in Reset and serves reads from that copy. Seek and the reads only
 * move pos_, a byte offset, while bytes_ is the number of bytes really loaded; sizes and positions
 * in records are divisions of these. The descriptor stays open until Release or Close and marks
 * the file as open.
 */
#include "typedfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>

#include "hostfile.h"
#include "ioerror.h"

namespace rtl {

TypedFile::~TypedFile() { Release(); }

void TypedFile::Assign(std::string dosName) { name_ = std::move(dosName); }

void TypedFile::Release() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  data_.reset();
  bytes_ = 0;
  pos_ = 0;
}

void TypedFile::Reset() {
  if (fd_ >= 0) Release();
  int code = 0;
  const int fd = OpenRegularFile(name_, O_RDONLY, &code);
  if (fd < 0) return Fail(code);
  struct stat st{};
  if (::fstat(fd, &st) != 0) {
    code = IoCodeFromErrno(errno);
    ::close(fd);
    return Fail(code);
  }
  // The bytes the file holds now; one that shrinks meanwhile gives fewer.
  const auto size = static_cast<std::uint64_t>(st.st_size);
  // The nothrow form turns a failed allocation into an I/O error instead of std::bad_alloc.
  std::unique_ptr<unsigned char[]> data(new (std::nothrow) unsigned char[size ? size : 1]);
  if (!data) {
    ::close(fd);
    return Fail(kReadFault);
  }
  std::uint64_t got = 0;
  while (got < size) {
    const ssize_t n = ::pread(fd, data.get() + got, size - got, static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      code = IoCodeFromErrno(errno);
      ::close(fd);
      return Fail(code);
    }
    if (n == 0) break;
    got += static_cast<std::uint64_t>(n);
  }
  // Members are set only after the load has succeeded, so a failure above leaves the object closed
  // and empty.
  fd_ = fd;
  data_ = std::move(data);
  bytes_ = got;
  pos_ = 0;
}

void TypedFile::Fail(int code) { IoFail(code); }

void TypedFile::ReadBytes(void* buffer, std::size_t size) {
  if (fd_ < 0) return Fail(kNotOpen);
  // The first test keeps the unsigned subtraction from wrapping after a seek past the end. With
  // 128-byte records and 300 bytes, record 2 starts at 256 with 44 left: the read fails and the
  // position stays.
  if (pos_ > bytes_ || bytes_ - pos_ < size) return Fail(kReadBeyondEnd);
  std::memcpy(buffer, data_.get() + pos_, size);
  pos_ += size;
}

bool TypedFile::Eof() const {
  if (fd_ < 0) {
    Fail(kNotOpen);
    return true;
  }
  return pos_ >= bytes_;
}

std::int64_t TypedFile::FileSize() const {
  if (fd_ < 0) {
    Fail(kNotOpen);
    return 0;
  }
  return static_cast<std::int64_t>(bytes_ / recordSize_);
}

std::int64_t TypedFile::FilePos() const {
  if (fd_ < 0) {
    Fail(kNotOpen);
    return 0;
  }
  return static_cast<std::int64_t>(pos_ / recordSize_);
}

void TypedFile::Close() {
  if (fd_ < 0) return Fail(kNotOpen);
  const int fd = fd_;
  // With fd_ at -1, Release clears the buffer and counters but leaves the descriptor to the close
  // below, whose result can then be reported.
  fd_ = -1;
  Release();
  if (::close(fd) != 0) Fail(IoCodeFromErrno(errno));
}

}  // namespace rtl
