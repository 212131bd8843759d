// The shipped Italian lexicon, compiled into the build's data folder, as the
// program reads it: the word analyses the lookup relies on the data for, the
// entries the browser looks for, and the sizes of the three levels.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "lexicon/datafiles.h"
#include "lexicon/lookup.h"
#include "lexicon/searches.h"
#include "rtl/cp1252.h"
#include "rtl/dospath.h"

namespace {

// One record of a forms file: the form (code page 1252), its headword key
// and its form code.
struct FormRecord {
  std::string form;
  int key = 0;
  int formCode = 0;
};

// Every record of the four forms files, read as the compiler wrote them:
// N + 7 bytes, the form a string[N], then the category, the form code and
// the headword key.
std::vector<FormRecord> ReadFormRecords() {
  std::vector<FormRecord> out;
  const std::pair<const char*, std::size_t> files[] = {
      {"/Forme07.qdx", 7}, {"/Forme10.qdx", 10}, {"/Forme14.qdx", 14}, {"/Forme30.qdx", 30}};
  for (const auto& [name, n] : files) {
    std::ifstream in(std::string(ZVK_DATA_DIR) + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    std::vector<char> rec(n + 7);
    while (in.read(rec.data(), static_cast<std::streamsize>(rec.size()))) {
      const auto len = std::min<std::size_t>(static_cast<unsigned char>(rec[0]), n);
      const auto key = static_cast<std::int16_t>(static_cast<unsigned char>(rec[n + 3]) |
                                                 static_cast<unsigned char>(rec[n + 4]) << 8);
      out.push_back({std::string(rec.data() + 1, len), key, static_cast<signed char>(rec[n + 2])});
    }
  }
  return out;
}

// The level ranges that the generator works to: level, target, min, max.
std::map<char, std::pair<int, int>> ReadLevelRanges() {
  std::ifstream in(ZVK_LEVELS_FILE);
  EXPECT_TRUE(in) << ZVK_LEVELS_FILE;
  std::map<char, std::pair<int, int>> ranges;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string level;
    int target = 0, lo = 0, hi = 0;
    if (fields >> level >> target >> lo >> hi && level.size() == 1) ranges[level[0]] = {lo, hi};
  }
  return ranges;
}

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
      // plurals of everyday nouns made by rule
      {"asciugatrici", "«asciugatrice» (D), s.f., f.pl."},
      {"affettatrici", "«affettatrice»"},
      {"passatoie", "«passatoia»"},
      {"schiumarole", "«schiumarola»"},
      {"scolatoi", "«scolatoio»"},
      {"appendini", "«appendino»"},
      {"sottobicchieri", "«sottobicchiere»"},
      {"disporglielo", "«disporre»"},
      // informal and spoken forms, abbreviations
      {"andà", "«andare» (F), v., If."},
      {"fa'", "«fare» (F), v., Ipt.2s"},
      {"vo'", "«volere» (F), v., Ind.Pr.1s"},
      {"de'", "«di» (F), prep., art.m.pl."},
      {"'sto", "«questo»"},
      {"okay", "«ok»"},
      {"qnti", "«quanto»"},
      {"v.", "«vedere» (F), v., Ipt.2s"},
      {"art.", "«articolo» (F), s.m., abbr."},
  };
  for (const Case& c : cases) {
    const auto lines = Analyse(c.word);
    bool found = false;
    for (const auto& l : lines) found = found || l.find(c.expected) != std::string::npos;
    EXPECT_TRUE(found) << c.word << " should give a line with " << c.expected;
  }
}

// Pronoun forms that stand as a word of their own in a text: the clitic pairs
// ("glielo do", "se ne va"), which the enclitic split never reaches since no
// host word precedes them, and feminine pronouns. Each gives the lines of the
// headwords it is made of and a level in text mode.
TEST_F(ShippedLexicon, PronounFormsWrittenOnTheirOwn) {
  struct Case {
    const char* word;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"glielo", {"«gli» (F), pron., inv.", "«lo» (F), pron., m.sg."}},
      {"gliela", {"«gli» (F), pron., inv.", "«la» (F), pron., f.sg."}},
      {"glieli", {"«gli» (F), pron., inv.", "«li» (F), pron., m.pl."}},
      {"gliele", {"«gli» (F), pron., inv.", "«le» (F), pron., f.pl."}},
      {"gliene", {"«gli» (F), pron., inv.", "«ne» (F), pron., inv."}},
      {"gliel'", {"«gli» (F), pron., inv.", "«la» (F), pron., el.", "«lo» (F), pron., el."}},
      {"se", {"«se» (F), cong., inv.", "«si» (F), pron., inv."}},
      {"ognuna", {"«ognuno» (F), pron., f.sg."}},
      {"qualcuna", {"«qualcuno» (F), pron., f.sg."}},
      {"colei", {"«colui» (F), pron., f.sg."}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Analyse(c.word), c.lines) << c.word;
    EXPECT_EQ(zvk::TextModeLevel(rtl::Utf8ToCp1252(c.word)).str(), "F") << c.word;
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
  // The size of a level is its number of vocabulary entries; a word used in
  // several classes has one entry and a headword record of each class.
  std::ifstream in(std::string(ZVK_DATA_DIR) + "/Zvk.qdx", std::ios::binary);
  ASSERT_TRUE(in);
  std::map<char, int> count;
  char rec[55];
  while (in.read(rec, sizeof rec)) ++count[rec[1]];  // FLevel: length 1, then the letter
  const auto ranges = ReadLevelRanges();
  ASSERT_EQ(ranges.size(), 3u);
  for (const auto& [level, range] : ranges) {
    EXPECT_GE(count[level], range.first) << level;
    EXPECT_LE(count[level], range.second) << level;
  }
  EXPECT_EQ(count.size(), 3u);
}

TEST_F(ShippedLexicon, NoFormHasTwoRecordsOfOneHeadwordAndFormCode) {
  std::set<std::tuple<std::string, int, int>> seen;
  for (const FormRecord& r : ReadFormRecords()) {
    EXPECT_TRUE(seen.insert({r.form, r.key, r.formCode}).second)
        << rtl::Cp1252ToUtf8(r.form) << " key " << r.key << " form code " << r.formCode;
  }
  EXPECT_GT(seen.size(), 50000u);
}

TEST_F(ShippedLexicon, NoWordShowsALineTwice) {
  std::set<std::string> forms;
  for (const FormRecord& r : ReadFormRecords()) forms.insert(r.form);
  int repeated = 0;
  for (const std::string& form : forms) {
    const auto lines = Analyse(rtl::Cp1252ToUtf8(form));
    EXPECT_FALSE(lines.empty()) << rtl::Cp1252ToUtf8(form);
    const std::set<std::string> distinct(lines.begin(), lines.end());
    if (distinct.size() != lines.size() && ++repeated <= 20) {
      ADD_FAILURE() << rtl::Cp1252ToUtf8(form) << " shows a line twice";
    }
  }
  EXPECT_EQ(repeated, 0);
}

TEST_F(ShippedLexicon, WordsUsedInTwoClassesShowALineOfEach) {
  struct Case {
    const char* word;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"tutti", {"«tutto» (F), agg., m.pl.", "«tutto» (F), pron., m.pl."}},
      {"accanto", {"«accanto» (F), prep., inv.", "«accanto» (F), avv., inv."}},
      // an invariable compound: one form for both numbers, no plural of its own
      {"trinciapollo", {"«trinciapollo» (D), s.m., m.sg.", "«trinciapollo» (D), s.m., m.pl."}},
  };
  for (const Case& c : cases) EXPECT_EQ(Analyse(c.word), c.lines) << c.word;
  // The vocabulary keeps one entry with the combined category.
  std::ifstream in(std::string(ZVK_DATA_DIR) + "/Zvk.qdx", std::ios::binary);
  ASSERT_TRUE(in);
  std::vector<std::string> categories;
  char rec[55];  // FLevel string[1], FLemma string[17], FCategory string[11], ...
  while (in.read(rec, sizeof rec)) {
    if (std::string(rec + 3, static_cast<unsigned char>(rec[2])) == "accanto")
      categories.emplace_back(rec + 21, static_cast<unsigned char>(rec[20]));
  }
  EXPECT_EQ(categories, std::vector<std::string>{"prep., avv."});
}

}  // namespace
