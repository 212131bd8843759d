// Fuzz target: the text analysis (tokeniser and counting) on arbitrary lines,
// on a copy of the lexicon the build compiles into its data folder (some of
// its headwords given other levels), checked against the model of
// tokeniser_model.h: the words handed on, the tokeniser's state
// after the last line, the scratch file's bytes, the gauge, the counts, the
// forms registered with their colours, and the result table's texts.
//
// The first byte chooses the pane (bit 0: the loaded pane, else the typed
// one; the other pane holds a line that must not be read) and how the rest is
// cut into lines (bit 1: each line is a length byte and that many bytes; else
// the lines are parted by LF). A line is cut at 255 bytes, as the panes give
// them.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "fuzzsupport.h"
#include "lexicon/counts.h"
#include "lexicon/datafiles.h"
#include "lexicon/lookup.h"
#include "lexicon/textanalysis.h"
#include "rtl/dospath.h"
#include "tokeniser_model.h"

namespace {

std::filesystem::path g_scratch;

struct Lines : zvk::TextLines {
  std::vector<std::string> lines;
  std::int32_t LineCount() override { return static_cast<std::int32_t>(lines.size()); }
  std::string Line(std::int32_t i) override { return lines.at(static_cast<std::size_t>(i)); }
};

struct Gauge : zvk::ProgressGauge {
  std::vector<std::int32_t> max, progress;
  void SetMinValue(std::int32_t) override {}
  void SetMaxValue(std::int32_t v) override { max.push_back(v); }
  void SetProgress(std::int32_t v) override { progress.push_back(v); }
};

struct Table : zvk::ResultTable {
  std::string text[zvk::kResultLabelCount];
  std::string comma[zvk::kResultLabelCount];  // the percentages with a decimal comma
  long double percent[zvk::kResultLabelCount] = {};
  void SetText(zvk::ResultLabel l, std::string_view t) override {
    text[static_cast<int>(l)] = t;
    comma[static_cast<int>(l)] = t;
  }
  void SetNumber(zvk::ResultLabel l, std::int32_t v) override { SetText(l, std::to_string(v)); }
  void SetPercent(zvk::ResultLabel l, long double v) override {
    text[static_cast<int>(l)] = zvk::FormatPercent(v, '.');
    comma[static_cast<int>(l)] = zvk::FormatPercent(v, ',');
    percent[static_cast<int>(l)] = v;
  }
  void RepaintTable() override {}
};

struct Keywords : zvk::KeywordRegistry {
  std::set<std::pair<std::string, std::int32_t>> added;
  bool lookOk = true;
  bool Contains(std::string_view form, const zvk::KeywordLook& look) override {
    return added.count({std::string(form), look.foreground}) > 0;
  }
  void Add(std::string_view form, const zvk::KeywordLook& look) override {
    lookOk = lookOk && look.options == 2 && look.style == 0 && look.value == 1 && look.background == 0xFFFFFF;
    // An empty form colours nothing: whether it is registered is no matter.
    if (!form.empty()) added.insert({std::string(form), look.foreground});
  }
};

std::vector<fuzz::model::HandedWord> g_handed;
void Watch() {
  if (!zvk::CurrentWord.empty()) g_handed.push_back({zvk::CurrentWord.str(), zvk::HasDigits});
  zvk::FlushWord();
}

[[noreturn]] void Fail(const char* what, const std::string& detail = {}) {
  std::fprintf(stderr, "tokeniser differs from the model: %s %s\n", what, detail.c_str());
  std::abort();
}

std::string Show(const std::vector<fuzz::model::HandedWord>& words) {
  std::string s;
  for (const auto& w : words) s += "[" + w.word + (w.hasDigits ? "]# " : "] ");
  return s;
}

std::vector<std::string> CutLines(const std::uint8_t* data, std::size_t size, bool lengthPrefixed) {
  std::vector<std::string> lines;
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  if (lengthPrefixed) {
    for (std::size_t at = 0; at < in.size();) {
      const std::size_t n = static_cast<unsigned char>(in[at++]);
      lines.emplace_back(in.substr(at, n));
      at += std::min(n, in.size() - at);
    }
  } else {
    for (std::size_t at = 0; at < in.size();) {
      std::size_t end = in.find('\n', at);
      if (end == std::string_view::npos) end = in.size();
      lines.emplace_back(in.substr(at, end - at));
      at = end + 1;
    }
  }
  for (auto& l : lines)
    if (l.size() > 255) l.resize(255);
  return lines;
}

// The shipped lexicon knows the levels F, U and D only. In a copy of it one
// headword in five gets the level "X" and one in thirteen an empty level, so
// that words of a level that is none of the three are met as well.
void LoadLexicon() {
  namespace fs = std::filesystem;
  const fs::path copy = fuzz::ScratchFolder("tokeniser_lexicon");
  for (const auto& e : fs::directory_iterator(ZVK_DATA_DIR))
    fs::copy_file(e.path(), copy / e.path().filename(), fs::copy_options::overwrite_existing);
  const fs::path headwords = copy / (zvk::kHeadwordName + 1);
  std::fstream f(headwords, std::ios::in | std::ios::out | std::ios::binary);
  constexpr std::size_t kRecord = sizeof(zvk::THeadwordRecord);
  constexpr std::size_t kLevelAt = offsetof(zvk::THeadwordRecord, FLevel);
  const std::size_t records = fs::file_size(headwords) / kRecord;
  for (std::size_t i = 0; i < records; ++i) {
    if (i % 5 != 0 && i % 13 != 0) continue;
    const char level[2] = {i % 5 == 0 ? '\1' : '\0', 'X'};
    f.seekp(static_cast<std::streamoff>(i * kRecord + kLevelAt));
    f.write(level, 2);
  }
  f.close();
  rtl::SetDriveRoot('L', copy.string());
  zvk::LoadDataFiles("L:\\");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  LoadLexicon();
  g_scratch = fuzz::ScratchFolder("tokeniser");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > 64 * 1024) return 0;
  const bool fromFile = data[0] & 1;
  Lines chosen, other;
  chosen.lines = CutLines(data + 1, size - 1, data[0] & 2);
  other.lines = {"Questa riga non si legge"};
  Gauge gauge;
  Table table;
  Keywords keywords;
  zvk::TypedText = fromFile ? &other : &chosen;
  zvk::LoadedText = fromFile ? &chosen : &other;
  zvk::AnalysisGauge = &gauge;
  zvk::ResultLabels = &table;
  zvk::ResultKeywords = &keywords;
  zvk::TextFromFile = fromFile;
  zvk::WordEnd = Watch;
  g_handed.clear();
  // What the analyse button sets before it tokenises.
  zvk::Lookup.WordMode = false;
  zvk::CountF = zvk::CountU = zvk::CountD = zvk::CountNone = 0;
  zvk::ResultTextFile.Assign("T:\\testo.rtf");
  zvk::ResultTextFile.Rewrite();
  zvk::TokeniseText();
  zvk::ResultTextFile.Close();

  const fuzz::model::Analysis want = fuzz::model::Analyse(
      chosen.lines, [](const std::string& w) { return zvk::TextModeLevel(w).str(); });

  if (g_handed != want.tokeniser.handed) Fail("words", Show(g_handed) + "| " + Show(want.tokeniser.handed));
  const auto& t = want.tokeniser;
  if (zvk::CurrentWord.str() != t.word || zvk::ApostrophePending != t.apostrophe || zvk::HyphenPending != t.hyphen ||
      zvk::CommaPending != t.comma || zvk::HasDigits != t.digits || zvk::IsCapitalised != t.capital)
    Fail("state after the last line", "[" + zvk::CurrentWord.str() + "] [" + t.word + "]");
  std::ifstream in(g_scratch / "testo.rtf", std::ios::binary);
  std::stringstream scratch;
  scratch << in.rdbuf();
  if (scratch.str() != want.scratch) Fail("scratch file");

  const auto n = static_cast<std::int32_t>(chosen.lines.size());
  if (gauge.max != std::vector<std::int32_t>{n}) Fail("gauge maximum");
  std::vector<std::int32_t> progress;
  for (std::int32_t i = 1; i <= n; ++i) progress.push_back(i);
  if (gauge.progress != progress) Fail("gauge progress");

  if (zvk::TotalWords != want.total || zvk::CountF != want.countF || zvk::CountU != want.countU ||
      zvk::CountD != want.countD || zvk::CountNone != want.countNone)
    Fail("counts", std::to_string(zvk::TotalWords) + " " + std::to_string(want.total));
  if (!keywords.lookOk) Fail("keyword look");
  if (keywords.added != want.registered) Fail("registered forms");
  for (int i = 0; i < zvk::kResultLabelCount; ++i)
    if (table.text[i] != want.labels[i]) Fail("label", std::to_string(i) + " " + table.text[i] + " " + want.labels[i]);
  if (want.total > 0) {
    long double sum = 0;
    for (int i = 0; i < 4; ++i) {
      const long double v = table.percent[5 + i];
      sum += v;
      if (std::fabs(v - want.Exact(i)) > 1e-9L) Fail("percentage value", std::to_string(i));
      std::string withComma = want.labels[5 + i];
      withComma[withComma.find('.')] = ',';
      if (table.comma[5 + i] != withComma) Fail("percentage with a comma", table.comma[5 + i]);
    }
    if (std::fabs(sum - 100) > 1e-12L) Fail("percentages do not add up to 100");
  }
  return 0;
}
