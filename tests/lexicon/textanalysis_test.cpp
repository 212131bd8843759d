#include "lexicon/textanalysis.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "fixture.h"
#include "lexicon/counts.h"
#include "lexicon/lookup.h"
#include "rtl/cp1252.h"
#include "rtl/dospath.h"
#include "userlocale.h"

namespace {

using fixture::Cp1252;
using fixture::Utf8;
using Words = std::vector<std::string>;

struct VectorLines : zvk::TextLines {
  std::vector<std::string> lines;  // code page 1252
  std::int32_t LineCount() override { return static_cast<std::int32_t>(lines.size()); }
  std::string Line(std::int32_t i) override { return lines.at(static_cast<std::size_t>(i)); }
};

// The labels as they would show, formatted at once.
struct RecordingTable : zvk::ResultTable {
  std::string text[zvk::kResultLabelCount];
  char separator = '.';
  int repaints = 0;
  void SetText(zvk::ResultLabel l, std::string_view t) override { text[static_cast<int>(l)] = t; }
  void SetNumber(zvk::ResultLabel l, std::int32_t v) override { text[static_cast<int>(l)] = std::to_string(v); }
  void SetPercent(zvk::ResultLabel l, long double v) override {
    text[static_cast<int>(l)] = zvk::FormatPercent(v, separator);
  }
  void RepaintTable() override { ++repaints; }
  std::vector<std::string> All() const { return {std::begin(text), std::end(text)}; }
};

struct RecordingKeywords : zvk::KeywordRegistry {
  std::vector<std::pair<std::string, std::int32_t>> added;  // UTF-8 form, colour
  bool Contains(std::string_view form, const zvk::KeywordLook& look) override {
    for (const auto& [f, c] : added)
      if (f == Utf8(form) && c == look.foreground) return true;
    return false;
  }
  void Add(std::string_view form, const zvk::KeywordLook& look) override {
    EXPECT_EQ(look.options, 2);
    EXPECT_EQ(look.value, 1);
    EXPECT_EQ(look.background, 0xFFFFFF);
    added.emplace_back(Utf8(form), look.foreground);
  }
  struct Placed {
    std::int32_t line, start, length, colour;
    bool operator==(const Placed&) const = default;
  };
  std::vector<Placed> placed;
  void Place(std::int32_t line, std::int32_t start, std::int32_t length, const zvk::KeywordLook& look) override {
    placed.push_back({line, start, length, look.foreground});
  }
};

struct RecordingGauge : zvk::ProgressGauge {
  std::vector<std::string> calls;
  void SetMinValue(std::int32_t v) override { calls.push_back("min " + std::to_string(v)); }
  void SetMaxValue(std::int32_t v) override { calls.push_back("max " + std::to_string(v)); }
  void SetProgress(std::int32_t v) override { calls.push_back("progress " + std::to_string(v)); }
};

Words g_handed;
void RecordWord() {
  if (!zvk::CurrentWord.empty()) g_handed.push_back(Utf8(zvk::CurrentWord.view()));
  zvk::CurrentWord = "";
  zvk::ApostrophePending = zvk::HyphenPending = zvk::CommaPending = false;
  zvk::HasDigits = zvk::IsCapitalised = false;
}

std::map<std::string, std::string> Lexicon() {
  return {{"classes.tsv", "1\tnome\n"},
          {"formdescs.tsv", "1\t1\tsing.\n"},
          {"headwords.tsv", "1\tcasa\tF\t1\n2\tcane\tU\t1\n3\tdado\tD\t1\n4\tlo\tF\t1\n5\tRoma\tF\t1\n"
                            "6\txeno\tD\t1\n7\tvieni\tF\t1\n"},
          {"forms.tsv", "casa\t1\t1\t1\ncane\t2\t1\t1\ndado\t3\t1\t1\nl'\t4\t1\t1\nroma\t5\t1\t1\n"
                        "xeno\t6\t1\t1\n'vieni'\t7\t1\t1\n"
                        // Every forms file holds a record: an empty one cannot be searched.
                        "casalinga\t1\t1\t1\ncasalinghetta\t1\t1\t1\ncasalinghissima\t1\t1\t1\n"},
          {"vocabulary.tsv", "F\tcasa\tn. f.\t\n"},
          {"enclitics.tsv", "lo\n"},
          {"hosts.tsv", "1\n"}};
}

class TextAnalysis : public ::testing::Test {
 protected:
  void SetUp() override {
    scratchHost_ = fixture::TempPath("scratch");
    std::filesystem::create_directories(scratchHost_);
    rtl::SetDriveRoot('S', scratchHost_.string());
    zvk::TypedText = &typed_;
    zvk::LoadedText = &loaded_;
    zvk::ResultLabels = &table_;
    zvk::ResultKeywords = &keywords_;
    zvk::AnalysisGauge = &gauge_;
    zvk::TextFromFile = false;
    zvk::CountF = zvk::CountU = zvk::CountD = zvk::CountNone = 0;
    g_handed.clear();
  }
  void TearDown() override {
    zvk::WordEnd = zvk::FlushWord;
    zvk::TypedText = zvk::LoadedText = nullptr;
    zvk::ResultLabels = nullptr;
    zvk::ResultKeywords = nullptr;
    zvk::AnalysisGauge = nullptr;
    if (zvk::ResultTextFile.isOpen()) zvk::ResultTextFile.Close();
    std::filesystem::remove_all(scratchHost_);
  }
  // Tokenises the typed lines (UTF-8) into the scratch file; gives its text.
  std::string Run(const std::vector<std::string>& lines) {
    typed_.lines.clear();
    for (const auto& l : lines) typed_.lines.push_back(Cp1252(l));
    zvk::ResultTextFile.Assign("S:\\testo.rtf");
    zvk::ResultTextFile.Rewrite();
    zvk::TokeniseText();
    zvk::ResultTextFile.Close();
    std::ifstream in(scratchHost_ / "testo.rtf", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  Words Handed(const std::string& line) {
    zvk::WordEnd = RecordWord;
    g_handed.clear();
    Run({line});
    return g_handed;
  }

  std::filesystem::path scratchHost_;
  VectorLines typed_, loaded_;
  RecordingTable table_;
  RecordingKeywords keywords_;
  RecordingGauge gauge_;
};

TEST_F(TextAnalysis, WordsHandedOnByTheTokeniser) {
  const std::string a35(35, 'a');
  const std::vector<std::pair<std::string, Words>> cases = {
      {"l'amico", {"l'", "amico"}},
      {"dell''arte", {"dell'", "arte"}},
      {"po' di", {"po'", "di"}},
      {"'ndrangheta", {"'ndrangheta"}},
      {"a ' b", {"a", "'", "b"}},
      {"'Vieni' disse", {"'Vieni'", "disse"}},
      {"anglo-americano", {"anglo-americano"}},
      {"anglo- americano", {"anglo", "americano"}},
      {"a--b", {"a-b"}},
      {"x -y", {"x", "y"}},
      {"3,5 e 10,5kg", {"3,5", "e", "10,5kg"}},
      {"3, casa", {"3", "casa"}},
      {"casa,3", {"casa", "3"}},
      {"3.5", {"35"}},
      {"casa.", {"casa"}},
      {"Roma. Roma..", {"Roma.", "Roma.."}},
      {"S.p.A. e Dr.Rossi", {"S.p.A.", "e", "Dr.Rossi"}},
      {"e.g.", {"e", "g"}},
      {"señor casa_bella <casa> $10", {"seor", "casabella", "casa", "10"}},
      {"casa\xC2\xA0" "bella", {"casabella"}},
      {"È così «vero»!", {"È", "così", "vero"}},
      {a35, {std::string(30, 'a')}},
      // Typographic apostrophes count as the apostrophe; typographic quotes,
      // dashes and the ellipsis end a word.
      {"l’amico po’ ‘Vieni’ dell’’arte", {"l'", "amico", "po'", "'Vieni'", "dell'", "arte"}},
      {"“casa”—bella–vero…ecc po’— l'—", {"casa", "bella", "vero", "ecc", "po'", "l'"}},
      {"Scrivi, copia o carica qui dentro il testo da analizzare",
       {"Scrivi", "copia", "o", "carica", "qui", "dentro", "il", "testo", "da", "analizzare"}},
  };
  for (const auto& [line, words] : cases) {
    SCOPED_TRACE(line);
    EXPECT_EQ(Handed(line), words);
  }
}

// What the character after a pending hyphen, apostrophe or decimal comma
// makes of it, for each kind of blank (blank, TAB; the no-break space is
// none) and each class of character; and the word limit of 30 on and on
// each side of it.
TEST_F(TextAnalysis, BoundariesAfterAPendingCharacterAndAtTheWordLimit) {
  const std::string nbsp = "\xC2\xA0";
  const std::string a28(28, 'a'), a29(29, 'a'), a30(30, 'a'), a31(31, 'a');
  const std::vector<std::pair<std::string, Words>> cases = {
      // After a hyphen.
      {"anglo- x", {"anglo", "x"}},
      {"anglo-\tx", {"anglo", "x"}},
      {"anglo-" + nbsp + "x", {"anglo-x"}},
      {"anglo--x", {"anglo-x"}},
      {"anglo-,x", {"anglo-", "x"}},
      {"anglo-'x", {"anglo-'", "x"}},
      {"anglo-2", {"anglo-2"}},
      // After an apostrophe that ends a word.
      {"po' x", {"po'", "x"}},
      {"po'\tx", {"po'", "x"}},
      {"po'" + nbsp + "x", {"po'x"}},
      {"po''x", {"po'", "x"}},
      {"po'x", {"po'", "x"}},
      {"po'2", {"po'", "2"}},
      {"po',", {"po'"}},
      {"po'(x", {"po'", "x"}},
      {"po'_x", {"po'x"}},
      // After an apostrophe that opens one.
      {"' x", {"'", "x"}},
      {"'\tx", {"'", "x"}},
      {"'" + nbsp + "x", {"'x"}},
      {"''x", {"'x"}},
      {"',x", {"'", "x"}},
      // After a comma that follows digits.
      {"3, x", {"3", "x"}},
      {"3,\tx", {"3", "x"}},
      {"3," + nbsp + "5", {"3,5"}},
      {"3,,5", {"3,,5"}},
      // The word limit.
      {a29, {a29}},
      {a30, {a30}},
      {a31, {a30}},
      {a29 + "''b", {a29 + "'", "b"}},
      {a30 + "''b", {a30, "'b"}},
      {a28 + "-b", {a28 + "-b"}},
      {a29 + "-b", {a29 + "-"}},
      {a30 + "-b", {a30}},
  };
  for (const auto& [line, words] : cases) {
    SCOPED_TRACE(line);
    EXPECT_EQ(Handed(line), words);
  }
}

// Each line goes to the scratch file with up to three blanks, cut at 255; a
// line without room for them runs on into the next.
TEST_F(TextAnalysis, ScratchFileLinesAndWordsAcrossLines) {
  zvk::WordEnd = RecordWord;
  const std::string l253 = std::string(252, 'x') + "a";
  const std::string l255 = std::string(254, 'y') + "b";
  const std::string l256 = std::string(255, 'w') + "v";  // cut: its last character is lost
  const std::string text = Run({l253, std::string(253, 'z') + "c", l255, "d e", "l’x", l256, "f g"});
  const std::string expected = l253 + "  \r\n" + std::string(253, 'z') + "c \r\n" + l255 + "\r\nd e   \r\n" +
                               Cp1252("l’x") + "   \r\n" + std::string(255, 'w') + "\r\nf g   \r\n";
  EXPECT_EQ(text, expected);
  // The last word of a line without room for the blanks and the next line's
  // first are one.
  EXPECT_EQ(g_handed, (Words{std::string(30, 'x'), std::string(30, 'z'), std::string(30, 'y'), "e", "l'", "x",
                             std::string(30, 'w'), "g"}));
  EXPECT_EQ(gauge_.calls, (Words{"max 7", "progress 1", "progress 2", "progress 3", "progress 4", "progress 5",
                                 "progress 6", "progress 7"}));
}

TEST_F(TextAnalysis, NoLinesWritesNothingAndShowsZero) {
  fixture::CompiledLexicon lexicon(Lexicon());
  EXPECT_EQ(Run({}), "");
  EXPECT_EQ(gauge_.calls, Words{"max 0"});
  EXPECT_EQ(table_.All(), Words(9, "0"));
  EXPECT_EQ(table_.repaints, 1);
  zvk::ResetResultDisplay();
  EXPECT_EQ(table_.All(), Words(9, "?"));
  EXPECT_EQ(gauge_.calls, (Words{"max 0", "min 0", "max 0", "progress 0"}));
  // A text of numbers and punctuation only leaves "0" everywhere.
  Run({"12 3,5 ... !?"});
  EXPECT_EQ(table_.All(), Words(9, "0"));
}

TEST_F(TextAnalysis, CountsPercentagesAndRegisteredForms) {
  fixture::CompiledLexicon lexicon(Lexicon());
  Run({"Casa casa cane nulla"});
  EXPECT_EQ(table_.All(), (Words{"2", "1", "0", "1", "4", "50.00", "25.00", "0.00", "25.00"}));
  EXPECT_EQ(zvk::TotalWords, 4);
  // Each form once per colour however often it occurs.
  EXPECT_EQ(keywords_.added, (std::vector<std::pair<std::string, std::int32_t>>{
                                 {"casa", zvk::kColourF}, {"cane", zvk::kColourU}, {"nulla", zvk::kColourNone}}));

  keywords_.added.clear();
  zvk::CountF = zvk::CountU = zvk::CountD = zvk::CountNone = 0;
  table_.separator = ',';
  Run({"casa cane dado"});
  EXPECT_EQ(table_.All(), (Words{"1", "1", "1", "0", "3", "33,33", "33,33", "33,33", "0,00"}));
}

// Gives the headword a level other than F, U and D in the compiled files.
void SetLevel(const fixture::CompiledLexicon& lexicon, const std::string& headword, char level) {
  std::fstream f(lexicon.output / "R1.qdx", std::ios::in | std::ios::out | std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  const std::size_t at = bytes.find(static_cast<char>(headword.size()) + headword);
  ASSERT_NE(at, std::string::npos);
  f.clear();
  f.seekp(static_cast<std::streamoff>(at + 24 + 1));
  f.put(level);
  f.close();
  // The data files are read when they are opened: open them again.
  zvk::ResetDataFiles();
  zvk::LoadDataFiles("T:\\");
}

TEST_F(TextAnalysis, ApostrophesFullStopsAndOtherLevels) {
  fixture::CompiledLexicon lexicon(Lexicon());
  SetLevel(lexicon, "xeno", 'X');
  Run({"L'amico 'Vieni' Roma.. Roma. xeno ' abc2 po' 'ndrangheta"});
  // L' is looked up as l' and registered as l; 'vieni' as vieni' and vieni;
  // Roma.. and Roma. as roma; the lone apostrophe as the empty form; po' as
  // po, 'ndrangheta as ndrangheta; xeno's level counts nowhere.
  EXPECT_EQ(keywords_.added, (std::vector<std::pair<std::string, std::int32_t>>{{"l", zvk::kColourF},
                                                                                 {"amico", zvk::kColourNone},
                                                                                 {"vieni'", zvk::kColourF},
                                                                                 {"vieni", zvk::kColourF},
                                                                                 {"roma", zvk::kColourF},
                                                                                 {"", zvk::kColourNone},
                                                                                 {"po", zvk::kColourNone},
                                                                                 {"ndrangheta", zvk::kColourNone}}));
  EXPECT_EQ(zvk::TotalWords, 9);
  EXPECT_EQ(zvk::CountF, 4);
  EXPECT_EQ(zvk::CountNone, 4);
  EXPECT_EQ(table_.All(), (Words{"4", "0", "0", "4", "9", "44.44", "0.00", "0.00", "55.56"}));
}

// Each counted word is placed from its first character to its last, in
// its level's colour; a word that runs on into the next line has a place in
// each; a dropped word has none.
TEST_F(TextAnalysis, CountedWordsArePlacedInTheirLevelsColour) {
  fixture::CompiledLexicon lexicon(Lexicon());
  Run({"L'amico 'Vieni' x2 Roma.. dell''arte", std::string(254, 'y') + "b", "cd e"});
  using P = RecordingKeywords::Placed;
  EXPECT_EQ(keywords_.placed, (std::vector<P>{{0, 0, 2, zvk::kColourF},
                                              {0, 2, 5, zvk::kColourNone},
                                              {0, 8, 7, zvk::kColourF},
                                              {0, 19, 6, zvk::kColourF},
                                              {0, 26, 6, zvk::kColourNone},
                                              {0, 32, 4, zvk::kColourNone},
                                              {1, 0, zvk::kToLineEnd, zvk::kColourNone},
                                              {2, 0, 2, zvk::kColourNone},
                                              {2, 3, 1, zvk::kColourNone}}));
}

TEST_F(TextAnalysis, MoreThan32767WordsCountRight) {
  fixture::CompiledLexicon lexicon(Lexicon());
  std::vector<std::string> lines(4000, "casa cane casa cane casa dado casa cane casa xyz");
  Run(lines);
  EXPECT_EQ(zvk::TotalWords, 40000);
  EXPECT_EQ(zvk::CountF, 20000);
  EXPECT_EQ(table_.All(), (Words{"20000", "12000", "4000", "4000", "40000", "50.00", "30.00", "10.00", "10.00"}));
}

// The workbench writes the percentages with the decimal separator of the
// user's locale: "90,00" under it_IT.UTF-8 (a run of these tests), "90.00"
// under C.
TEST(FormatPercent, WithTheSeparatorOfTheUsersLocale) {
  const char separator = UsersDecimalSeparator();
  EXPECT_EQ(zvk::LocaleDecimalSeparator(), separator);
  EXPECT_EQ(zvk::FormatPercent(90, zvk::LocaleDecimalSeparator()), std::string("90") + separator + "00");
}

TEST(FormatPercent, PatternAndRounding) {
  const std::vector<std::pair<long double, std::string>> cases = {
      {0, "0.00"}, {100, "100.00"}, {12.5L, "12.50"}, {100.0L / 3, "33.33"}, {200.0L / 3, "66.67"},
      {3.125L, "3.13"}, {static_cast<long double>(100) / 4000, "0.03"},
      {static_cast<long double>(21 * 100) / 4000, "0.53"}, {-1e-17L, "0.00"}, {0.004L, "0.00"},
      {99.995L, "100.00"}};
  for (const auto& [v, text] : cases) EXPECT_EQ(zvk::FormatPercent(v, '.'), text) << static_cast<double>(v);
  EXPECT_EQ(zvk::FormatPercent(50, ','), "50,00");
}

}  // namespace

namespace {

void FlushUnremembered() {
  zvk::ForgetWordLevels();
  zvk::FlushWord();
}

// A word's level remembered for the rest of the analysis gives every count
// and registration that looking each occurrence up gives.
TEST_F(TextAnalysis, RememberedLevelsChangeNothing) {
  zvk::ResetDataFiles();
  rtl::SetDriveRoot('L', ZVK_TEST_DATA_DIR);
  zvk::LoadDataFiles("L:\\");
  const std::vector<std::string> text = {"Che casa! La casa che parlava, sig. Rossi, dimmi perciò: che dici?",
                                         "L'ecco eccolo dimmelo parlami mangiarlo casa Casa CASA che Che"};
  const std::string scratch = Run(text);
  const auto labels = table_.All();
  const auto registered = keywords_.added;
  keywords_.added.clear();
  zvk::CountF = zvk::CountU = zvk::CountD = zvk::CountNone = 0;
  zvk::WordEnd = FlushUnremembered;
  EXPECT_EQ(Run(text), scratch);
  EXPECT_EQ(table_.All(), labels);
  EXPECT_EQ(keywords_.added, registered);
  EXPECT_EQ(labels[4], "23");
  zvk::ResetDataFiles();
}

}  // namespace
