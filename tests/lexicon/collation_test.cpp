#include <gtest/gtest.h>

#include "fixture.h"
#include "lexicon/collation.h"

namespace {

using fixture::Cp1252;

struct Row {
  const char* a;
  const char* b;
  bool aBeforeB;
  bool bBeforeA;
};

// Both directions of every pair; each row names the rule that decides.
const Row kRows[] = {
    {"casa", "casa", false, false},        // last character, class a: 1 < 1 fails
    {"cas", "casa", true, false},          // prefix
    {"", "a", true, false},                // prefix: 0 < 1
    {"", "", false, false},                // nothing against nothing
    {"papa", "papà", true, false},         // last character, class index 1 < 2
    {"perchè", "perché", true, false},     // class e: 2 < 3
    {"li", "lì", true, false},             // class i
    {"piu", "più", true, false},           // class u
    {"y", "ý", true, false},               // class y
    {"abc", "abd", true, false},           // last character, alphabet 9 < 10
    {"1", "a", true, false},               // outside the alphabet first
    {"ñ", "n", true, false},               // ñ is outside the alphabet
    {"galla", "galla (a)", true, false},   // prefix
    {"accidenti", "accidenti!", true, false},
    {"ca", "cà", true, false},
    {"cà", "cab", true, false},            // no position decides; last compared: 1 < 7
    {"papà", "papale", true, false},
    {"città", "cittadino", true, false},
    {"àb", "a", true, false},
    {"però", "pèro", true, false},         // last compared position: 29 < 34
    {"pero", "pèro", false, false},        // 34 < 34 fails both ways
    {"èx", "exa", false, false},           // 47 < 47 fails
    {"abd", "àbc", false, true},           // position 3 decides, position 1 skipped
    {"zoo", "àbaco", false, true},         // position 1: 51 > 1
    {"a b", "ab", true, false},            // blank before every letter
    {"Roma", "roma", true, false},         // capitals are outside the alphabet
    {"x-y", "x(y", false, false},          // two characters outside never decide
};

TEST(Collation, EdgeCaseTableBothDirections) {
  for (const Row& r : kRows) {
    const std::string a = Cp1252(r.a), b = Cp1252(r.b);
    EXPECT_EQ(zvk::SortsBefore(a, b), r.aBeforeB) << '"' << r.a << "\" before \"" << r.b << '"';
    EXPECT_EQ(zvk::SortsBefore(b, a), r.bBeforeA) << '"' << r.b << "\" before \"" << r.a << '"';
  }
}

// Words in dictionary order, one for each letter and two for the accented
// forms: every earlier one sorts before every later one, and never after it.
TEST(Collation, DictionaryOrderOfEveryLetter) {
  const char* const words[] = {"abaco",  "àncora", "babbo", "cane",  "dado",   "ebano", "élite", "fame",
                               "gatto",  "hotel",  "isola", "jeans", "kiwi",   "lago",  "mare", "nave",
                               "oca",    "pane",   "quadro", "rana", "sale",   "tana",  "uva",  "vino",
                               "web",    "xilofono", "yogurt", "zucca"};
  for (std::size_t i = 0; i < std::size(words); ++i)
    for (std::size_t j = i + 1; j < std::size(words); ++j) {
      const std::string a = Cp1252(words[i]), b = Cp1252(words[j]);
      EXPECT_TRUE(zvk::SortsBefore(a, b)) << words[i] << " before " << words[j];
      EXPECT_FALSE(zvk::SortsBefore(b, a)) << words[j] << " before " << words[i];
    }
}

TEST(Collation, TablesHoldEveryAccentedVowelJustBeforeItsPlainVowel) {
  // Inside a class the plain vowel comes first; in the alphabet it comes last
  // of its group, and the groups keep the order of the plain letters.
  for (const std::string_view cls : zvk::AccentClasses) {
    const auto plain = static_cast<unsigned char>(cls[0]);
    const int plainPos = zvk::AlphabetPosition(plain);
    for (std::size_t i = 1; i < cls.size(); ++i) {
      const auto c = static_cast<unsigned char>(cls[i]);
      EXPECT_EQ(zvk::AlphabetPosition(c), plainPos - static_cast<int>(cls.size()) +
                                              static_cast<int>(i))
          << "accented " << int(c);
      EXPECT_EQ(zvk::AccentIndexOf(c), static_cast<int>(i) + 1);
    }
  }
  int outside = 0;
  for (int c = 0; c < 256; ++c) outside += zvk::AlphabetPosition(static_cast<unsigned char>(c)) == 0;
  EXPECT_EQ(outside, 256 - 51);
}

}  // namespace
