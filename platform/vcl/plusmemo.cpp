#include "plusmemo.h"

#include <QJsonArray>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <algorithm>
#include <map>

#include "vcl/application.h"
#include "vcl/codepages.h"
#include "vcl/cursors.h"
#include "vcl/properties.h"

namespace vcl {
namespace {

const UnitRegistrar kRegistrar([] {
  RegisterComponentClass("TPlusMemo", [](TComponent* o, TControl* p) { return new TPlusMemo(o, p); });
});

std::string Folded(std::string_view s) {
  std::string f(s);
  for (char& c : f)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
  return f;
}

}  // namespace

// ---- TKeywordList ----

void TKeywordList::Clear() {
  entries_.clear();
  index_.clear();
  longest_ = 0;
  anyInside_ = false;
  ++revision_;
}

void TKeywordList::Add(std::string_view form, const TKeywordAttributes& attributes) {
  entries_.push_back({std::string(form), attributes});
  ++revision_;
  if (form.empty()) return;
  index_[Folded(form)].push_back(static_cast<std::int32_t>(entries_.size() - 1));
  longest_ = std::max(longest_, form.size());
  if (!(attributes.Options & kwWholeWordsOnly)) anyInside_ = true;
}

bool TKeywordList::Contains(std::string_view form, const TKeywordAttributes& attributes) const {
  if (form.empty()) {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return e.Form.empty() && e.Attributes == attributes; });
  }
  const auto it = index_.find(Folded(form));
  if (it == index_.end()) return false;
  for (const std::int32_t i : it->second)
    if (entries_[i].Form == form && entries_[i].Attributes == attributes) return true;
  return false;
}

void TKeywordList::SetDelimiters(const TCharSet& delimiters) {
  delimiters_ = delimiters;
  ++revision_;
}

const TKeywordAttributes* TKeywordList::Applying(std::string_view folded, std::string_view original,
                                                 bool atWordBounds) const {
  const auto it = index_.find(folded);
  if (it == index_.end()) return nullptr;
  for (const std::int32_t i : it->second) {
    const Entry& e = entries_[i];
    if (e.Attributes.Value == 0) continue;
    if ((e.Attributes.Options & kwWholeWordsOnly) && !atWordBounds) continue;
    if ((e.Attributes.Options & kwCaseSensitive) && e.Form != original) continue;
    return &e.Attributes;
  }
  return nullptr;
}

void TKeywordList::FindMatches(std::string_view p, std::vector<Match>& out) const {
  out.clear();
  if (index_.empty()) return;
  const int n = static_cast<int>(p.size());
  const std::string folded = Folded(p);
  const std::string_view f(folded);
  auto isDelimiter = [&](int at) { return delimiters_[static_cast<unsigned char>(p[at])]; };
  int i = 0;
  while (i < n) {
    const bool atStart = i == 0 || isDelimiter(i - 1);
    bool matched = false;
    if (atStart || anyInside_) {
      for (int e = std::min<int>(n, i + static_cast<int>(longest_)); e > i && !matched; --e) {
        const bool atEnd = e == n || isDelimiter(e);
        if (!atEnd && !anyInside_) continue;
        if (const TKeywordAttributes* a = Applying(f.substr(i, e - i), p.substr(i, e - i), atStart && atEnd)) {
          out.push_back({i, e - i, a});
          i = e;
          matched = true;
        }
      }
    }
    if (!matched) ++i;
  }
}

// ---- TPlusMemo ----

// Draws the keywords of each paragraph as the document lays it out.
class TPlusMemo::Highlighter : public QSyntaxHighlighter {
 public:
  Highlighter(TPlusMemo* memo, QTextDocument* doc) : QSyntaxHighlighter(doc), memo_(memo) {}

 protected:
  void highlightBlock(const QString&) override {
    if (!memo_->applied_) return;
    const int n = currentBlock().blockNumber();
    if (n < 0 || n >= static_cast<int>(memo_->paragraphs_.size())) return;
    memo_->keywords_.FindMatches(memo_->paragraphs_[static_cast<std::size_t>(n)], matches_);
    for (const auto& m : matches_) setFormat(m.Start, m.Length, FormatOf(*m.Attributes));
  }

 private:
  const QTextCharFormat& FormatOf(const TKeywordAttributes& a) {
    const auto key = std::make_tuple(a.Style, a.Background, a.Foreground);
    auto it = formats_.find(key);
    if (it != formats_.end()) return it->second;
    QTextCharFormat f;
    f.setForeground(ToQColor(a.Foreground));
    f.setBackground(ToQColor(a.Background));
    if (a.Style & fsBold) f.setFontWeight(QFont::Bold);
    if (a.Style & fsItalic) f.setFontItalic(true);
    if (a.Style & fsUnderline) f.setFontUnderline(true);
    if (a.Style & fsStrikeOut) f.setFontStrikeOut(true);
    return formats_.emplace(key, f).first->second;
  }

  TPlusMemo* memo_;
  std::vector<TKeywordList::Match> matches_;
  std::map<std::tuple<std::uint8_t, TColor, TColor>, QTextCharFormat> formats_;
};

TPlusMemo::TPlusMemo(TComponent* owner, TControl* parent) : TControl(owner, parent) {
  color_ = clWindow;
  parentColor_ = false;
  auto* e = new QPlainTextEdit(parent ? parent->Widget() : nullptr);
  e->setReadOnly(true);
  e->setFrameShape(QFrame::Box);
  e->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  e->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  e->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  e->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  e->setUndoRedoEnabled(false);
  e->document()->setDocumentMargin(2);
  Attach(e);
  e->document()->setDefaultFont(e->font());
  highlighter_ = new Highlighter(this, e->document());
}

TPlusMemo::~TPlusMemo() = default;

QPlainTextEdit* TPlusMemo::Editor() const { return static_cast<QPlainTextEdit*>(widget_.data()); }

void TPlusMemo::Display(bool applyKeywords) {
  applied_ = applyKeywords;
  appliedRevision_ = keywords_.Revision();
  std::size_t size = paragraphs_.size();
  for (const auto& p : paragraphs_) size += p.size();
  QString text;
  text.reserve(static_cast<qsizetype>(size));
  for (std::size_t i = 0; i < paragraphs_.size(); ++i) {
    if (i) text += QChar('\n');
    text += QStringFromCp1252(paragraphs_[i]);
  }
  Editor()->setPlainText(text);
}

void TPlusMemo::Clear() {
  paragraphs_.clear();
  Display(false);
}

void TPlusMemo::LoadFromStream(TStream& stream) {
  const std::string bytes = stream.ReadToEnd();
  paragraphs_.clear();
  std::size_t start = 0, i = 0;
  while (i < bytes.size()) {
    const char c = bytes[i];
    if (c != '\r' && c != '\n') {
      ++i;
      continue;
    }
    paragraphs_.emplace_back(bytes, start, i - start);
    // CR LF and LF CR end one paragraph.
    const char other = c == '\r' ? '\n' : '\r';
    i += i + 1 < bytes.size() && bytes[i + 1] == other ? 2 : 1;
    start = i;
  }
  if (start < bytes.size() || !paragraphs_.empty()) paragraphs_.emplace_back(bytes, start, bytes.size() - start);
  Display(keywordsActive_);
}

void TPlusMemo::ReApply() {
  Screen()->SetCursor(crHourGlass);
  // Applying the same list to the same text again gives what shows already.
  if (applied_ != keywordsActive_ || (applied_ && appliedRevision_ != keywords_.Revision())) {
    applied_ = keywordsActive_;
    appliedRevision_ = keywords_.Revision();
    highlighter_->rehighlight();
  }
  Screen()->SetCursor(crDefault);
}

std::int32_t TPlusMemo::ParagraphCount() const {
  return std::max<std::int32_t>(1, static_cast<std::int32_t>(paragraphs_.size()));
}

const std::string& TPlusMemo::Paragraph(std::int32_t index) const {
  static const std::string kEmpty;
  if (index < 0 || index >= static_cast<std::int32_t>(paragraphs_.size())) return kEmpty;
  return paragraphs_[static_cast<std::size_t>(index)];
}

rtl::ShortString<255> TPlusMemo::ParagraphText(std::int32_t index) const {
  return rtl::ShortString<255>(std::string_view(Paragraph(index)));
}

std::vector<TKeywordList::Match> TPlusMemo::ParagraphMatches(std::int32_t index) const {
  std::vector<TKeywordList::Match> out;
  if (applied_) keywords_.FindMatches(Paragraph(index), out);
  return out;
}

int TPlusMemo::Margin() const { return static_cast<int>(Editor()->document()->documentMargin()); }
void TPlusMemo::SetMargin(int pixels) { Editor()->document()->setDocumentMargin(pixels); }

void TPlusMemo::SetFont(const TFont& f) {
  TControl::SetFont(f);
  Editor()->document()->setDefaultFont(f.ToQFont());
}

bool TPlusMemo::SetProperty(const std::string& name, const QJsonValue& v, LayoutContext& ctx) {
  if (name == "ReadOnly") Editor()->setReadOnly(v.toBool());
  else if (name == "Margin") SetMargin(v.toInt());
  else if (name == "ScrollBars") {
    static const std::pair<const char*, int> kStyles[] = {{"ssNone", 0}, {"ssHorizontal", 1}, {"ssVertical", 2},
                                                          {"ssBoth", 3}};
    const int s = EnumFromLayout(v, kStyles, "scroll bars of " + Name);
    Editor()->setHorizontalScrollBarPolicy(s & 1 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    Editor()->setVerticalScrollBarPolicy(s & 2 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  } else return TControl::SetProperty(name, v, ctx);
  return true;
}

}  // namespace vcl
