#include "win/lzexpand.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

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
  for (const std::string& data : {std::string(), std::string("SZDD"), Random(20000, 5)}) {
    const auto [rc, out] = Expand(data);
    EXPECT_EQ(rc, static_cast<long>(data.size()));
    EXPECT_TRUE(out == data);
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

}  // namespace
