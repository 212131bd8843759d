/*
 * Converts text one character at a time between single-byte code pages and Unicode. The OEM
 * direction uses the table below, read forwards by index and searched backwards by value; code
 * page 1252 goes through the rtl helpers. Decoding gives one UTF-16 unit for each byte, while
 * encoding gives one byte for each code point.
 */
#include "codepages.h"

#include <QList>

#include "rtl/cp1252.h"

namespace vcl {
namespace {

// $80 to $FF; the lower half is ASCII.
constexpr char16_t kHigh[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

}  // namespace

// The table starts at $80, so byte $82 reads entry 2, U+00E9.
char32_t OemToCodePoint(unsigned char b) { return b < 0x80 ? b : kHigh[b - 0x80]; }

std::string OemToUtf8(std::string_view bytes) { return QStringFromOem(bytes).toStdString(); }

std::string Utf8ToOem(std::string_view utf8) {
  std::string out;
  // Going through UCS-4 makes a character beyond U+FFFF a single element, so it yields one "?" and
  // not two.
  for (const char32_t c : QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).toUcs4()) {
    char byte = '?';
    if (c < 0x80) byte = static_cast<char>(c);
    // The reverse lookup is a linear search; ASCII fails the loop condition at once. U+00E9 is
    // found at index 2 and becomes $82.
    for (int i = 0; i < 128 && c >= 0x80; ++i)
      if (kHigh[i] == c) {
        byte = static_cast<char>(0x80 + i);
        break;
      }
    out += byte;
  }
  return out;
}

QString QStringFromCp1252(std::string_view cp1252) {
  QString s(static_cast<qsizetype>(cp1252.size()), Qt::Uninitialized);
  QChar* out = s.data();
  // char may be signed; without the cast to unsigned char, bytes from $80 up would arrive as
  // negative numbers.
  for (const char c : cp1252) *out++ = QChar(static_cast<char16_t>(rtl::Cp1252ToCodePoint(static_cast<unsigned char>(c))));
  return s;
}

std::string Cp1252FromQString(const QString& s) {
  // One byte per UTF-16 unit is the upper bound. Each surrogate pair uses one byte less, and the
  // final resize cuts the surplus.
  std::string out(static_cast<std::size_t>(s.size()), '\0');
  std::size_t n = 0;
  for (qsizetype i = 0; i < s.size(); ++i) {
    char32_t c = s[i].unicode();
    if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
      c = QChar::surrogateToUcs4(s[i], s[i + 1]);
      ++i;
    }
    out[n++] = static_cast<char>(c < 0x80 ? c : rtl::CodePointToCp1252(c));
  }
  out.resize(n);
  return out;
}

QString QStringFromOem(std::string_view oem) {
  QString s(static_cast<qsizetype>(oem.size()), Qt::Uninitialized);
  QChar* out = s.data();
  // The table holds 16-bit values, so narrowing to char16_t loses nothing.
  for (const char c : oem) *out++ = QChar(static_cast<char16_t>(OemToCodePoint(static_cast<unsigned char>(c))));
  return s;
}

// The whole name must match, in any letter case.
bool IsOemFace(std::string_view faceName) { return rtl::AnsiLowerCase(faceName) == "terminal"; }

}  // namespace vcl
