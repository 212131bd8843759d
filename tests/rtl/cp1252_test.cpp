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

// The punctuation that typed and pasted texts bring, both ways; and around
// $80 to $9F, where code page 1252 leaves Latin-1: the C1 controls U+0080 to
// U+009F are not its characters, except the five places it leaves undefined,
// which stand for themselves.
TEST(Cp1252, PunctuationAndTheEdgesOfTheHighRange) {
  struct Case {
    unsigned char byte;
    const char* utf8;
  } both[] = {{0x91, "\u2018"}, {0x92, "\u2019"}, {0x93, "\u201C"}, {0x94, "\u201D"}, {0x95, "\u2022"},
              {0x96, "\u2013"}, {0x97, "\u2014"}, {0x85, "\u2026"}, {0x99, "\u2122"}, {0x8B, "\u2039"},
              {0x9B, "\u203A"}, {0x81, "\u0081"}, {0x8D, "\u008D"}, {0x8F, "\u008F"}, {0x90, "\u0090"},
              {0x9D, "\u009D"}, {0x7F, "\x7F"},   {0xA0, "\u00A0"}, {0xFF, "\u00FF"}};
  for (const auto& c : both) {
    const std::string one(1, static_cast<char>(c.byte));
    EXPECT_EQ(Cp1252ToUtf8(one), c.utf8) << int(c.byte);
    bool lossless = false;
    EXPECT_EQ(Utf8ToCp1252(c.utf8, &lossless), one) << int(c.byte);
    EXPECT_TRUE(lossless) << int(c.byte);
  }
  for (const char* c1 : {"\u0080", "\u0085", "\u0092", "\u009F"}) {
    bool lossless = true;
    EXPECT_EQ(Utf8ToCp1252(c1, &lossless), "?") << c1;
    EXPECT_FALSE(lossless) << c1;
  }
}

// Each sequence length on its lowest value and one below it (an overlong
// form, every byte refused), and the top of Unicode.
TEST(Cp1252, Utf8OverlongFormsAndTheTopOfUnicode) {
  struct Case {
    const char* utf8;
    const char* ansi;
  } cases[] = {{"\xC2\x80", "?"},           {"\xC1\xBF", "??"},             // U+0080; U+007F overlong
               {"\xE0\xA0\x80", "?"},       {"\xE0\x9F\xBF", "???"},         // U+0800; U+07FF overlong
               {"\xE0\x80\xAF", "???"},     {"\xF0\x90\x80\x80", "?"},       // '/' overlong; U+10000
               {"\xF0\x8F\xBF\xBF", "????"}, {"\xF0\x80\x80\xAF", "????"},  // U+FFFF and '/' overlong
               {"\xF4\x8F\xBF\xBF", "?"},   {"\xF4\x90\x80\x80", "????"}};  // U+10FFFF; beyond
  for (const auto& c : cases) EXPECT_EQ(Utf8ToCp1252(c.utf8), c.ansi) << c.utf8;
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

TEST(Cp1252, Utf8SurrogatesRefused) {
  // U+D800 and U+DFFF alone, and U+1F600 written as a surrogate pair: not
  // characters, so every byte is refused.
  struct Case {
    const char* utf8;
    const char* ansi;
  } cases[] = {{"\xED\xA0\x80", "???"},
               {"a\xED\xBF\xBF" "b", "a???b"},
               {"\xED\xA0\xBD\xED\xB8\x80", "??????"},
               {"\xED\x9F\xBF", "?"}};  // U+D7FF, the last before them: a character
  for (const auto& c : cases) {
    bool lossless = true;
    EXPECT_EQ(Utf8ToCp1252(c.utf8, &lossless), c.ansi) << c.utf8;
    EXPECT_FALSE(lossless);
    const std::string_view s = c.utf8;
    std::size_t i = s.find('\xED');
    char32_t cp = 0;
    EXPECT_EQ(NextCodePoint(s, i, cp), std::string_view(c.ansi) == "?") << c.utf8;
  }
}
