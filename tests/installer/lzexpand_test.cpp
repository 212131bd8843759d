#include "win/lzexpand.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>

#include "szdd.h"
#include "tempdir.h"

namespace {

// Expands `stored` (the bytes of a medium file) with LZCopy; returns its
// result and the bytes written.
std::pair<long, std::string> Expand(const std::string& stored) {
  TempDir dir;
  WriteBytes(dir / "in", stored);
  const int in = ::open((dir / "in").c_str(), O_RDONLY);
  const int out = ::open((dir / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const long rc = win::LZCopy(in, out);
  ::close(in);
  ::close(out);
  return {rc, ReadBytes(dir / "out")};
}

std::string Random(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(rng());
  return s;
}

std::string Words(std::size_t n) {
  std::mt19937 rng(7);
  const char* words[] = {"il ", "vocabolario ", "di ", "base ", "parola ", "è ", "amico "};
  std::string s;
  while (s.size() < n) s += words[rng() % 7];
  return s.substr(0, n);
}

TEST(LzCopy, ExpandsWhatTheCompressorWrites) {
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"one byte", "x"},
      {"blanks the window starts with", std::string(5000, ' ')},
      {"one byte repeated, overlapping copies", std::string(70000, 'a')},
      {"text", Words(300000)},
      {"random bytes", Random(100000, 3)},
      {"the window's whole reach", Random(5000, 4) + Random(5000, 4)},
  };
  for (const auto& [what, data] : cases) {
    const std::string stored = medium::CompressSzdd(data, 'E');
    ASSERT_EQ(stored.substr(0, 10), std::string("SZDD\x88\xF0\x27\x33" "AE", 10)) << what;
    const auto [rc, out] = Expand(stored);
    EXPECT_EQ(rc, static_cast<long>(data.size())) << what;
    EXPECT_TRUE(out == data) << what;
  }
  EXPECT_LT(medium::CompressSzdd(Words(300000), 'X').size(), 150000u);
}

TEST(LzCopy, CopiesAFileThatIsNotCompressedUnchanged) {
  std::vector<std::string> inputs = {std::string(), std::string("SZDD"), Random(20000, 5)};
  // A compressed file with any one byte of its eight-byte signature other is
  // none: it begins as one, but is copied as it stands.
  const std::string stored = medium::CompressSzdd(Words(3000), 'E');
  for (std::size_t i = 0; i < 8; ++i) {
    inputs.push_back(stored);
    inputs.back()[i] = static_cast<char>(inputs.back()[i] ^ 0x01);
  }
  for (const std::string& data : inputs) {
    const auto [rc, out] = Expand(data);
    EXPECT_EQ(rc, static_cast<long>(data.size())) << ::testing::PrintToString(data.substr(0, 8));
    EXPECT_TRUE(out == data) << ::testing::PrintToString(data.substr(0, 8));
  }
}

TEST(LzCopy, ReportsATruncatedOrDamagedCompressedFile) {
  const std::string stored = medium::CompressSzdd(Words(50000), 'E');
  EXPECT_EQ(Expand(stored.substr(0, stored.size() / 2)).first, win::LZERROR_READ);
  EXPECT_EQ(Expand(stored.substr(0, 14)).first, win::LZERROR_READ);
  EXPECT_EQ(Expand(stored + "trailing").first, win::LZERROR_READ);
  std::string other = stored;
  other[8] = 'B';
  EXPECT_EQ(Expand(other).first, win::LZERROR_UNKNOWNALG);
  EXPECT_EQ(win::LZCopy(-1, 1), win::LZERROR_BADINHANDLE);
}

// A destination that takes no more (a full disk) fails the copy, however
// little of it is left to write at the end.
TEST(LzCopy, ReportsADestinationThatCannotBeWritten) {
  TempDir dir;
  for (const std::string& stored : {medium::CompressSzdd(Words(300000), 'E'), medium::CompressSzdd("x", 'E'),
                                    Random(100000, 6), std::string("y")}) {
    WriteBytes(dir / "in", stored);
    const int in = ::open((dir / "in").c_str(), O_RDONLY);
    const int full = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    EXPECT_EQ(win::LZCopy(in, full), win::LZERROR_WRITE) << stored.size();
    ::close(in);
    ::close(full);
  }
}

// A compressed file of `n` zero bytes, written from the format itself rather
// than by the compressor: one literal zero, then copies of 18 bytes (the
// longest) from that first byte's window position, which the expander
// repeats as it writes; the rest as a shorter copy or literals. It is about
// a ninth of `n`, so sizes past 16 MiB stay cheap.
std::string SzddOfZeros(std::uint32_t n) {
  std::string out("SZDD\x88\xF0\x27\x33" "AE", 10);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(n >> (8 * i)));
  std::size_t control = 0;
  int items = 8;
  auto item = [&](bool literal) {
    if (items == 8) {
      control = out.size();
      out.push_back(0);
      items = 0;
    }
    if (literal) out[control] = static_cast<char>(out[control] | (1 << items));
    ++items;
  };
  constexpr int kFirst = 4096 - 16;
  std::uint32_t left = n;
  if (left > 0) {
    item(true);
    out.push_back(0);
    --left;
  }
  while (left > 0) {
    const std::uint32_t len = std::min<std::uint32_t>(left, 18);
    if (len < 3) {
      item(true);
      out.push_back(0);
      --left;
      continue;
    }
    item(false);
    out.push_back(static_cast<char>(kFirst & 0xFF));
    out.push_back(static_cast<char>(((kFirst >> 4) & 0xF0) | (len - 3)));
    left -= len;
  }
  return out;
}

// A file in memory holding `bytes`, read from its start.
int MemoryFile(const std::string& bytes) {
  const int fd = ::memfd_create("lz", MFD_CLOEXEC);
  std::size_t done = 0;
  while (fd >= 0 && done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  return fd;
}

// The number of bytes in `fd` and whether each is zero.
std::pair<std::int64_t, bool> SizeAndAllZero(int fd) {
  std::int64_t size = 0;
  bool zero = true;
  std::string chunk(1 << 20, '\0');
  for (;;) {
    const ssize_t n = ::pread(fd, chunk.data(), chunk.size(), size);
    if (n <= 0) break;
    zero = zero && std::all_of(chunk.begin(), chunk.begin() + n, [](char c) { return c == 0; });
    size += n;
  }
  return {size, zero};
}

// The expanded length fills four bytes of the header; files of 16 MiB and
// more need the top one (the medium's program file is over 20 MB).
TEST(LzCopy, ExpandsFilesAcrossTheTopByteOfTheLength) {
  const std::pair<const char*, std::uint32_t> cases[] = {
      {"16 MiB less one", (1u << 24) - 1},
      {"16 MiB", 1u << 24},
      {"16 MiB and one", (1u << 24) + 1},
      {"the program file of the medium", 20373816},
  };
  for (const auto& [what, n] : cases) {
    const int in = MemoryFile(SzddOfZeros(n));
    const int out = ::memfd_create("lz", MFD_CLOEXEC);
    ASSERT_GE(in, 0);
    EXPECT_EQ(win::LZCopy(in, out), static_cast<long>(n)) << what;
    EXPECT_EQ(SizeAndAllZero(out), std::make_pair(static_cast<std::int64_t>(n), true)) << what;
    ::close(in);
    ::close(out);
  }
  // The same stream one byte short of what its header gives is a damaged one.
  std::string cut = SzddOfZeros((1u << 24) + 1);
  cut[10] = 2;  // says 16 MiB and two
  const int in = MemoryFile(cut);
  const int out = ::memfd_create("lz", MFD_CLOEXEC);
  EXPECT_EQ(win::LZCopy(in, out), win::LZERROR_READ);
  ::close(in);
  ::close(out);
}

// The medium's compressor writes the top byte too.
TEST(LzCopy, TheCompressorsFilesOfMoreThan16MiBExpand) {
  const std::string data((1u << 24) + 3, '\0');
  const std::string stored = medium::CompressSzdd(data, 'E');
  EXPECT_EQ(stored.substr(10, 4), std::string("\x03\x00\x00\x01", 4));
  const int in = MemoryFile(stored);
  const int out = ::memfd_create("lz", MFD_CLOEXEC);
  EXPECT_EQ(win::LZCopy(in, out), static_cast<long>(data.size()));
  EXPECT_EQ(SizeAndAllZero(out), std::make_pair(static_cast<std::int64_t>(data.size()), true));
  ::close(in);
  ::close(out);
}

// Past 2 GiB the length no longer fits a signed 32-bit number. The expansion
// takes about 17 s and half a gigabyte of memory (measured), more than
// a test run can give, so this one runs by hand:
//   installer_tests --gtest_also_run_disabled_tests --gtest_filter='*TwoGiB*'
TEST(LzCopy, DISABLED_ExpandsAFileOfMoreThanTwoGiB) {
  const std::uint32_t n = (1u << 31) + 1;
  const int in = MemoryFile(SzddOfZeros(n));
  const int out = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(win::LZCopy(in, out), static_cast<long>(n));
  std::printf("expanded %u bytes in %.1f s\n", n,
              std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  ::close(in);
  ::close(out);
}

}  // namespace
