// The reading of a chosen text file: UTF-8 decoded, its accents composed,
// converted to code page 1252; any other file as it stands.
#include <gtest/gtest.h>

#include <QString>
#include <random>
#include <string>
#include <vector>

#include "analysis.h"
#include "rtl/cp1252.h"

namespace {

std::string Utf8(const QString& s) { return s.toStdString(); }

TEST(TextFileAsCp1252, ConvertsUtf8AndLeavesOtherFilesAsTheyAre) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"casa\r\n", "casa\r\n"},                                   // ASCII
      {"\xEF\xBB\xBF" "perch\xC3\xA9", "perch\xE9"},              // a byte-order mark goes
      {"perche\xCC\x81 l\xE2\x80\x99" "amico", "perch\xE9 l\x92" "amico"},  // a combining acute
      {"E\xCC\x80 \xE2\x82\xAC \xE2\x80\x9C" "a\xE2\x80\x9D", "\xC8 \x80 \x93" "a\x94"},
      {"\xE5\xAD\x97", "?"},                                       // not in the code page
      {"perch\xE9", "perch\xE9"},                                  // not UTF-8: code page 1252
      {"\xC0\xAF", "\xC0\xAF"},                                    // an overlong form is not UTF-8
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(zvk::TextFileAsCp1252(in), out) << in;
}

// Composing a text piece by piece gives what composing it whole gives, for
// texts made of letters, combining marks in any order, characters that
// compose with the one before them, and characters that stand alone.
TEST(TextFileAsCp1252, ComposesAsTheWholeTextWould) {
  const std::vector<char32_t> alphabet = {
      'a', 'e', 'A', 'n', ' ', '\n', 0xE9, 0xC5,  // letters, é, Å
      0x300, 0x301, 0x303, 0x308, 0x30A, 0x323, 0x327, 0x345,  // marks of several classes
      0x212B,                    // the angstrom sign, which becomes Å
      0x2019, 0x20AC, 0x4E2D,    // ’ € and an ideograph: stand alone
      0x1100, 0x1161, 0x11A8,    // Hangul jamo: compose into one syllable
      0xAC00,                    // a syllable that takes a final jamo
      0x09C7, 0x09BE, 0x0915, 0x093C,  // vowel signs and a nukta
      0x0F73,                    // a mark of class 0 that decomposes into marks
      0x1D15E, 0x1D165,          // beyond the basic plane
  };
  std::mt19937 random(16);
  for (int round = 0; round < 3000; ++round) {
    QString text;
    const int length = 1 + static_cast<int>(random() % 10);
    for (int k = 0; k < length; ++k) {
      const char32_t c = alphabet[random() % alphabet.size()];
      text += QString::fromUcs4(&c, 1);
    }
    // Something non-ASCII before it, so that the text is decoded as UTF-8.
    text.prepend(QChar(0xE8));
    const std::string expected = rtl::Utf8ToCp1252(Utf8(text.normalized(QString::NormalizationForm_C)));
    ASSERT_EQ(zvk::TextFileAsCp1252(Utf8(text)), expected) << Utf8(text);
  }
}

}  // namespace
