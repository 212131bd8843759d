// Every abbreviation that a result line of the word analysis or a line of the
// vocabulary browser can show, taken from the shipped data files, is
// explained by the word panel's legend or by the appendix.
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "lexicon/datafiles.h"
#include "rtl/cp1252.h"
#include "window_fixture.h"

namespace zvk::testing {
namespace {

bool IsLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0xC0; }

// The abbreviations of a text (code page 1252): every run of letters that a
// full stop ends ("Ind.Pr.1s" gives "Ind." and "Pr."), and the person codes
// 1s to 3p. Words without a full stop ("e", "atono", "braccia") are words.
std::vector<std::string> AbbreviationsOf(const std::string& text) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (IsLetter(c)) {
      std::size_t j = i;
      while (j < text.size() && IsLetter(static_cast<unsigned char>(text[j]))) ++j;
      if (j < text.size() && text[j] == '.') out.push_back(text.substr(i, ++j - i));
      i = j;
    } else if (c >= '1' && c <= '3' && (i == 0 || !std::isdigit(static_cast<unsigned char>(text[i - 1]))) &&
               i + 1 < text.size() && (text[i + 1] == 's' || text[i + 1] == 'p') &&
               (i + 2 == text.size() || !IsLetter(static_cast<unsigned char>(text[i + 2])))) {
      out.push_back(text.substr(i, 2));
      i += 2;
    } else {
      ++i;
    }
  }
  return out;
}

// What the data files put on the lines, code page 1252: the class labels as
// the lookup keeps them (10 characters), the form descriptions, and the
// vocabulary's categories and notes.
struct ShownTexts {
  std::set<std::string> labels, descriptions, categories, notes;
};

ShownTexts ReadShownTexts(const std::filesystem::path& folder) {
  ShownTexts t;
  std::ifstream rdat(folder / "RDAT.QDX", std::ios::binary);
  EXPECT_TRUE(rdat) << folder;
  TInflectionClassRecord c;
  while (rdat.read(reinterpret_cast<char*>(&c), sizeof c)) {
    t.labels.insert(std::string(c.FClassLabel.view().substr(0, 10)));
    for (int j = 0; j < c.FFormCount && j < 90; ++j) t.descriptions.insert(c.FFormDescriptions[j].str());
  }
  std::ifstream zvk(folder / "Zvk.qdx", std::ios::binary);
  EXPECT_TRUE(zvk) << folder;
  TVocabularyEntry e;
  while (zvk.read(reinterpret_cast<char*>(&e), sizeof e)) {
    t.categories.insert(e.FCategory.str());
    t.notes.insert(e.FNote.str());
  }
  return t;
}

// True when `abbreviation` stands in `text` as an entry of an explanation:
// at the start of a word and followed by a blank and the first letter of its
// meaning ("Cnd. condizionale"). A no-break space counts as a blank.
bool ExplainedIn(std::string text, const std::string& abbreviation) {
  for (char& ch : text)
    if (static_cast<unsigned char>(ch) == 0xA0) ch = ' ';
  for (auto p = text.find(abbreviation); p != std::string::npos; p = text.find(abbreviation, p + 1)) {
    const auto end = p + abbreviation.size();
    const bool starts = p == 0 || std::string_view(" \t\r\n(").find(text[p - 1]) != std::string_view::npos;
    if (starts && end + 1 < text.size() && text[end] == ' ' && IsLetter(static_cast<unsigned char>(text[end + 1])))
      return true;
  }
  return false;
}

class ShownAbbreviations : public WindowTest {};

TEST_F(ShownAbbreviations, EveryAbbreviationOfTheShippedDataIsExplained) {
  const ShownTexts shown = ReadShownTexts(ZVK_DATA_DIR);
  ASSERT_GT(shown.descriptions.size(), 20u);
  ASSERT_GT(shown.categories.size(), 10u);

  WriteDataFiles();
  Create();
  // The legend: the text before each item's "=".
  std::set<std::string> legend;
  const vcl::TStrings& items = W().ListBox2->Items();
  ASSERT_EQ(items.Count(), 38);
  for (int i = 0; i < items.Count(); ++i) {
    std::string a = items[i].substr(0, items[i].find('='));
    while (!a.empty() && a.back() == ' ') a.pop_back();
    legend.insert(a);
  }
  std::string appendix;
  for (const char* memo : {"Memo5", "Memo6", "Memo8", "Memo7"}) {
    auto* m = dynamic_cast<vcl::TMemo*>(W().FindComponent(memo));
    ASSERT_NE(m, nullptr) << memo;
    appendix += m->Text() + "\r\n";
  }
  auto explained = [&](const std::string& a) { return legend.count(a) > 0 || ExplainedIn(appendix, a); };

  std::set<std::string> seen;
  for (const auto* texts : {&shown.labels, &shown.descriptions, &shown.categories, &shown.notes}) {
    for (const std::string& text : *texts) {
      for (const std::string& a : AbbreviationsOf(text)) {
        seen.insert(a);
        EXPECT_TRUE(explained(a)) << "\"" << rtl::Cp1252ToUtf8(a) << "\" (in \"" << rtl::Cp1252ToUtf8(text)
                                  << "\") is explained neither by the legend nor by the appendix";
      }
    }
  }
  // A class label of several words or with a slash ("s.m. e f.",
  // "agg./pron.") is read as one expression: it is explained as a whole.
  for (const std::string& label : shown.labels) {
    if (label.find_first_of(" /") == std::string::npos) continue;
    EXPECT_TRUE(ExplainedIn(appendix, label)) << "class label \"" << label << "\" is not explained as a whole";
  }
  // The data's own abbreviations were read, legend's and others.
  EXPECT_TRUE(seen.count("Ind.") && seen.count("1s") && seen.count("s."));
}

TEST(AbbreviationsOfAText, FullStopsEndThemAndWordsAreNone) {
  using V = std::vector<std::string>;
  EXPECT_EQ(AbbreviationsOf("Ind.Pr.1s"), (V{"Ind.", "Pr.", "1s"}));
  EXPECT_EQ(AbbreviationsOf("s.m. e f."), (V{"s.", "m.", "f."}));
  EXPECT_EQ(AbbreviationsOf("agg./pron."), (V{"agg.", "pron."}));
  EXPECT_EQ(AbbreviationsOf("pl. braccia"), (V{"pl."}));
  EXPECT_EQ(AbbreviationsOf("Prt.Pr.pl."), (V{"Prt.", "Pr.", "pl."}));
  EXPECT_EQ(AbbreviationsOf("12s 3pa atono"), V{});
  EXPECT_TRUE(ExplainedIn("usano: Cnd. condizionale", "Cnd."));
  EXPECT_TRUE(ExplainedIn("s.m.\xA0" "e\xA0" "f.\xA0sostantivo", "s.m. e f."));
  EXPECT_FALSE(ExplainedIn("Cnd.", "Cnd."));          // no meaning after it
  EXPECT_FALSE(ExplainedIn("xCnd. c", "Cnd."));       // inside another word
  EXPECT_FALSE(ExplainedIn("Cnd.Pr. c", "Cnd."));     // part of a longer one
}

}  // namespace
}  // namespace zvk::testing
