/*
 * Shows a text of many paragraphs and draws the listed keywords in it. LoadFromStream splits the
 * bytes into paragraphs, Display cuts these into pieces and packs the pieces into document blocks,
 * and the highlighter goes back from a block to its pieces and paragraphs to format the matches.
 * pieces_ and blockFirstPiece_ must therefore always describe the document the editor holds. The
 * keyword list finds forms through a hash table over their lower-case spelling. A change to the
 * list raises its revision but does not redraw the text; ReApply or a new Display does.
 */
#include "plusmemo.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QJsonArray>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "rtl/cp1252.h"
#include "vcl/application.h"
#include "vcl/codepages.h"
#include "vcl/cursors.h"
#include "vcl/properties.h"

namespace vcl {
namespace {

const UnitRegistrar kRegistrar([] {
  RegisterComponentClass("TPlusMemo", [](TComponent* o, TControl* p) { return new TPlusMemo(o, p); });
});

// Only A to Z are folded; accented letters of code page 1252 keep their case. The length stays the
// same, so a position in the folded text is also one in the original.
std::string Folded(std::string_view s) {
  std::string f(s);
  for (char& c : f)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
  return f;
}

// The hash of a folded form, one character at a time (FNV-1a).
constexpr std::uint64_t kHashStart = 0xcbf29ce484222325ULL;
// Taking one character at a time lets FindMatches get the hash of each longer candidate from the
// one before. The result must equal HashOf for the same folded characters, or listed forms would
// not be found.
constexpr std::uint64_t HashOn(std::uint64_t h, unsigned char c) { return (h ^ c) * 0x100000001b3ULL; }
std::uint64_t HashOf(std::string_view folded) {
  std::uint64_t h = kHashStart;
  for (const char c : folded) h = HashOn(h, static_cast<unsigned char>(c));
  return h;
}
// Must fold exactly as Folded does: the text is hashed through this function, the listed forms
// through the other.
unsigned char FoldedChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u + ('a' - 'A')) : u;
}

// The filter has 2^20 bits, kept as 16384 words of 64 bits, 128 KiB in all.
constexpr int kFilterBits = 20;

}  // namespace

// ---- TKeywordList ----

void TKeywordList::Clear() {
  // The delimiters are not part of what is cleared. Matches handed out earlier point into entries_
  // and are invalid from here on.
  entries_.clear();
  folded_.clear();
  next_.clear();
  slots_.clear();
  forms_ = 0;
  filter_.clear();
  formChars_.reset();
  longest_ = 0;
  anyInside_ = false;
  ClearPlaces();
  ++revision_;
}

namespace {
// The multiplication spreads the hash into the high bits, which is where both users look: the
// table takes its slot from the upper 32 bits, the filter its bit number from the top 20.
std::uint64_t Mixed(std::uint64_t hash) { return hash * 0x9E3779B97F4A7C15ULL; }
}  // namespace

// Probes slot after slot until the form or an empty slot turns up. It ends because Add keeps at
// least half of the slots empty, and the mask works because the size is a power of two. The
// strings are compared as well, since two forms can share a hash. A returned slot is valid until
// the next Add, which may move the table.
const TKeywordList::Slot* TKeywordList::Find(std::uint64_t hash, std::string_view folded) const {
  if (slots_.empty()) return nullptr;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = Mixed(hash) >> 32 & mask;; at = (at + 1) & mask) {
    const Slot& slot = slots_[at];
    if (slot.first < 0) return nullptr;
    if (slot.hash == hash && folded_[static_cast<std::size_t>(slot.first)] == folded) return &slot;
  }
}

// False is certain, true only means perhaps, because different forms can share a bit. Bit 130 is
// bit 2 of word 2. The filter must have been allocated, which holds as soon as one form that is
// not empty is listed.
bool TKeywordList::MayBeListed(std::uint64_t hash) const {
  const std::uint64_t bit = Mixed(hash) >> (64 - kFilterBits);
  return (filter_[bit >> 6] >> (bit & 63)) & 1;
}

void TKeywordList::Add(std::string_view form, const TKeywordAttributes& attributes) {
  // entries_, folded_ and next_ run in parallel: the same index names an entry, its lower-case
  // form and the next entry of that form, with -1 at the end of a chain.
  const auto i = static_cast<std::int32_t>(entries_.size());
  entries_.push_back({std::string(form), attributes});
  folded_.push_back(Folded(form));
  next_.push_back(-1);
  ++revision_;
  // An empty form stays in entries_, where Contains can find it, but it is not put in the table
  // and so never matches a text.
  if (form.empty()) return;
  longest_ = std::max(longest_, form.size());
  // One form that may stand inside a word is enough to make FindMatches try every position instead
  // of word starts only.
  if (!(attributes.Options & kwWholeWordsOnly)) anyInside_ = true;
  for (const char c : folded_.back()) formChars_.set(static_cast<unsigned char>(c));
  const std::uint64_t hash = HashOf(folded_.back());
  if (filter_.empty()) filter_.assign(std::size_t{1} << (kFilterBits - 6), 0);
  const std::uint64_t bit = Mixed(hash) >> (64 - kFilterBits);
  filter_[bit >> 6] |= std::uint64_t{1} << (bit & 63);
  // The table is kept at most half full.
  if (2 * (forms_ + 1) > slots_.size()) {
    // The table starts with 64 slots and doubles: the 33rd form would fill more than half of 64,
    // so it moves to 128. The stored hashes are reused, and no strings need comparing because the
    // slots hold distinct forms.
    std::vector<Slot> old(std::max<std::size_t>(64, 2 * slots_.size()));
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& s : old) {
      if (s.first < 0) continue;
      std::size_t at = Mixed(s.hash) >> 32 & mask;
      while (slots_[at].first >= 0) at = (at + 1) & mask;
      slots_[at] = s;
    }
  }
  const std::size_t mask = slots_.size() - 1;
  std::size_t at = Mixed(hash) >> 32 & mask;
  for (; slots_[at].first >= 0; at = (at + 1) & mask) {
    Slot& slot = slots_[at];
    if (slot.hash == hash && folded_[static_cast<std::size_t>(slot.first)] == folded_.back()) {
      // Appending at the tail keeps entries of the same form in the order they were added, which
      // Applying relies on when it falls back to the first.
      next_[static_cast<std::size_t>(slot.last)] = i;  // one more entry of a listed form
      slot.last = i;
      return;
    }
  }
  // forms_ counts distinct folded forms, so "If" and "IF" count as one.
  slots_[at] = {hash, i, i};
  ++forms_;
}

bool TKeywordList::Contains(std::string_view form, const TKeywordAttributes& attributes) const {
  const std::string folded = Folded(form);
  if (form.empty()) {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return e.Form.empty() && e.Attributes == attributes; });
  }
  // The slot is found without regard to case, but the entry must match exactly: "If" and "IF"
  // share a chain and are still told apart here.
  const Slot* slot = Find(HashOf(folded), folded);
  for (std::int32_t i = slot ? slot->first : -1; i >= 0; i = next_[static_cast<std::size_t>(i)])
    if (entries_[i].Form == form && entries_[i].Attributes == attributes) return true;
  return false;
}

void TKeywordList::SetDelimiters(const TCharSet& delimiters) {
  delimiters_ = delimiters;
  ++revision_;
}

void TKeywordList::Place(std::int32_t paragraph, std::int32_t start, std::int32_t length,
                         const TKeywordAttributes& attributes) {
  // A text uses a few looks: the one of the last place is tried first.
  if (lastLook_ >= looks_.size() || !(looks_[lastLook_] == attributes)) {
    // Equal attributes are stored once in looks_, and a place keeps only the index. looks_ may
    // therefore grow but not be reordered while places exist.
    lastLook_ = static_cast<std::size_t>(std::find(looks_.begin(), looks_.end(), attributes) - looks_.begin());
    if (lastLook_ == looks_.size()) looks_.push_back(attributes);
  }
  if (!places_.empty()) {
    const PlaceRecord& back = places_.back();
    // Places added in text order need no sorting. One out of order only clears the flag, and the
    // next FindMatches sorts them all once.
    if (paragraph < back.paragraph || (paragraph == back.paragraph && start < back.start)) placesSorted_ = false;
  }
  places_.push_back({paragraph, start, length, static_cast<std::int32_t>(lastLook_)});
  ++revision_;
}

void TKeywordList::ClearPlaces() {
  places_.clear();
  looks_.clear();
  lastLook_ = 0;
  placesSorted_ = true;
  ++revision_;
}

const TKeywordAttributes* TKeywordList::Applying(std::uint64_t hash, std::string_view folded,
                                                 std::string_view original, bool atWordBounds,
                                                 const TKeywordAttributes* preferred) const {
  // Entries that are switched off by a Value of 0, or whose word or case rule fails, are passed
  // over. Among the rest the one equal to the preferred attributes wins; failing that, the first
  // one added. If "begin" is listed first as bold and then as red, a place with the red look gets
  // red, and any other text gets bold.
  const Slot* slot = Find(hash, folded);
  const TKeywordAttributes* first = nullptr;
  for (std::int32_t i = slot ? slot->first : -1; i >= 0; i = next_[static_cast<std::size_t>(i)]) {
    const Entry& e = entries_[i];
    if (e.Attributes.Value == 0) continue;
    if ((e.Attributes.Options & kwWholeWordsOnly) && !atWordBounds) continue;
    if ((e.Attributes.Options & kwCaseSensitive) && e.Form != original) continue;
    if (!preferred || e.Attributes == *preferred) return &e.Attributes;
    if (!first) first = &e.Attributes;
  }
  return first;
}

void TKeywordList::FindMatches(std::int32_t index, std::string_view p, std::vector<Match>& out) const {
  // Scans from left to right, takes the longest form at each position and goes on after it, so the
  // matches come out sorted and do not overlap. Although const, this rewrites places_ and hashes_,
  // so calls on one list must not run at the same time. The matches point to attributes in the
  // list and are valid only until it changes.
  out.clear();
  if (forms_ == 0) return;
  // The places in this paragraph.
  if (!placesSorted_) {
    std::stable_sort(places_.begin(), places_.end(), [](const PlaceRecord& a, const PlaceRecord& b) {
      return std::tie(a.paragraph, a.start) < std::tie(b.paragraph, b.start);
    });
    placesSorted_ = true;
  }
  auto place = std::lower_bound(places_.begin(), places_.end(), index,
                                [](const PlaceRecord& r, std::int32_t i) { return r.paragraph < i; });
  // A negative index gets an empty range, so no place influences the choice.
  const auto placesEnd = index < 0 ? place : std::upper_bound(place, places_.end(), index,
                                                               [](std::int32_t i, const PlaceRecord& r) {
                                                                 return i < r.paragraph;
                                                               });
  const int n = static_cast<int>(p.size());
  const std::string folded = Folded(p);
  const std::string_view f(folded);
  // Indexed by candidate length, from 1 to longest_, hence the extra element.
  hashes_.resize(longest_ + 1);
  auto isDelimiter = [&](int at) { return delimiters_[static_cast<unsigned char>(p[at])]; };
  int i = 0;
  while (i < n) {
    const bool atStart = i == 0 || isDelimiter(i - 1);
    bool matched = false;
    if (atStart || anyInside_) {
      // A match holds no character that no listed form holds (most often
      // a blank): the candidates end before the first such one.
      const int reach = std::min<int>(n, i + static_cast<int>(longest_));
      int limit = i;
      std::uint64_t h = kHashStart;
      for (; limit < reach && formChars_[FoldedChar(p[limit])]; ++limit)
        hashes_[limit + 1 - i] = h = HashOn(h, FoldedChar(p[limit]));
      while (place != placesEnd && place->start + place->length <= i) ++place;
      // Ends are tried from the far side so that the longest form wins. With "end" and "end if"
      // listed and the text "end if x", the characters up to position 6 are tried first and give
      // "end if"; the shorter form is not looked at.
      for (int e = limit; e > i && !matched; --e) {
        const bool atEnd = e == n || isDelimiter(e);
        if (!atEnd && !anyInside_) continue;
        // The filter rejects most unlisted candidates before the dearer table search and string
        // comparison.
        if (!MayBeListed(hashes_[e - i])) continue;
        const TKeywordAttributes* preferred =
            place != placesEnd && place->start <= i && e <= place->start + place->length ? &looks_[place->look]
                                                                                         : nullptr;
        if (const TKeywordAttributes* a = Applying(hashes_[e - i], f.substr(i, e - i), p.substr(i, e - i),
                                                   atStart && atEnd, preferred)) {
          out.push_back({i, e - i, a});
          // The scan resumes behind the match, so no second match can begin inside it.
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
  // The matches of a paragraph are found again only for another paragraph.
  void Forget() { matched_ = -1; }

 protected:
  // Block n holds the pieces from firsts[n] up to, but not including, firsts[n + 1]. Qt drops a
  // block's earlier formats when this sets none, so returning early also removes the highlighting.
  void highlightBlock(const QString&) override {
    if (!memo_->applied_) return;
    const int n = currentBlock().blockNumber();
    const auto& firsts = memo_->blockFirstPiece_;
    if (n < 0 || n + 1 >= static_cast<int>(firsts.size())) return;
    int at = 0;  // where the piece starts in the block
    for (std::int32_t k = firsts[n]; k < firsts[n + 1]; ++k) {
      const Piece& piece = memo_->pieces_[static_cast<std::size_t>(k)];
      // Neighbouring pieces often belong to one long paragraph, so its matches are kept until
      // another paragraph comes. They must be forgotten when the text or the list changes, since
      // the paragraph number alone would not show it.
      if (piece.paragraph != matched_) {
        memo_->keywords_.FindMatches(piece.paragraph, memo_->paragraphs_[static_cast<std::size_t>(piece.paragraph)],
                                     matches_);
        matched_ = piece.paragraph;
      }
      // Finds the first match that ends behind the start of the piece. The binary search is valid
      // because matches are sorted and do not overlap.
      const auto from = std::lower_bound(matches_.begin(), matches_.end(), piece.start,
                                         [](const TKeywordList::Match& m, int start) {
                                           return m.Start + m.Length <= start;
                                         });
      for (auto m = from; m != matches_.end() && m->Start < piece.start + piece.length; ++m) {
        // A match cut by a piece border is drawn in both pieces. If it covers 1020 to 1029 and the
        // second piece starts at 1024, that piece formats its first 6 characters.
        const int start = std::max(m->Start, piece.start);
        const int end = std::min(m->Start + m->Length, piece.start + piece.length);
        setFormat(at + start - piece.start, end - start, FormatOf(*m->Attributes));
      }
      // The extra one is the line separator that Display puts between pieces of a block.
      at += piece.length + 1;
    }
  }

 private:
  // The key holds everything that affects the drawing, so a cached format stays right when the
  // list changes. References into a std::map also survive later insertions.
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
  std::int32_t matched_ = -1;
  std::vector<TKeywordList::Match> matches_;
  std::map<std::tuple<std::uint8_t, TColor, TColor>, QTextCharFormat> formats_;
};

// The pane's editor: a resize lays the document out anew, so the line counts
// of the blocks are estimated again.
class TPlusMemo::Edit : public QPlainTextEdit {
 public:
  Edit(TPlusMemo* memo, QWidget* parent) : QPlainTextEdit(parent), memo_(memo) {}

 protected:
  void resizeEvent(QResizeEvent* e) override {
    // The base class goes first so that the estimate sees the new viewport width.
    QPlainTextEdit::resizeEvent(e);
    memo_->EstimateLineCounts();
  }

 private:
  TPlusMemo* memo_;
};

TPlusMemo::TPlusMemo(TComponent* owner, TControl* parent) : TControl(owner, parent) {
  color_ = clWindow;
  parentColor_ = false;
  auto* e = new Edit(this, parent ? parent->Widget() : nullptr);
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
  // The document is the highlighter's parent and deletes it, so the destructor has nothing to do
  // for it.
  highlighter_ = new Highlighter(this, e->document());
}

TPlusMemo::~TPlusMemo() = default;

QPlainTextEdit* TPlusMemo::Editor() const { return static_cast<QPlainTextEdit*>(widget_.data()); }

// The document holds the paragraphs in blocks of a few thousand characters,
// paragraphs within a block ending in line separators, so that a document of
// very many short paragraphs costs what one of few long ones does, and a
// block is laid out quickly when it comes into view. A paragraph is cut into
// pieces, each ending a line: where a run of characters without a blank or
// TAB exceeds kLongestRun (the layout would otherwise search it for a word
// end at every line), and after the first blank past kLongestPiece.
void TPlusMemo::Display(bool applyKeywords) {
  constexpr int kLongestRun = 1024;
  constexpr int kLongestPiece = 16384;
  constexpr int kBlockSize = 4096;
  // Both are set before the text goes in, because the highlighter reads applied_ and ReApply later
  // compares the revision.
  applied_ = applyKeywords;
  appliedRevision_ = keywords_.Revision();
  pieces_.clear();
  blockFirstPiece_.assign(1, 0);
  std::size_t size = 0;
  int inBlock = 0;  // characters in the block so far
  auto add = [&](std::size_t paragraph, int start, int length) {
    // A block is closed only when the next piece arrives, so it may grow past kBlockSize. Pieces
    // of 3000 characters count 3001 each: two make 6002, and the third starts a new block.
    if (inBlock >= kBlockSize) {
      blockFirstPiece_.push_back(static_cast<std::int32_t>(pieces_.size()));
      inBlock = 0;
    }
    pieces_.push_back({static_cast<std::int32_t>(paragraph), start, length});
    inBlock += length + 1;
    size += static_cast<std::size_t>(length) + 1;
  };
  for (std::size_t i = 0; i < paragraphs_.size(); ++i) {
    const std::string& p = paragraphs_[i];
    const int n = static_cast<int>(p.size());
    int start = 0, run = 0;
    for (int k = 0; k < n; ++k) {
      const bool blank = p[k] == ' ' || p[k] == '\t';
      run = blank ? 0 : run + 1;
      // The cut falls before the character that makes the run too long: in 1025 characters without
      // a blank, the first piece takes 1024 and the second starts with the last one, whose run
      // counts as 1 again.
      if (run > kLongestRun) {
        add(i, start, k - start);
        start = k;
        run = 1;
      } else if (blank && k + 1 - start > kLongestPiece && k + 1 < n) {
        // The blank stays at the end of its piece. The test k + 1 < n prevents an empty extra
        // piece when the paragraph ends with that blank.
        add(i, start, k + 1 - start);
        start = k + 1;
      }
    }
    // Runs for an empty paragraph too, and its piece of length 0 keeps the blank line visible.
    add(i, start, n - start);
  }
  // The closing entry lets the pieces of the last block be read like those of any other. It also
  // equals no piece index in the loop below, so block stays within the vector there.
  blockFirstPiece_.push_back(static_cast<std::int32_t>(pieces_.size()));
  QString text(static_cast<qsizetype>(size), Qt::Uninitialized);
  QChar* out = text.data();
  std::size_t block = 1;
  for (std::size_t k = 0; k < pieces_.size(); ++k) {
    if (k) {
      const bool newBlock = static_cast<std::int32_t>(k) == blockFirstPiece_[block];
      if (newBlock) ++block;
      *out++ = newBlock ? QChar('\n') : QChar(QChar::LineSeparator);
    }
    const Piece& piece = pieces_[k];
    const char* from = paragraphs_[static_cast<std::size_t>(piece.paragraph)].data() + piece.start;
    // Every byte becomes exactly one QChar. The highlighter depends on this when it uses byte
    // positions of a paragraph as positions in the block.
    for (int c = 0; c < piece.length; ++c)
      *out++ = QChar(static_cast<char16_t>(rtl::Cp1252ToCodePoint(static_cast<unsigned char>(from[c]))));
  }
  // size counts a separator after every piece, but they stand only between pieces, so one
  // character is left over.
  text.truncate(out - text.data());
  // The same paragraph number may now stand for another text, and setting the text starts new
  // highlighting, so the old matches must go first.
  highlighter_->Forget();
  Editor()->setPlainText(text);
  EstimateLineCounts();
}

// The editor counts a block that it has not laid out yet as one line, and
// sizes its scroll bar by the lines of all blocks; each such block gets the
// lines its pieces would wrap into instead, from the advances of the
// characters, until it is laid out.
void TPlusMemo::EstimateLineCounts() {
  QTextDocument* doc = Editor()->document();
  const qreal width = Editor()->viewport()->width() - 2 * doc->documentMargin();
  // Without a usable width there is nothing to divide by; the resize that brings one calls this
  // again.
  if (width <= 0 || blockFirstPiece_.size() < 2) return;
  const QFontMetricsF metrics(doc->defaultFont());
  // The text has one byte per character, so 256 advances measured once serve for all of it.
  std::array<qreal, 256> advance{};
  for (int c = 0; c < 256; ++c)
    advance[c] = metrics.horizontalAdvance(QChar(static_cast<char16_t>(rtl::Cp1252ToCodePoint(static_cast<unsigned char>(c)))));
  int b = 0;
  bool changed = false;
  for (QTextBlock block = doc->begin(); block.isValid() && b + 1 < static_cast<int>(blockFirstPiece_.size());
       block = block.next(), ++b) {
    if (block.layout()->lineCount() > 0) continue;  // laid out: its own count stands
    int lines = 0;
    for (std::int32_t k = blockFirstPiece_[b]; k < blockFirstPiece_[b + 1]; ++k) {
      const Piece& piece = pieces_[static_cast<std::size_t>(k)];
      const char* from = paragraphs_[static_cast<std::size_t>(piece.paragraph)].data() + piece.start;
      qreal w = 0;
      for (int c = 0; c < piece.length; ++c) w += advance[static_cast<unsigned char>(from[c])];
      // A piece 1250 pixels wide in a view of 500 counts as 3 lines, and an empty one as 1. Breaks
      // at word ends are not considered, so the real count can be higher.
      lines += std::max(1, static_cast<int>(std::ceil(w / width)));
    }
    lines = std::max(1, lines);
    if (block.lineCount() != lines) {
      block.setLineCount(lines);
      changed = true;
    }
  }
  // Setting line counts does not notify the editor; this signal makes it size its scroll bar
  // again.
  if (changed) emit doc->documentLayout()->documentSizeChanged(doc->documentLayout()->documentSize());
}

void TPlusMemo::Clear() {
  // The keyword entries stay; only the text and the places in it go.
  paragraphs_.clear();
  keywords_.ClearPlaces();  // they name places in the text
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
    // "A", CR LF, CR LF, "B" gives "A", an empty paragraph and "B". Two equal characters in a row,
    // such as LF LF, end two paragraphs.
    i += i + 1 < bytes.size() && bytes[i + 1] == other ? 2 : 1;
    start = i;
  }
  // A text that ends with a line end gets an empty last paragraph, while an empty stream leaves no
  // paragraphs at all.
  if (start < bytes.size() || !paragraphs_.empty()) paragraphs_.emplace_back(bytes, start, bytes.size() - start);
  Display(keywordsActive_);
}

void TPlusMemo::ReApply() {
  Screen()->SetCursor(crHourGlass);
  // Applying the same list to the same text again gives what shows already.
  if (applied_ != keywordsActive_ || (applied_ && appliedRevision_ != keywords_.Revision())) {
    // These are set before rehighlight, which calls highlightBlock and so reads applied_. Changes
    // to the list while keywords are off do not cause a redraw.
    applied_ = keywordsActive_;
    appliedRevision_ = keywords_.Revision();
    highlighter_->Forget();
    highlighter_->rehighlight();
  }
  Screen()->SetCursor(crDefault);
}

std::int32_t TPlusMemo::ParagraphCount() const {
  // An empty text still counts as one paragraph, for which Paragraph returns its shared empty
  // string.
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
  // Searches again with the list as it is now, which may be newer than what is drawn. Nothing is
  // returned while keywords are not applied.
  if (applied_) keywords_.FindMatches(index, Paragraph(index), out);
  return out;
}

int TPlusMemo::Margin() const { return static_cast<int>(Editor()->document()->documentMargin()); }
void TPlusMemo::SetMargin(int pixels) { Editor()->document()->setDocumentMargin(pixels); }

void TPlusMemo::SetFont(const TFont& f) {
  TControl::SetFont(f);
  // The document lays out its text with its own default font, and EstimateLineCounts measures with
  // that same font.
  Editor()->document()->setDefaultFont(f.ToQFont());
}

bool TPlusMemo::SetProperty(const std::string& name, const QJsonValue& v, LayoutContext& ctx) {
  if (name == "ReadOnly") Editor()->setReadOnly(v.toBool());
  else if (name == "Margin") SetMargin(v.toInt());
  else if (name == "ScrollBars") {
    static const std::pair<const char*, int> kStyles[] = {{"ssNone", 0}, {"ssHorizontal", 1}, {"ssVertical", 2},
                                                          {"ssBoth", 3}};
    // The values are bit sets, 1 for the horizontal bar and 2 for the vertical one, so ssBoth is 3
    // and each test below looks at one bit.
    const int s = EnumFromLayout(v, kStyles, "scroll bars of " + Name);
    Editor()->setHorizontalScrollBarPolicy(s & 1 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    Editor()->setVerticalScrollBarPolicy(s & 2 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  } else return TControl::SetProperty(name, v, ctx);
  return true;
}

}  // namespace vcl
