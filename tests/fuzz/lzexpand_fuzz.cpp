// Fuzz target: the LZ expansion of arbitrary bytes, checked against an
// expander written here from the compressed format alone: the result, every
// byte written, and a copy unchanged of whatever is not in that format.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "win/lzexpand.h"

namespace {

struct Expansion {
  long result;
  std::string bytes;
};

// The format: an eight-byte signature, the method 'A', the last character of
// the name, the expanded length (32 bits, low byte first), then groups of a
// control byte and up to eight items, its low bit first: a set bit stands
// for one literal byte, a clear one for two bytes that copy 3 to 18 bytes
// from a 4096-byte window (position: 8 bits, then the high 4 bits of the
// second byte; length: its low 4 bits plus 3). The window starts filled with
// blanks and takes each byte written from position 4080 on. The data end
// where the input does, wherever that falls; they must then have given
// exactly the length of the header. Anything shorter than the header or
// without the signature is copied as it stands.
Expansion Expected(const std::uint8_t* data, std::size_t size) {
  static const std::uint8_t kSignature[8] = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33};
  if (size < 14 || std::memcmp(data, kSignature, 8) != 0)
    return {static_cast<long>(size), std::string(reinterpret_cast<const char*>(data), size)};
  if (data[8] != 'A') return {win::LZERROR_UNKNOWNALG, {}};
  const std::uint32_t length = data[10] | data[11] << 8 | data[12] << 16 | std::uint32_t(data[13]) << 24;
  std::uint8_t window[4096];
  std::memset(window, ' ', sizeof window);
  unsigned pos = 4096 - 16;
  std::string out;
  auto put = [&](std::uint8_t b) {
    window[pos] = b;
    out.push_back(static_cast<char>(b));
    pos = (pos + 1) % 4096;
  };
  std::size_t at = 14;
  while (at < size) {
    const std::uint8_t control = data[at++];
    for (int bit = 0; bit < 8; ++bit) {
      if (control >> bit & 1) {
        if (at >= size) break;
        put(data[at++]);
      } else {
        if (at + 2 > size) {
          at = size;
          break;
        }
        unsigned from = data[at] | (data[at + 1] & 0xF0) << 4;
        const int len = (data[at + 1] & 0x0F) + 3;
        at += 2;
        for (int k = 0; k < len; ++k) {
          put(window[from]);
          from = (from + 1) % 4096;
        }
      }
    }
  }
  return {out.size() == length ? static_cast<long>(out.size()) : win::LZERROR_READ, out};
}

int MemoryFile(const std::uint8_t* data, std::size_t size) {
  const int fd = ::memfd_create("lz", MFD_CLOEXEC);
  std::size_t done = 0;
  while (fd >= 0 && done < size) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n <= 0) std::abort();
    done += static_cast<std::size_t>(n);
  }
  return fd;
}

std::string Contents(int fd) {
  std::string bytes;
  char chunk[65536];
  for (off_t at = 0;;) {
    const ssize_t n = ::pread(fd, chunk, sizeof chunk, at);
    if (n <= 0) return bytes;
    bytes.append(chunk, static_cast<std::size_t>(n));
    at += n;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int in = MemoryFile(data, size);
  const int out = ::memfd_create("lz", MFD_CLOEXEC);
  if (in < 0 || out < 0) std::abort();
  const bool signed_ = size >= 8 && std::memcmp(data, "SZDD\x88\xF0\x27\x33", 8) == 0;
  if (win::IsCompressed(in) != signed_) {
    std::fprintf(stderr, "IsCompressed says %d for %zu bytes\n", !signed_, size);
    std::abort();
  }
  const long result = win::LZCopy(in, out);
  const std::string written = Contents(out);
  ::close(in);
  ::close(out);
  const Expansion expected = Expected(data, size);
  if (result != expected.result || written != expected.bytes) {
    std::fprintf(stderr, "LZCopy gave %ld and %zu bytes, the format %ld and %zu bytes\n", result, written.size(),
                 expected.result, expected.bytes.size());
    std::abort();
  }
  return 0;
}
