// The text analysis panel: a typed or loaded text is cut into words, each
// counted under its level and coloured in the result pane; and the two
// panels' bindings to the window.
#include <QElapsedTimer>
#include <QString>
#include <algorithm>
#include <array>
#include <vector>

#include "analysis.h"
#include "lexicon/counts.h"
#include "lexicon/lookup.h"
#include "lexicon/textanalysis.h"
#include "rtl/cp1252.h"
#include "rtl/dospath.h"
#include "uprinc.h"
#include "vcl/application.h"
#include "vcl/classes.h"
#include "vcl/cursors.h"

namespace zvk {
namespace {

// The word analysis' outline.
struct OutlineLines : OutlineSink {
  vcl::TOutline* outline = nullptr;
  void AddChild(std::int32_t parent, std::string_view text) override { outline->AddChild(parent, text); }
};

// The typing pane's lines as displayed.
struct TypedLines : TextLines {
  vcl::TMemo* memo = nullptr;
  std::int32_t LineCount() override { return memo->Lines().Count(); }
  std::string Line(std::int32_t i) override { return memo->Lines()[i]; }
};

// The loaded pane's paragraphs; a long one is cut into lines of at most
// kLoadedLineLength characters, at the last blank before the limit (at the
// limit where a piece has no blank), so that no character is lost.
struct LoadedLines : TextLines {
  vcl::TPlusMemo* pane = nullptr;
  struct Piece {
    std::int32_t paragraph;
    std::size_t start, length;
  };
  std::vector<Piece> pieces;
  std::int32_t LineCount() override {
    pieces.clear();
    for (std::int32_t p = 0; p < pane->ParagraphCount(); ++p) {
      const std::string& s = pane->Paragraph(p);
      std::size_t pos = 0;
      while (s.size() - pos > kLoadedLineLength) {
        // The last blank within the line's reach; the search stays there.
        const std::size_t blank = std::string_view(s).substr(pos, kLoadedLineLength).rfind(' ');
        const std::size_t cut = blank != std::string_view::npos ? pos + blank + 1 : pos + kLoadedLineLength;
        pieces.push_back({p, pos, cut - pos});
        pos = cut;
      }
      pieces.push_back({p, pos, s.size() - pos});
    }
    return static_cast<std::int32_t>(pieces.size());
  }
  std::string Line(std::int32_t i) override {
    const Piece& piece = pieces.at(static_cast<std::size_t>(i));
    return pane->Paragraph(piece.paragraph).substr(piece.start, piece.length);
  }
};

struct GaugePort : ProgressGauge {
  vcl::TGauge* gauge = nullptr;
  void SetMinValue(std::int32_t v) override { gauge->SetMinValue(v); }
  void SetMaxValue(std::int32_t v) override { gauge->SetMaxValue(v); }
  void SetProgress(std::int32_t v) override { gauge->SetProgress(v); }
};

// The result table's nine labels. A value is shown, and the table painted,
// at most once per 16 ms while an analysis runs; Flush shows the last values.
// A word sets up to six labels: the clock is read at every 32nd value set.
struct LabelTable : ResultTable {
  std::array<vcl::TLabel*, kResultLabelCount> labels{};
  vcl::TPanel* panel = nullptr;
  enum class Kind { Text, Number, Percent };
  struct Value {
    Kind kind = Kind::Text;
    std::string text;
    std::int32_t number = 0;
    long double percent = 0;
    bool pending = false;
  };
  std::array<Value, kResultLabelCount> values;
  QElapsedTimer shown;
  int untilClock = 0;  // values still to set before the clock is read again
  char separator = '.';

  void SetText(ResultLabel l, std::string_view t) override {
    Value& v = values[static_cast<int>(l)];
    v = {Kind::Text, std::string(t), 0, 0, true};
    Due();
  }
  void SetNumber(ResultLabel l, std::int32_t n) override {
    Value& v = values[static_cast<int>(l)];
    v.kind = Kind::Number;
    v.number = n;
    v.pending = true;
    Due();
  }
  void SetPercent(ResultLabel l, long double p) override {
    Value& v = values[static_cast<int>(l)];
    v.kind = Kind::Percent;
    v.percent = p;
    v.pending = true;
    Due();
  }
  void RepaintTable() override {
    Flush();
    panel->Repaint();
    shown.start();
  }
  void Due() {
    if (--untilClock > 0) return;
    untilClock = 32;
    if (!shown.isValid() || shown.elapsed() >= 16) RepaintTable();
  }
  void Flush() {
    for (int i = 0; i < kResultLabelCount; ++i) {
      Value& v = values[i];
      if (!v.pending) continue;
      v.pending = false;
      labels[i]->SetCaption(v.kind == Kind::Text     ? v.text
                            : v.kind == Kind::Number ? std::to_string(v.number)
                                                     : FormatPercent(v.percent, separator));
    }
  }
};

// The result pane's keyword list.
struct PaneKeywords : KeywordRegistry {
  vcl::TPlusMemo* pane = nullptr;
  static vcl::TKeywordAttributes Of(const KeywordLook& l) {
    return {l.options, l.style, l.value, l.background, l.foreground};
  }
  bool Contains(std::string_view form, const KeywordLook& look) override {
    return pane->Keywords().Contains(form, Of(look));
  }
  void Add(std::string_view form, const KeywordLook& look) override { pane->Keywords().Add(form, Of(look)); }
  void Place(std::int32_t line, std::int32_t start, std::int32_t length, const KeywordLook& look) override {
    pane->Keywords().Place(line, start, length, Of(look));
  }
};

std::string Named(const char* name) { return rtl::JoinDosName(CurrentFolder.view(), name); }

}  // namespace

struct TFPrincipale::AnalysisPorts {
  OutlineLines outline;
  TypedLines typed;
  LoadedLines loaded;
  GaugePort gauge;
  LabelTable table;
  PaneKeywords keywords;
  ~AnalysisPorts() {
    if (ResultOutline == &outline) ResultOutline = nullptr;
    if (TypedText == &typed) TypedText = nullptr;
    if (LoadedText == &loaded) LoadedText = nullptr;
    if (AnalysisGauge == &gauge) AnalysisGauge = nullptr;
    if (ResultLabels == &table) ResultLabels = nullptr;
    if (ResultKeywords == &keywords) ResultKeywords = nullptr;
  }
};

void TFPrincipale::RegisterAnalysisHandlers() {
  using vcl::TComponent;
  RegisterHandler<vcl::TNotifyEvent>("Button4Click", [this](TComponent* s) { Button4Click(s); });
  RegisterHandler<vcl::TKeyEvent>("FormaDaLemmatizzareKeyDown",
                                  [this](TComponent* s, std::uint16_t& k, vcl::TShiftState sh) {
                                    FormaDaLemmatizzareKeyDown(s, k, sh);
                                  });
  RegisterHandler<vcl::TNotifyEvent>("Button1Click", [this](TComponent* s) { Button1Click(s); });
  RegisterHandler<vcl::TNotifyEvent>("ButtonCaricaClick", [this](TComponent* s) { ButtonCaricaClick(s); });
  RegisterHandler<vcl::TNotifyEvent>("BtnAzzFinestreClick", [this](TComponent* s) { BtnAzzFinestreClick(s); });
  RegisterHandler<vcl::TNotifyEvent>("FinestraTestoScriviChange",
                                     [this](TComponent* s) { FinestraTestoScriviChange(s); });
}

void TFPrincipale::BindAnalysisControls() {
  Bind(LabPanAnalizza, "LabPanAnalizza");
  Bind(Label25, "Label25");
  Bind(FormaDaLemmatizzare, "FormaDaLemmatizzare");
  Bind(Button4, "Button4");
  Bind(LabAnalisi1, "LabAnalisi1");
  Bind(Label24, "Label24");
  Bind(ListBox2, "ListBox2");
  Bind(LabPanLemmatizzatore, "LabPanLemmatizzatore");
  Bind(Label20, "Label20");
  Bind(ButtonCarica, "ButtonCarica");
  Bind(Button1, "Button1");
  Bind(BtnAzzFinestre, "BtnAzzFinestre");
  Bind(Panel4, "Panel4");
  Bind(LabelTotF, "LabelTotF");
  Bind(LabelTotU, "LabelTotU");
  Bind(LabelTotD, "LabelTotD");
  Bind(LabelTotN, "LabelTotN");
  Bind(LabelTotParole, "LabelTotParole");
  Bind(LabF, "LabF");
  Bind(LabU, "LabU");
  Bind(LabD, "LabD");
  Bind(LabNonZvk, "LabNonZvk");
  Bind(Gauge1, "Gauge1");
  Bind(LabelMomento, "LabelMomento");
  Bind(AvvertenzaNero, "AvvertenzaNero");
  Bind(FinestraRisultatoTesto, "FinestraRisultatoTesto");
  Bind(FinestraTestoCarica, "FinestraTestoCarica");
  Bind(FinestraTestoScrivi, "FinestraTestoScrivi");

  analysisPorts_ = std::make_shared<AnalysisPorts>();
  AnalysisPorts& p = *analysisPorts_;
  p.outline.outline = ListaParole;
  p.typed.memo = FinestraTestoScrivi;
  p.loaded.pane = FinestraTestoCarica;
  p.gauge.gauge = Gauge1;
  p.table.labels = {LabelTotF, LabelTotU, LabelTotD, LabelTotN, LabelTotParole, LabF, LabU, LabD, LabNonZvk};
  p.table.panel = Panel4;
  p.keywords.pane = FinestraRisultatoTesto;
  ResultOutline = &p.outline;
  TypedText = &p.typed;
  LoadedText = &p.loaded;
  AnalysisGauge = &p.gauge;
  ResultLabels = &p.table;
  ResultKeywords = &p.keywords;
}

void TFPrincipale::BlankResultPane() {
  FinestraRisultatoTesto->Clear();
  vcl::TFileStream stream(Named("\\vuoto.txt"));
  FinestraRisultatoTesto->LoadFromStream(stream);
  FinestraRisultatoTesto->Keywords().Clear();
  FinestraRisultatoTesto->ReApply();
}

void TFPrincipale::Button1Click(vcl::TComponent*) {
  Button1->SetEnabled(false);
  Lookup.WordMode = false;
  vcl::Screen()->SetCursor(vcl::crHourGlass);
  ResultTextFile.Assign(Named("\\testo.rtf"));
  ResultTextFile.Rewrite();
  CountF = 0;
  CountU = 0;
  CountD = 0;
  CountNone = 0;
  LabelTable& table = analysisPorts_->table;
  table.separator = LocaleDecimalSeparator();
  ResetResultDisplay();
  FinestraRisultatoTesto->Clear();
  try {
    TokeniseText();
  } catch (...) {
    table.RepaintTable();  // the values reached stay shown
    throw;
  }
  table.RepaintTable();
  ResultTextFile.Close();
  LabelMomento->Show();
  PanLemmatizzatore->Repaint();
  FinestraRisultatoTesto->Keywords().SetDelimiters(KeywordDelimiters());
  FinestraRisultatoTesto->SetKeywordsActive(true);
  {
    vcl::TFileStream stream(Named("\\testo.rtf"));
    FinestraRisultatoTesto->LoadFromStream(stream);
    FinestraRisultatoTesto->ReApply();
  }
  vcl::Screen()->SetCursor(vcl::crDefault);
  FinestraRisultatoTesto->Show();
  FinestraTestoScrivi->Hide();
  FinestraTestoCarica->Hide();
  AnalysisDone = true;
  LabelMomento->Hide();
  AvvertenzaNero->Show();
}

void TFPrincipale::ButtonCaricaClick(vcl::TComponent*) {
  if (!OpenDialog1->Execute()) return;
  FinestraTestoScrivi->Hide();
  FinestraTestoCarica->Clear();
  FinestraTestoCarica->Show();
  {
    vcl::TFileStream file(OpenDialog1->FileName);
    vcl::TMemoryStream text(TextFileAsCp1252(file.ReadToEnd()));
    FinestraTestoCarica->LoadFromStream(text);
    FinestraTestoCarica->Keywords().Clear();
    FinestraTestoCarica->ReApply();
  }
  ResetResultDisplay();
  BlankResultPane();
  TextFromFile = true;
  Button1->SetEnabled(true);
}

void TFPrincipale::BtnAzzFinestreClick(vcl::TComponent*) {
  AvvertenzaNero->Hide();
  FinestraTestoScrivi->Show();
  FinestraTestoScrivi->Clear();
  FinestraTestoScrivi->Lines().Add(kTypingPrompt);
  FinestraTestoCarica->Hide();
  FinestraTestoCarica->Clear();
  FinestraRisultatoTesto->Hide();
  BlankResultPane();
  TextFromFile = false;
  Button1->SetEnabled(true);
  ResetResultDisplay();
}

void TFPrincipale::FinestraTestoScriviChange(vcl::TComponent*) {
  FinestraTestoCarica->Clear();
  BlankResultPane();
}

const vcl::TCharSet& KeywordDelimiters() {
  static const vcl::TCharSet set = [] {
    vcl::TCharSet s;
    for (const unsigned char c : std::string_view("\t !\"#%&'()*+,-./:;=?@[\\]^{|}")) s.set(c);
    for (const unsigned char c : {0x95, 0xA0, 0xA7, 0xAB, 0xBB}) s.set(c);  // • nbsp § « »
    s.set(0x91);  // ‘ and ’, which count as the apostrophe
    s.set(0x92);
    for (const unsigned char c : {0x93, 0x94, 0x85, 0x96, 0x97}) s.set(c);  // “ ” … – —
    return s;
  }();
  return set;
}

namespace {

// True when every sequence is well-formed UTF-8 (no overlong forms, no
// surrogates, nothing beyond U+10FFFF).
bool IsValidUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    int n = 0;
    char32_t c = 0, min = 0;
    if (b < 0x80) {
      ++i;
      continue;
    }
    if (b >= 0xC2 && b <= 0xDF) n = 1, c = b & 0x1F, min = 0x80;
    else if (b >= 0xE0 && b <= 0xEF) n = 2, c = b & 0x0F, min = 0x800;
    else if (b >= 0xF0 && b <= 0xF4) n = 3, c = b & 0x07, min = 0x10000;
    else return false;
    for (int k = 1; k <= n; ++k) {
      if (i + k >= s.size()) return false;
      const auto t = static_cast<unsigned char>(s[i + k]);
      if ((t & 0xC0) != 0x80) return false;
      c = (c << 6) | (t & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    i += n + 1;
  }
  return true;
}

// True when a composed text may be cut before text[at]: the character there
// neither composes with what precedes it nor moves before it when combining
// marks are put in their order. Characters below U+0300 are such; above it,
// those that are no mark (every mark of a combining class above 0 is one),
// except the Hangul jamo, which compose with the letter or syllable before
// them.
bool ComposesOnItsOwn(const QString& text, qsizetype at) {
  const QChar c = text[at];
  const char16_t u = c.unicode();
  if (u < 0x300) return true;
  if (c.isSurrogate() || c.isMark()) return false;
  return u < 0x1100 || u > 0x11FF;
}

// The text in its composed form (NFC), piece by piece: a piece runs from a
// character that composes on its own to the next one, and only the pieces
// that hold a character from U+0300 up are composed, each by itself, so that
// the cost grows with the text's length whatever the text holds.
QString Composed(const QString& text) {
  const qsizetype n = text.size();
  QString out;
  qsizetype copied = 0;  // text[0, copied) is in out
  for (qsizetype i = 0; i < n; ++i) {
    if (text[i].unicode() < 0x300) continue;
    qsizetype start = i;
    while (start > copied && !ComposesOnItsOwn(text, start)) --start;
    qsizetype end = i + 1;
    while (end < n && !ComposesOnItsOwn(text, end)) ++end;
    // A lone character without a canonical decomposition stays as it is
    // (typographic quotes, the euro sign).
    if (end - start == 1 && text[start].decompositionTag() != QChar::Canonical) continue;
    if (out.isNull()) out.reserve(n);
    out.append(QStringView(text).mid(copied, start - copied));
    out.append(text.mid(start, end - start).normalized(QString::NormalizationForm_C));
    copied = end;
    i = end - 1;
  }
  if (out.isNull()) return text;
  out.append(QStringView(text).mid(copied));
  return out;
}

}  // namespace

std::string TextFileAsCp1252(std::string bytes) {
  const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii || !IsValidUtf8(bytes)) return bytes;
  std::string_view text(bytes);
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  // Accents written as a letter and a combining mark (as some systems save
  // them) are composed first, so that "e" + U+0301 is "\xE9", not "e?".
  const QString composed = Composed(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  return rtl::Utf8ToCp1252(composed.toStdString());
}

}  // namespace zvk
