#include "rtl/cp1252.h"

#include <gtest/gtest.h>

using namespace rtl;

TEST(Cp1252, EveryByteRoundTripsThroughUtf8) {
  for (int b = 0; b < 256; ++b) {
    const std::string one(1, static_cast<char>(b));
    bool lossless = false;
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(one), &lossless), one) << b;
    EXPECT_TRUE(lossless) << b;
  }
}

TEST(Cp1252, HighRangeAndUnmappable) {
  EXPECT_EQ(Cp1252ToUtf8("\x80"), "\u20AC");
  EXPECT_EQ(Cp1252ToUtf8("\x9F"), "\u0178");
  EXPECT_EQ(Cp1252ToUtf8("\x8C\x9C"), "\u0152\u0153");
  EXPECT_EQ(Cp1252ToUtf8("citt\xE0"), "città");
  EXPECT_EQ(Utf8ToCp1252("perché €"), "perch\xE9 \x80");
  bool lossless = true;
  EXPECT_EQ(Utf8ToCp1252("Ω✓x", &lossless), "??x");
  EXPECT_FALSE(lossless);
  EXPECT_EQ(Utf8ToCp1252("\xC3(a"), "?(a");      // broken sequence
  EXPECT_EQ(Utf8ToCp1252("\xC0\xAF"), "??");     // overlong form
}

TEST(Cp1252, AnsiCasePairs) {
  struct Pair {
    unsigned char upper, lower;
  } pairs[] = {{'A', 'a'}, {'Z', 'z'}, {0xC0, 0xE0}, {0xC8, 0xE8}, {0xDE, 0xFE},
               {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8E, 0x9E}, {0x9F, 0xFF}};
  for (const auto& p : pairs) {
    EXPECT_EQ(AnsiLowerChar(p.upper), p.lower) << int(p.upper);
    EXPECT_EQ(AnsiUpperChar(p.lower), p.upper) << int(p.lower);
  }
  // Unpaired: multiplication and division signs, sharp s, micro, digits.
  for (int c : {0xD7, 0xF7, 0xDF, 0xB5, int('1'), int('!'), 0x80})
    EXPECT_EQ(AnsiLowerChar(c), AnsiUpperChar(c)) << c;
  EXPECT_EQ(AnsiLowerCase("CITT\xC0 \xC8"), "citt\xE0 \xE8");
}
