#include "rtl/shortstring.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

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

// Fields of a record lie side by side: an append that reaches the end of one
// writes nothing into the next, and its length byte says N.
TEST(ShortString, AppendStopsAtTheEndOfItsField) {
#pragma pack(push, 1)
  struct Record {
    ShortString<4> first;
    ShortString<4> second;
  };
#pragma pack(pop)
  static_assert(sizeof(Record) == 10);
  struct Case {
    const char* start;
    std::string appended;
    const char* result;
  } cases[] = {{"", "abcdefgh", "abcd"}, {"abc", "de", "abcd"}, {"abcd", "e", "abcd"},
               {"abcd", "", "abcd"},     {"ab", "c", "abc"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start + std::string(" + ") + c.appended);
    Record r;
    r.first = c.start;
    r.second = "WXYZ";
    if (c.appended.size() == 1) r.first += c.appended[0];
    else r.first += c.appended;
    EXPECT_EQ(r.first.view(), c.result);
    const auto* raw = reinterpret_cast<const unsigned char*>(&r);
    EXPECT_EQ(raw[0], std::strlen(c.result));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(raw) + 5, 5), std::string("\x04WXYZ", 5));
    EXPECT_EQ(r.second.view(), "WXYZ");
  }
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
