#include "win/lzexpand.h"

#include <mspack.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>

namespace win {
namespace {

constexpr unsigned char kSignature[8] = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33};
constexpr int kHeaderSize = 14;

// libmspack names its files by text; the "names" handed to it here are
// pointers to these records, so it reads and writes the caller's open files.
struct FdFile {
  int fd;
  bool failed = false;
  std::int64_t written = 0;
  // Bytes not yet written: the expander hands them on one at a time. (The
  // member initializer lets `FdFile f{fd}` leave it out without a warning.)
  std::string buffer{};
};

struct FdSystem {
  mspack_system sys;
  FdFile* in;
  FdFile* out;
};

mspack_file* FdOpen(mspack_system*, const char* name, int) {
  return reinterpret_cast<mspack_file*>(const_cast<char*>(name));
}
void FdClose(mspack_file*) {}

int FdRead(mspack_file* f, void* buf, int bytes) {
  auto* file = reinterpret_cast<FdFile*>(f);
  for (;;) {
    const ssize_t n = ::read(file->fd, buf, static_cast<size_t>(bytes));
    if (n >= 0) return static_cast<int>(n);
    if (errno != EINTR) {
      file->failed = true;
      return -1;
    }
  }
}

constexpr std::size_t kBufferSize = 65536;

// Writes out what the buffer holds; false (and the file marked failed) when
// the file takes it not.
bool Flush(FdFile& file) {
  if (file.failed) return false;
  const char* p = file.buffer.data();
  std::size_t left = file.buffer.size();
  while (left > 0) {
    const ssize_t n = ::write(file.fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      file.failed = true;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  file.buffer.clear();
  return true;
}

int FdWrite(mspack_file* f, void* buf, int bytes) {
  auto* file = reinterpret_cast<FdFile*>(f);
  if (file->failed || bytes < 0) return -1;
  file->buffer.append(static_cast<const char*>(buf), static_cast<std::size_t>(bytes));
  if (file->buffer.size() >= kBufferSize && !Flush(*file)) return -1;
  file->written += bytes;
  return bytes;
}

int FdSeek(mspack_file* f, off_t offset, int mode) {
  auto* file = reinterpret_cast<FdFile*>(f);
  const int whence = mode == MSPACK_SYS_SEEK_START ? SEEK_SET : mode == MSPACK_SYS_SEEK_CUR ? SEEK_CUR : SEEK_END;
  return ::lseek(file->fd, offset, whence) < 0 ? -1 : 0;
}

off_t FdTell(mspack_file* f) { return ::lseek(reinterpret_cast<FdFile*>(f)->fd, 0, SEEK_CUR); }

void FdMessage(mspack_file*, const char*, ...) {}
void* FdAlloc(mspack_system*, size_t bytes) { return std::malloc(bytes); }
void FdFree(void* p) { std::free(p); }
void FdCopy(void* src, void* dst, size_t bytes) { std::memmove(dst, src, bytes); }

bool ReadAll(int fd, unsigned char* buf, int size) {
  int got = 0;
  while (got < size) {
    const ssize_t n = ::read(fd, buf + got, static_cast<size_t>(size - got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    got += static_cast<int>(n);
  }
  return true;
}

// Copies the rest of `source` unchanged.
long PlainCopy(int source, int dest) {
  FdFile in{source}, out{dest};
  char buf[65536];
  for (;;) {
    const int n = FdRead(reinterpret_cast<mspack_file*>(&in), buf, sizeof buf);
    if (n < 0) return LZERROR_READ;
    if (n == 0) return Flush(out) ? static_cast<long>(out.written) : LZERROR_WRITE;
    if (FdWrite(reinterpret_cast<mspack_file*>(&out), buf, n) < 0) return LZERROR_WRITE;
  }
}

}  // namespace

bool IsCompressed(int fd) {
  unsigned char head[sizeof kSignature];
  const bool ok = ::lseek(fd, 0, SEEK_SET) == 0 && ReadAll(fd, head, sizeof head) &&
                  std::memcmp(head, kSignature, sizeof head) == 0;
  ::lseek(fd, 0, SEEK_SET);
  return ok;
}

long LZCopy(int source, int dest) {
  if (source < 0 || ::lseek(source, 0, SEEK_SET) < 0) return LZERROR_BADINHANDLE;
  if (dest < 0) return LZERROR_BADOUTHANDLE;
  unsigned char head[kHeaderSize];
  const bool whole = ReadAll(source, head, kHeaderSize);
  ::lseek(source, 0, SEEK_SET);
  if (!whole || std::memcmp(head, kSignature, sizeof kSignature) != 0) return PlainCopy(source, dest);
  if (head[8] != 'A') return LZERROR_UNKNOWNALG;
  const std::uint32_t length = head[10] | head[11] << 8 | head[12] << 16 | std::uint32_t(head[13]) << 24;

  FdFile in{source}, out{dest};
  FdSystem fs{{FdOpen, FdClose, FdRead, FdWrite, FdSeek, FdTell, FdMessage, FdAlloc, FdFree, FdCopy, nullptr},
              &in, &out};
  msszdd_decompressor* d = mspack_create_szdd_decompressor(&fs.sys);
  if (!d) return LZERROR_GLOBALLOC;
  const int rc = d->decompress(d, reinterpret_cast<const char*>(&in), reinterpret_cast<const char*>(&out));
  mspack_destroy_szdd_decompressor(d);
  if (!Flush(out)) return LZERROR_WRITE;
  if (in.failed) return LZERROR_READ;
  // libmspack takes data that end early as a whole file; the header's length
  // tells a truncated file from a complete one.
  if (rc != MSPACK_ERR_OK || out.written != static_cast<std::int64_t>(length)) return LZERROR_READ;
  return static_cast<long>(out.written);
}

}  // namespace win
