// The title sound written by the build: a file the platform's sound service
// can play (RIFF/WAVE, PCM, 16-bit mono, 22,050 Hz) that sounds as a jingle.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string readAll(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t le(const std::string& s, size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | std::uint8_t(s[at + i]);
  return v;
}

class TitleSound : public ::testing::Test {
 protected:
  void SetUp() override {
    wav = readAll(ZVK_TITLE_SOUND);
    ASSERT_GE(wav.size(), 44u) << ZVK_TITLE_SOUND;
    for (size_t at = 44; at + 1 < wav.size(); at += 2)
      samples.push_back(std::int16_t(le(wav, at, 2)));
  }
  std::string wav;
  std::vector<int> samples;
};

TEST_F(TitleSound, HeaderDescribesPcm16MonoAt22050) {
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(le(wav, 4, 4), wav.size() - 8);
  EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(le(wav, 16, 4), 16u);
  EXPECT_EQ(le(wav, 20, 2), 1u);       // PCM
  EXPECT_EQ(le(wav, 22, 2), 1u);       // mono
  EXPECT_EQ(le(wav, 24, 4), 22050u);   // frames per second
  EXPECT_EQ(le(wav, 28, 4), 44100u);   // bytes per second
  EXPECT_EQ(le(wav, 32, 2), 2u);       // bytes per frame
  EXPECT_EQ(le(wav, 34, 2), 16u);      // bits per sample
  EXPECT_EQ(wav.substr(36, 4), "data");
  EXPECT_EQ(le(wav, 40, 4), wav.size() - 44);
}

TEST_F(TitleSound, IsShortAudibleUnclippedAndEndsInSilence) {
  const double seconds = samples.size() / 22050.0;
  EXPECT_GE(seconds, 1.5);
  EXPECT_LE(seconds, 2.5);
  int peak = 0;
  for (int v : samples) peak = std::max(peak, std::abs(v));
  EXPECT_GT(peak, 8000);
  EXPECT_LT(peak, 32767);
  // Soft attack and fade: no click at either end.
  EXPECT_LT(std::abs(samples.front()), 100);
  EXPECT_LT(std::abs(samples.back()), 100);
}

}  // namespace
