/*
 * Converts text between single-byte code pages and UTF-8, and changes letter case within code page
 * 1252. The string conversions are loops that pass each character through a Unicode code point,
 * using mapping functions given by the caller; the 1252 versions merely supply their own pair.
 * Failures do not stop a conversion: a "?" is written and the lossless flag, if asked for, becomes
 * false.
 */
#include "cp1252.h"

namespace rtl {
namespace {

// $80 to $9F; the others are Latin-1 and equal their code point.
constexpr char32_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // Three bytes carry 4, 6 and 6 bits: U+20AC becomes E2 82 AC.
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Needs i < s.size(), as the first byte is read unchecked. The lead byte gives the length n and
// the top bits of c, and each continuation byte adds six bits: C3 A9 gives 3, then 3 * 64 + 0x29 =
// 0xE9. A stray continuation byte leaves n at 0 and so is invalid.
bool NextCodePoint(std::string_view s, std::size_t& i, char32_t& c) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  std::size_t n = 0;
  c = 0;
  if (b0 < 0x80) {
    c = b0;
    n = 1;
  } else if ((b0 & 0xE0) == 0xC0) {
    c = b0 & 0x1F;
    n = 2;
  } else if ((b0 & 0xF0) == 0xE0) {
    c = b0 & 0x0F;
    n = 3;
  } else if ((b0 & 0xF8) == 0xF0) {
    c = b0 & 0x07;
    n = 4;
  }
  // A sequence cut off by the end of the text is refused here, before the loop could read past it.
  bool valid = n > 0 && i + n <= s.size();
  for (std::size_t k = 1; valid && k < n; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) valid = false;
    else c = (c << 6) | (b & 0x3F);
  }
  // Overlong forms, surrogates and values beyond Unicode are not characters.
  if (valid && ((n == 2 && c < 0x80) || (n == 3 && c < 0x800) ||
                (n == 4 && (c < 0x10000 || c > 0x10FFFF)) || (c >= 0xD800 && c <= 0xDFFF)))
    valid = false;
  i += valid ? n : 1;
  return valid;
}

char32_t Cp1252ToCodePoint(unsigned char b) {
  if (b >= 0x80 && b <= 0x9F) return kHigh[b - 0x80];
  return b;
}

// A real "?" also returns '?', so only `mapped` tells it from a failure.
unsigned char CodePointToCp1252(char32_t c, bool* mapped) {
  if (mapped) *mapped = true;
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<unsigned char>(c);
  // Code points 0x80 to 0x9F come here too: those that stand in the table map to themselves, while
  // others, such as 0x85, fail.
  for (int i = 0; i < 32; ++i)
    if (kHigh[i] == c) return static_cast<unsigned char>(0x80 + i);
  if (mapped) *mapped = false;
  return '?';
}

std::string CodePageToUtf8(std::string_view bytes, ToCodePoint from) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char ch : bytes) AppendUtf8(out, from(static_cast<unsigned char>(ch)));
  return out;
}

std::string Utf8ToCodePage(std::string_view utf8, FromCodePoint to, bool* lossless) {
  std::string out;
  out.reserve(utf8.size());
  bool all = true;
  std::size_t i = 0;
  while (i < utf8.size()) {
    char32_t c = 0;
    bool mapped = NextCodePoint(utf8, i, c);
    // `to` is called only for a validly decoded character and may then clear `mapped`, so both
    // kinds of failure reach `all`.
    out += mapped ? static_cast<char>(to(c, &mapped)) : '?';
    all = all && mapped;
  }
  if (lossless) *lossless = all;
  return out;
}

std::string CodePageToCodePage(std::string_view bytes, ToCodePoint from, FromCodePoint to,
                               bool* lossless) {
  std::string out;
  out.reserve(bytes.size());
  bool all = true;
  for (char ch : bytes) {
    bool mapped = true;
    out += static_cast<char>(to(from(static_cast<unsigned char>(ch)), &mapped));
    all = all && mapped;
  }
  if (lossless) *lossless = all;
  return out;
}

std::string Cp1252ToUtf8(std::string_view bytes) { return CodePageToUtf8(bytes, Cp1252ToCodePoint); }

std::string Utf8ToCp1252(std::string_view utf8, bool* lossless) {
  return Utf8ToCodePage(utf8, CodePointToCp1252, lossless);
}

unsigned char AnsiLowerChar(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  // Capitals lie 32 below their small letters here too, except that 0xD7 is the multiplication
  // sign, whose partner 0xF7 is the division sign.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  switch (c) {
    case 0x8A: return 0x9A;  // Š
    case 0x8C: return 0x9C;  // Œ
    case 0x8E: return 0x9E;  // Ž
    case 0x9F: return 0xFF;  // Ÿ
    default: return c;
  }
}

unsigned char AnsiUpperChar(unsigned char c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  // The range stops at 0xFE because the capital of 0xFF is 0x9F, handled below. 0xDF (ß) has no
  // capital in the code page and stays as it is.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
  switch (c) {
    case 0x9A: return 0x8A;
    case 0x9C: return 0x8C;
    case 0x9E: return 0x8E;
    case 0xFF: return 0x9F;
    default: return c;
  }
}

std::string AnsiLowerCase(std::string_view s) {
  std::string r(s);
  for (char& ch : r) ch = static_cast<char>(AnsiLowerChar(static_cast<unsigned char>(ch)));
  return r;
}

std::string AnsiUpperCase(std::string_view s) {
  std::string r(s);
  for (char& ch : r) ch = static_cast<char>(AnsiUpperChar(static_cast<unsigned char>(ch)));
  return r;
}

}  // namespace rtl
