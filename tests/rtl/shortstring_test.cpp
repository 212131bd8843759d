#include "rtl/shortstring.h"

#include <gtest/gtest.h>

using rtl::ShortString;

TEST(ShortString, CutOnAssignmentAndAppend) {
  ShortString<5> s = "abcdefgh";
  EXPECT_EQ(s.view(), "abcde");
  EXPECT_EQ(s.length(), 5u);
  ShortString<3> t = s;  // between kinds, cut again
  EXPECT_EQ(t.view(), "abc");
  ShortString<6> u = "ab";
  u += "cdefg";
  EXPECT_EQ(u.view(), "abcdef");
  ShortString<10> c = ShortString<4>("ab") + "cdefghijklm";
  EXPECT_EQ(c.view(), "abcdefghij");
  static_assert(sizeof(ShortString<10>) == 11, "record layout is length byte plus N");
}

TEST(ShortString, ByteWiseOrderShorterFirst) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  } cases[] = {
      {"", "", 0},         {"", "a", -1},         {"abc", "abcd", -1},
      {"abd", "abc", 1},   {"B", "a", -1},        {"\xE0", "b", 1},  // à above ASCII
      {"a\x80", "a\x7F", 1}, {"same", "same", 0},
  };
  for (const auto& c : cases) {
    ShortString<20> a = c.a, b = c.b;
    const auto ord = a <=> b;
    const int got = ord < 0 ? -1 : (ord > 0 ? 1 : 0);
    EXPECT_EQ(got, c.expected) << c.a << " vs " << c.b;
    EXPECT_EQ(a == b, c.expected == 0);
  }
}

TEST(ShortString, DamagedLengthByteStaysInsideField) {
  unsigned char raw[4] = {200, 'x', 'y', 'z'};  // length 200 in a 3-byte field
  ShortString<3> s;
  static_assert(sizeof(s) == 4);
  std::memcpy(&s, raw, sizeof raw);
  EXPECT_EQ(s.view(), "xyz");
}

TEST(ShortString, LeftRightPieces) {
  ShortString<30> w = "mangiarlo";
  EXPECT_EQ(w.right(2).view(), "lo");
  EXPECT_EQ(w.left(7).view(), "mangiar");
  EXPECT_EQ(w.left(99).view(), "mangiarlo");
  EXPECT_EQ(w.right(99).view(), "mangiarlo");
}
