#include "rtl/cp437.h"

#include <gtest/gtest.h>

#include "rtl/cp1252.h"

using namespace rtl;

TEST(Cp437, EveryByteRoundTripsThroughUtf8) {
  for (int b = 0; b < 256; ++b) {
    const std::string one(1, static_cast<char>(b));
    bool lossless = false;
    EXPECT_EQ(Utf8ToCp437(Cp437ToUtf8(one), &lossless), one) << b;
    EXPECT_TRUE(lossless) << b;
  }
}

TEST(Cp437, AnsiAndOemBothWays) {
  // The legends' "à" is $85 in the OEM page, $E0 in the ANSI page.
  EXPECT_EQ(AnsiToOem("citt\xE0"), "citt\x85");
  EXPECT_EQ(OemToAnsi("citt\x85"), "citt\xE0");
  EXPECT_EQ(Cp437ToUtf8("\x85\x8A\x95\x97\x82\x8D"), "àèòùéì");
  EXPECT_EQ(Cp437ToUtf8("\xC9\xCD\xBB\xE1\xFF"), "╔═╗ß\u00A0");
  EXPECT_EQ(Utf8ToCp437("perché più"), "perch\x82 pi\x97");
  // Every Italian accented letter of the ANSI page survives the OEM page...
  for (unsigned char c : {0xE0, 0xE8, 0xE9, 0xEC, 0xF2, 0xF9, 0xC9}) {
    const std::string one(1, static_cast<char>(c));
    bool lossless = false;
    EXPECT_EQ(OemToAnsi(AnsiToOem(one, &lossless)), one) << int(c);
    EXPECT_TRUE(lossless) << int(c);
  }
  // ...but not every letter: "À", "È", "€" and "Œ" have no OEM code.
  bool lossless = true;
  EXPECT_EQ(AnsiToOem("\xC0\xC8\x80\x8C", &lossless), "????");
  EXPECT_FALSE(lossless);
  // Box drawing has no ANSI code.
  lossless = true;
  EXPECT_EQ(OemToAnsi("a\xC4z", &lossless), "a?z");
  EXPECT_FALSE(lossless);
  EXPECT_EQ(AnsiToOem("ASCII 0-9 ~"), "ASCII 0-9 ~");
}
