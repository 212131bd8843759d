#include "codepages.h"

#include <QList>

#include "rtl/cp1252.h"
#include "rtl/cp437.h"

namespace vcl {

char32_t OemToCodePoint(unsigned char b) { return rtl::Cp437ToCodePoint(b); }

std::string OemToUtf8(std::string_view bytes) { return rtl::Cp437ToUtf8(bytes); }

std::string Utf8ToOem(std::string_view utf8) { return rtl::Utf8ToCp437(utf8); }

QString QStringFromCp1252(std::string_view cp1252) {
  QString s(static_cast<qsizetype>(cp1252.size()), Qt::Uninitialized);
  QChar* out = s.data();
  for (const char c : cp1252) *out++ = QChar(static_cast<char16_t>(rtl::Cp1252ToCodePoint(static_cast<unsigned char>(c))));
  return s;
}

std::string Cp1252FromQString(const QString& s) {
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
  for (const char c : oem) *out++ = QChar(static_cast<char16_t>(OemToCodePoint(static_cast<unsigned char>(c))));
  return s;
}

bool IsOemFace(std::string_view faceName) { return rtl::AnsiLowerCase(faceName) == "terminal"; }

}  // namespace vcl
