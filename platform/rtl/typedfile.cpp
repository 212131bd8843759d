#include "typedfile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "dospath.h"
#include "ioerror.h"

namespace rtl {

TypedFile::~TypedFile() {
  if (map_) ::munmap(const_cast<unsigned char*>(map_), bytes_);
  if (fd_ >= 0) ::close(fd_);
}

void TypedFile::Assign(std::string dosName) { name_ = std::move(dosName); }

void TypedFile::CheckOpen() const {
  if (fd_ < 0) throw EInOutError(kFileNotOpen);
}

void TypedFile::Reset() {
  if (fd_ >= 0) Close();
  int code = 0;
  auto host = ResolveDosPath(name_, &code);
  if (!host) throw EInOutError(code);
  const int fd = ::open(host->c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw EInOutError(IoCodeFromErrno(errno));
  struct stat st{};
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    throw EInOutError(IoCodeFromErrno(err));
  }
  if (S_ISDIR(st.st_mode)) {
    ::close(fd);
    throw EInOutError(kFileAccessDenied);
  }
  const unsigned char* map = nullptr;
  const auto bytes = static_cast<std::uint64_t>(st.st_size);
  if (bytes > 0 && S_ISREG(st.st_mode)) {
    void* p = ::mmap(nullptr, bytes, PROT_READ, MAP_PRIVATE, fd, 0);
    if (p == MAP_FAILED) {
      const int err = errno;
      ::close(fd);
      throw EInOutError(IoCodeFromErrno(err));
    }
    map = static_cast<const unsigned char*>(p);
  }
  fd_ = fd;
  map_ = map;
  bytes_ = map ? bytes : 0;
  pos_ = 0;
}

void TypedFile::Fail(int code) { throw EInOutError(code); }

void TypedFile::ReadBytes(void* buffer, std::size_t size) {
  CheckOpen();
  if (pos_ > bytes_ || bytes_ - pos_ < size) throw EInOutError(kReadBeyondEnd);
  std::memcpy(buffer, map_ + pos_, size);
  pos_ += size;
}

bool TypedFile::Eof() const {
  CheckOpen();
  return pos_ >= bytes_;
}

std::int64_t TypedFile::FileSize() const {
  CheckOpen();
  return static_cast<std::int64_t>(bytes_ / recordSize_);
}

std::int64_t TypedFile::FilePos() const {
  CheckOpen();
  return static_cast<std::int64_t>(pos_ / recordSize_);
}

void TypedFile::Close() {
  CheckOpen();
  if (map_) ::munmap(const_cast<unsigned char*>(map_), bytes_);
  map_ = nullptr;
  bytes_ = 0;
  pos_ = 0;
  const int rc = ::close(fd_);
  fd_ = -1;
  if (rc != 0) throw EInOutError(IoCodeFromErrno(errno));
}

}  // namespace rtl
