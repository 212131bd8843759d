// Benchmarks of the text analysis on the shipped lexicon: the tokeniser with
// the counting and the text-mode lookup, the whole "Analizza" of a 1 MB text
// file in the window (offscreen), a 1 MB paste into the typing pane, and the
// loading, analysis and showing of texts of several shapes at 1 and 10 MB:
// real text (the shared Italian corpus, when it is there; those benchmarks
// are skipped otherwise), one line without a blank, very many short lines,
// long paragraphs and accents written as combining marks.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "lexicon/counts.h"
#include "lexicon/datafiles.h"
#include "lexicon/textanalysis.h"
#include "rtl/cp1252.h"
#include "rtl/dospath.h"
#include "uprinc.h"
#include "vcl/application.h"
#include "vcl/dialogs.h"
#include "vcl/plusmemo.h"

namespace fs = std::filesystem;

namespace {

// A text of the project's own, in UTF-8.
constexpr const char* kStory[] = {
    "C'era una volta un re che aveva tre figlie, e la più giovane era anche la più bella.",
    "Ogni mattina andava al bosco a prendere l'acqua alla fontana, e un giorno incontrò un vecchio.",
    "«Dammi da bere, ragazza mia», le disse, «e ti racconterò una cosa che nessuno sa.»",
    "Lei gli diede l’acqua; il vecchio bevve, la ringraziò e le parlò di un tesoro nascosto da 300 anni.",
    "La ragazza tornò a casa di corsa, ma non disse niente al padre né alle sorelle.",
    "La sera, quando tutti dormivano, prese una lanterna e scese nelle cantine del castello.",
    "Dietro una porta di legno trovò una scala lunga e stretta, che portava sotto la città.",
    "Camminò per ore, finché vide una luce: era una sala grande, piena di libri e di carte antiche.",
    "Non c'era oro, ma c'erano le storie di tutto il regno, scritte a mano dai suoi nonni.",
    "Da quel giorno la giovane lesse ogni notte, e il re capì che il vero tesoro era la memoria.",
};

// The forms of the test lexicon, in code page 1252.
const std::vector<std::string>& TestForms() {
  static const std::vector<std::string> forms = [] {
    std::vector<std::string> f;
    std::ifstream in(ZVK_TEST_LEXICON_DIR "/forms.tsv");
    std::string line;
    while (std::getline(in, line))
      if (!line.empty() && line[0] != '#') f.push_back(rtl::Utf8ToCp1252(line.substr(0, line.find('\t'))));
    return f;
  }();
  return forms;
}

// About `bytes` of text in code page 1252, in paragraphs of three to five
// sentences of the story and one of eight forms of the test lexicon (longer
// than a line of the tokeniser, as word processors write them).
std::string Story(std::size_t bytes) {
  const auto& forms = TestForms();
  std::string out;
  std::size_t k = 0, f = 0;
  while (out.size() < bytes) {
    const int sentences = 3 + static_cast<int>(k % 3);
    for (int s = 0; s < sentences; ++s, ++k) {
      if (s) out += ' ';
      out += rtl::Utf8ToCp1252(kStory[(k * 7) % std::size(kStory)]);
    }
    for (int i = 0; i < 8; ++i, ++f) out += (i ? ", " : " E poi: ") + forms[f % forms.size()];
    out += ".\r\n";
  }
  return out;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Lines of the tokeniser: at most 252 characters.
    for (std::size_t pos = 0; pos < line.size(); pos += 252) lines.push_back(line.substr(pos, 252));
  }
  return lines;
}

struct VectorLines : zvk::TextLines {
  std::vector<std::string> lines;
  std::int32_t LineCount() override { return static_cast<std::int32_t>(lines.size()); }
  std::string Line(std::int32_t i) override { return lines[static_cast<std::size_t>(i)]; }
};

// Keeps the values, as the window's table does between its paints.
struct KeptTable : zvk::ResultTable {
  std::int32_t numbers[zvk::kResultLabelCount] = {};
  long double percents[zvk::kResultLabelCount] = {};
  void SetText(zvk::ResultLabel, std::string_view) override {}
  void SetNumber(zvk::ResultLabel l, std::int32_t v) override { numbers[static_cast<int>(l)] = v; }
  void SetPercent(zvk::ResultLabel l, long double v) override { percents[static_cast<int>(l)] = v; }
  void RepaintTable() override {}
};

struct ListKeywords : zvk::KeywordRegistry {
  vcl::TKeywordList list;
  bool Contains(std::string_view f, const zvk::KeywordLook& l) override {
    return list.Contains(f, {l.options, l.style, l.value, l.background, l.foreground});
  }
  void Add(std::string_view f, const zvk::KeywordLook& l) override {
    list.Add(f, {l.options, l.style, l.value, l.background, l.foreground});
  }
  void Place(std::int32_t line, std::int32_t start, std::int32_t length, const zvk::KeywordLook& l) override {
    list.Place(line, start, length, {l.options, l.style, l.value, l.background, l.foreground});
  }
};

// A copy of the data folder, with the texts the benchmarks write; removed
// when the benchmarks end.
fs::path g_benchFolder;
fs::path BenchFolder() {
  if (g_benchFolder.empty()) {
    fs::path d = fs::temp_directory_path() / ("zvk_textbench_" + std::to_string(::getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    for (const auto& e : fs::directory_iterator(ZVK_DATA_DIR)) fs::copy_file(e.path(), d / e.path().filename());
    g_benchFolder = d;
  }
  return g_benchFolder;
}

// The file "Carica da file" chooses, in the window's data folder.
std::string g_chosen = "testo1mb.txt";

void FlushUnremembered() {
  zvk::ForgetWordLevels();
  zvk::FlushWord();
}

// The tokeniser with the counting and the lookup over the lines, on the
// shipped lexicon, each time after the result pane's list is emptied, as an
// analysis after a reset finds it.
void Tokenise(benchmark::State& state, const std::vector<std::string>& lines) {
  const fs::path dir = BenchFolder();
  zvk::ResetDataFiles();
  rtl::SetDriveRoot('B', dir.string());
  zvk::LoadDataFiles("B:\\");
  VectorLines text;
  text.lines = lines;
  KeptTable table;
  ListKeywords keywords;
  zvk::TypedText = &text;
  zvk::TextFromFile = false;
  zvk::ResultLabels = &table;
  zvk::ResultKeywords = &keywords;
  zvk::AnalysisGauge = nullptr;
  std::int64_t words = 0;
  for (auto _ : state) {
    zvk::CountF = zvk::CountU = zvk::CountD = zvk::CountNone = 0;
    keywords.list.Clear();
    zvk::ResultTextFile.Assign("B:\\testo.rtf");
    zvk::ResultTextFile.Rewrite();
    zvk::TokeniseText();
    zvk::ResultTextFile.Close();
    words += zvk::TotalWords;
  }
  state.counters["words"] = zvk::TotalWords;
  state.counters["keywords"] = keywords.list.Count();
  state.SetItemsProcessed(words);
  zvk::TypedText = nullptr;
  zvk::ResultLabels = nullptr;
  zvk::ResultKeywords = nullptr;
  zvk::ResetDataFiles();
}

// With state.range(0) 1 every word is looked up afresh, for comparison.
void BM_TokeniseCountAndLookUp(benchmark::State& state) {
  zvk::WordEnd = state.range(0) ? FlushUnremembered : zvk::FlushWord;
  Tokenise(state, Lines(Story(1 << 20)));
  zvk::WordEnd = zvk::FlushWord;
}
BENCHMARK(BM_TokeniseCountAndLookUp)->ArgName("uncached")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);

// The main window in a copy of the data folder, created once.
zvk::TFPrincipale& Window() {
  static zvk::TFPrincipale* w = [] {
    const fs::path dir = BenchFolder();
    fs::current_path(dir);
    std::ofstream(dir / "testo1mb.txt", std::ios::binary) << Story(1 << 20);
    vcl::SetDialogInterceptor([](const vcl::DialogRequest& r) {
      if (r.kind == vcl::DialogKind::OpenFile)
        return vcl::DialogAnswer{vcl::IDOK, zvk::CurrentFolder.str() + "\\" + g_chosen};
      std::fprintf(stderr, "message: %s\n", r.text.c_str());
      return vcl::DialogAnswer{vcl::IDOK, {}};
    });
    vcl::Application()->SetTitle(zvk::kApplicationTitle);
    auto* window = new zvk::TFPrincipale(nullptr);
    zvk::FPrincipale = window;
    window->Timer2->SetEnabled(false);
    window->SetBorderStyle(vcl::TFormBorderStyle::bsSizeable);
    window->ShowForm();
    window->PanApriMV->Hide();
    window->PanLemmatizzatore->BringToFront();
    QApplication::processEvents();
    return window;
  }();
  return *w;
}

long ResidentKb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field));
  return 0;
}

// "Carica da file" once, then "Analizza" on the loaded 1 MB file: the
// result shown, painted, and scrolled to its end and painted again.
void BM_AnalyseLoadedMegabyte(benchmark::State& state) {
  zvk::TFPrincipale& w = Window();
  w.ButtonCarica->Click();
  for (auto _ : state) {
    w.Button1->Click();
    QApplication::processEvents();
    QScrollBar* bar = w.FinestraRisultatoTesto->Editor()->verticalScrollBar();
    bar->setValue(bar->maximum());
    QApplication::processEvents();
    state.PauseTiming();
    w.BlankResultPane();
    w.Button1->SetEnabled(true);
    QApplication::processEvents();
    state.ResumeTiming();
  }
  state.counters["words"] = zvk::TotalWords;
  state.counters["paragraphs"] = w.FinestraRisultatoTesto->ParagraphCount();
  state.counters["VmRSS_MB"] = ResidentKb("VmRSS:") / 1024.0;
  state.counters["VmHWM_MB"] = ResidentKb("VmHWM:") / 1024.0;
}
BENCHMARK(BM_AnalyseLoadedMegabyte)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same, for the text typed into (pasted into) the typing pane.
void BM_AnalyseTypedMegabyte(benchmark::State& state) {
  zvk::TFPrincipale& w = Window();
  w.BtnAzzFinestre->Click();
  w.FinestraTestoScrivi->SetText(Story(1 << 20));
  QApplication::processEvents();
  for (auto _ : state) {
    w.Button1->Click();
    QApplication::processEvents();
    state.PauseTiming();
    w.FinestraTestoScrivi->Show();
    w.BlankResultPane();
    w.Button1->SetEnabled(true);
    QApplication::processEvents();
    state.ResumeTiming();
  }
  state.counters["words"] = zvk::TotalWords;
  state.counters["VmHWM_MB"] = ResidentKb("VmHWM:") / 1024.0;
}
BENCHMARK(BM_AnalyseTypedMegabyte)->Unit(benchmark::kMillisecond)->Iterations(5);

// A 1 MB paste from the clipboard into the typing pane, with its change
// handler, painted.
void BM_PasteMegabyte(benchmark::State& state) {
  zvk::TFPrincipale& w = Window();
  w.BtnAzzFinestre->Click();
  const QString text = QString::fromStdString(rtl::Cp1252ToUtf8(Story(1 << 20)));
  QPlainTextEdit* editor = w.FinestraTestoScrivi->Editor();
  QApplication::clipboard()->setText(text);
  for (auto _ : state) {
    state.PauseTiming();
    w.FinestraTestoScrivi->Clear();
    QApplication::processEvents();
    state.ResumeTiming();
    editor->paste();
    QApplication::processEvents();
  }
  if (editor->document()->characterCount() < text.size() / 2) state.SkipWithError("the paste did not arrive");
  state.counters["lines"] = w.FinestraTestoScrivi->Lines().Count();
}
BENCHMARK(BM_PasteMegabyte)->Unit(benchmark::kMillisecond)->Iterations(5);


// ---- Texts of several shapes, loaded through "Carica da file" ----

// The shared Italian corpus (UTF-8, one numbered sentence a line), or empty
// when it is not there.
const std::string& Corpus() {
  static const std::string text = [] {
    const char* dir = std::getenv("ZVK_SHARED_DATA");
    const fs::path file = fs::path(dir ? dir : ZVK_SHARED_DATA_DIR) / "corpus" / "wikipedia-it-10k-sentences.txt";
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }();
  return text;
}

// The corpus repeated to at least `bytes`.
std::string CorpusText(std::size_t bytes) {
  std::string out;
  while (out.size() < bytes) out += Corpus();
  return out;
}

// Its accented letters written as a letter and a combining mark.
std::string Decomposed(const std::string& utf8) {
  static const std::pair<const char*, const char*> kMarks[] = {
      {"à", "a\xCC\x80"}, {"è", "e\xCC\x80"}, {"é", "e\xCC\x81"}, {"ì", "i\xCC\x80"}, {"ò", "o\xCC\x80"},
      {"ù", "u\xCC\x80"}, {"À", "A\xCC\x80"}, {"È", "E\xCC\x80"}, {"É", "E\xCC\x81"}, {"ó", "o\xCC\x81"},
      {"ñ", "n\xCC\x83"}, {"ç", "c\xCC\xA7"}, {"ö", "o\xCC\x88"}, {"ü", "u\xCC\x88"}};
  std::string out;
  out.reserve(utf8.size() + utf8.size() / 16);
  for (std::size_t i = 0; i < utf8.size();) {
    bool done = false;
    for (const auto& [from, to] : kMarks) {
      const std::size_t n = std::strlen(from);
      if (utf8.compare(i, n, from) == 0) {
        out += to;
        i += n;
        done = true;
        break;
      }
    }
    if (!done) out += utf8[i++];
  }
  return out;
}

enum Shape { kStoryShape, kCorpusShape, kUnbrokenShape, kShortLinesShape, kLongParagraphsShape, kCombiningShape };
constexpr const char* kShapeNames[] = {"story", "corpus", "unbroken_line", "short_lines", "long_paragraphs",
                                       "combining_marks"};

// A file of about `megabytes` MB of the shape; empty when the corpus is
// needed and missing.
std::string ShapedText(Shape shape, std::size_t megabytes) {
  const std::size_t bytes = megabytes << 20;
  if (shape == kStoryShape) return Story(bytes);
  if (shape == kUnbrokenShape) return std::string(bytes, 'a') + "\n";
  if (Corpus().empty()) return {};
  std::string text = CorpusText(bytes);
  switch (shape) {
    case kShortLinesShape:  // a word a line
      for (char& c : text)
        if (c == ' ') c = '\n';
      break;
    case kLongParagraphsShape:  // paragraphs of about 100 KB
      for (std::size_t i = 0, last = 0; i < text.size(); ++i)
        if (text[i] == '\n') {
          if (i - last < 100000) text[i] = ' ';
          else last = i;
        }
      break;
    case kCombiningShape:
      text = Decomposed(text);
      break;
    default:
      break;
  }
  return text;
}

// Writes the text into the window's folder for "Carica da file"; false when
// it cannot be made.
bool ChooseShapedText(benchmark::State& state, Shape shape, std::size_t megabytes) {
  const std::string name = std::string(kShapeNames[shape]) + "_" + std::to_string(megabytes) + "mb.txt";
  state.SetLabel(name);
  const fs::path file = BenchFolder() / name;
  if (!fs::exists(file)) {
    const std::string text = ShapedText(shape, megabytes);
    if (text.empty()) {
      state.SkipWithError("the shared corpus is not there (ZVK_SHARED_DATA)");
      return false;
    }
    std::ofstream(file, std::ios::binary) << text;
  }
  g_chosen = name;
  return true;
}

// The pane scrolled to its end and painted, as a user pages through it.
void ShowToTheEnd(vcl::TPlusMemo* pane) {
  QApplication::processEvents();
  QScrollBar* bar = pane->Editor()->verticalScrollBar();
  bar->setValue(bar->maximum());
  QApplication::processEvents();
}

// The two steps a user waits for, each a function of its own so that an
// instruction count can be taken of them alone (valgrind --tool=callgrind
// --collect-atstart=no --toggle-collect='*LoadAndShow*' ...).
[[gnu::noinline]] void LoadAndShow(zvk::TFPrincipale& w) {
  w.ButtonCarica->Click();
  ShowToTheEnd(w.FinestraTestoCarica);
}
[[gnu::noinline]] void AnalyseAndShow(zvk::TFPrincipale& w) {
  w.Button1->Click();
  ShowToTheEnd(w.FinestraRisultatoTesto);
}

// The steps on a text of the shape and size of state.range(0) and (1), then
// "Cancella tutto" outside the time.
void OnShapedText(benchmark::State& state, bool analyse) {
  zvk::TFPrincipale& w = Window();
  w.BtnAzzFinestre->Click();
  if (!ChooseShapedText(state, static_cast<Shape>(state.range(0)), static_cast<std::size_t>(state.range(1))))
    return;
  for (auto _ : state) {
    LoadAndShow(w);
    if (analyse) AnalyseAndShow(w);
    state.PauseTiming();
    w.BtnAzzFinestre->Click();
    QApplication::processEvents();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size(BenchFolder() / g_chosen)));
  if (analyse) state.counters["words"] = zvk::TotalWords;
  state.counters["VmHWM_MB"] = ResidentKb("VmHWM:") / 1024.0;
}

// "Carica da file" on a text of the shape: the file read, converted and
// shown in the loaded pane, painted at its start and at its end.
void BM_LoadText(benchmark::State& state) { OnShapedText(state, false); }

// From the click on "Carica da file" to the coloured result: the file
// loaded and shown, "Analizza", the result shown, painted at its start and at
// its end.
void BM_LoadAnalyseShow(benchmark::State& state) { OnShapedText(state, true); }

void ShapesAndSizes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"shape", "MB"});
  for (const int shape : {kStoryShape, kCorpusShape, kUnbrokenShape, kShortLinesShape, kLongParagraphsShape,
                          kCombiningShape})
    for (const int megabytes : {1, 10}) b->Args({shape, megabytes});
}
BENCHMARK(BM_LoadText)->Apply(ShapesAndSizes)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadAnalyseShow)->Apply(ShapesAndSizes)->Unit(benchmark::kMillisecond)->Iterations(3);

// The tokeniser with the counting and the lookup on the corpus, in lines of
// the tokeniser, at 1 and 10 MB.
void BM_TokeniseCorpus(benchmark::State& state) {
  if (Corpus().empty()) {
    state.SkipWithError("the shared corpus is not there (ZVK_SHARED_DATA)");
    return;
  }
  Tokenise(state, Lines(rtl::Utf8ToCp1252(CorpusText(static_cast<std::size_t>(state.range(0)) << 20))));
}
BENCHMARK(BM_TokeniseCorpus)->ArgName("MB")->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  vcl::InstallFontSubstitutes();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (!g_benchFolder.empty()) {
    std::error_code ignored;
    fs::current_path(fs::temp_directory_path(), ignored);
    fs::remove_all(g_benchFolder, ignored);
  }
  return 0;
}
