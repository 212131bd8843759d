// The shipped Italian lexicon, compiled into the build's data folder, as the
// program reads it: the word analyses the lookup relies on the data for, the
// entries the browser looks for, and the sizes of the three levels.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "lexicon/datafiles.h"
#include "lexicon/lookup.h"
#include "lexicon/searches.h"
#include "rtl/cp1252.h"
#include "rtl/dospath.h"

namespace {

struct Lines : zvk::OutlineSink {
  std::vector<std::string> text;  // UTF-8
  void AddChild(std::int32_t, std::string_view line) override {
    text.push_back(rtl::Cp1252ToUtf8(line));
  }
};

class ShippedLexicon : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    rtl::SetDriveRoot('S', ZVK_DATA_DIR);
    zvk::LoadDataFiles("S:\\");
  }
  static void TearDownTestSuite() { zvk::ResetDataFiles(); }

  static std::vector<std::string> Analyse(const std::string& wordUtf8) {
    Lines lines;
    zvk::ResultOutline = &lines;
    zvk::Lookup.WordMode = true;
    zvk::LookupWord(rtl::Utf8ToCp1252(wordUtf8));
    zvk::ResultOutline = nullptr;
    return lines.text;
  }
};

TEST_F(ShippedLexicon, WordsAreAnalysedToTheirHeadwords) {
  struct Case {
    const char* word;
    const char* expected;  // a part of one result line
  };
  const Case cases[] = {
      // enclitic pronouns: doubled consonant, completed stem, vowel stem, ecco
      {"dimmi", "«dire» (F), v., Ipt.2s"},
      {"dammi", "«dare» (F), v., Ipt.2s"},
      {"fammi", "«fare» (F), v., Ipt.2s"},
      {"stammi", "«stare» (F), v., Ipt.2s"},
      {"vattene", "«andare» (F), v., Ipt.2s"},
      {"mangiarlo", "«mangiare»"},
      {"dicendolo", "«dire»"},
      {"guardatelo", "«guardare»"},
      {"eccolo", "«ecco»"},
      {"disporsi", "«disporre»"},
      {"farglielo", "«fare»"},
      // elided, truncated and articulated forms
      {"l'", "«il» (F), art., el."},
      {"dell'", "«di» (F), prep., art.el."},
      {"del", "«di» (F), prep., art.m.sg."},
      {"po'", "«poco»"},
      {"bel", "«bello» (F), agg., tronc."},
      {"san", "«santo»"},
      // spellings with an apostrophe for the final accent, abbreviations
      {"perche'", "«perché»"},
      {"piu'", "«più»"},
      {"citta'", "«città»"},
      {"e'", "«essere» (F), v., Ind.Pr.3s"},
      {"ecc", "«eccetera»"},
      {"dott", "«dottore»"},
      // mended gaps of the morphological source, variants, plurals in -a
      {"visto", "«vedere» (F), v., Prt.m.sg."},
      {"previste", "«prevedere»"},
      {"debbo", "«dovere»"},
      {"ragazza", "«ragazzo»"},
      {"braccia", "«braccio»"},
      {"galla", "«galla (a)»"},
  };
  for (const Case& c : cases) {
    const auto lines = Analyse(c.word);
    bool found = false;
    for (const auto& l : lines) found = found || l.find(c.expected) != std::string::npos;
    EXPECT_TRUE(found) << c.word << " should give a line with " << c.expected;
  }
}

TEST_F(ShippedLexicon, HomographsAndLocutionsAreSeparateHeadwords) {
  // pesca: the fish-catching sense and the fruit, of different levels
  int pesca = 0;
  for (const auto& l : Analyse("pesca")) pesca += l.rfind("«pesca»", 0) == 0;
  EXPECT_EQ(pesca, 2);
  // "frattempo" belongs to the locution alone
  EXPECT_EQ(Analyse("frattempo"), std::vector<std::string>{"«frattempo (nel)» (F), locuz., inv."});
}

TEST_F(ShippedLexicon, TextModeGivesTheMostBasicLevelOfAForm) {
  // riso: a form of ridere (F) and of the two nouns riso (U and D)
  const auto lines = Analyse("riso");
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(zvk::TextModeLevel("riso").str(), "F");
  EXPECT_NE(lines.back().find("(F)"), std::string::npos) << lines.back();
}

TEST_F(ShippedLexicon, HoldsTheEntriesTheBrowserLooksFor) {
  for (const char* lemma : {"galla (a)", "frattempo (nel)", "accidenti!", "viva!", "esimo", "mila"}) {
    EXPECT_GT(zvk::FindVocabularyEntry(lemma).FFound, 0) << lemma;
  }
}

TEST_F(ShippedLexicon, LevelsHaveTheirSizes) {
  std::ifstream in(std::string(ZVK_DATA_DIR) + "/R1.qdx", std::ios::binary);
  ASSERT_TRUE(in);
  std::map<char, int> count;
  char rec[27];
  while (in.read(rec, sizeof rec)) ++count[rec[26]];  // FLevel: length 1, then the letter
  EXPECT_GE(count['F'], 1950);
  EXPECT_LE(count['F'], 2050);
  EXPECT_GE(count['U'], 2700);
  EXPECT_LE(count['U'], 2800);
  EXPECT_GE(count['D'], 2250);
  EXPECT_LE(count['D'], 2350);
  EXPECT_EQ(count.size(), 3u);
}

}  // namespace
