// The memo pack: TPlusMemo, a text pane that draws the words of its keyword
// list (TKeywordList) in their own colours, and the list itself. Texts are in
// code page 1252; a paragraph ends at CR, LF, CR LF or LF CR.
#pragma once

#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "rtl/shortstring.h"
#include "vcl/classes.h"
#include "vcl/controls.h"

class QPlainTextEdit;

namespace vcl {

// The options of a keyword.
inline constexpr std::uint8_t kwCaseSensitive = 1;
inline constexpr std::uint8_t kwWholeWordsOnly = 2;

// How a keyword is drawn: 12 bytes, as the pack stores them.
struct TKeywordAttributes {
  std::uint8_t Options = 0;
  std::uint8_t Style = 0;   // TFontStyle bits
  std::uint16_t Value = 0;  // 0: the entry does not apply
  TColor Background = clWhite;
  TColor Foreground = clBlack;
  bool operator==(const TKeywordAttributes&) const = default;
};
static_assert(sizeof(TKeywordAttributes) == 12);

using TCharSet = std::bitset<256>;

class TKeywordList {
 public:
  struct Entry {
    std::string Form;  // code page 1252
    TKeywordAttributes Attributes;
  };
  struct Match {
    int Start;
    int Length;
    const TKeywordAttributes* Attributes;
  };

  void Clear();
  // Lists a form with its attributes; a form may be listed more than once.
  void Add(std::string_view form, const TKeywordAttributes& attributes);
  // True when the form is listed with exactly these attributes.
  bool Contains(std::string_view form, const TKeywordAttributes& attributes) const;
  std::int32_t Count() const { return static_cast<std::int32_t>(entries_.size()); }
  const Entry& Entries(std::int32_t i) const { return entries_.at(static_cast<std::size_t>(i)); }

  // The characters that bound a whole word.
  void SetDelimiters(const TCharSet& delimiters);
  const TCharSet& Delimiters() const { return delimiters_; }

  // Where a word of a paragraph stands, from start for length characters,
  // and the attributes it is drawn with there: of several entries listed
  // for one form, a match that lies within a placed stretch takes the entry
  // with the stretch's attributes.
  void Place(std::int32_t paragraph, std::int32_t start, std::int32_t length, const TKeywordAttributes& attributes);
  void ClearPlaces();
  std::int32_t PlaceCount() const { return static_cast<std::int32_t>(places_.size()); }

  // The listed forms that occur in a paragraph: a whole-word form bounded on
  // each side by a delimiter or an end of the paragraph; letters a to z
  // matched without regard to case unless the form is case-sensitive, every
  // other character equal; an empty form matches nothing. Where matches
  // overlap, the one that starts first wins, then the longest; of several
  // entries for one form, the one its place asks for (given the paragraph's
  // index), else the first listed.
  void FindMatches(std::string_view paragraph, std::vector<Match>& out) const { FindMatches(-1, paragraph, out); }
  void FindMatches(std::int32_t index, std::string_view paragraph, std::vector<Match>& out) const;

  // Grows with every change, so a pane knows whether to apply the list anew.
  std::uint64_t Revision() const { return revision_; }

 private:
  struct PlaceRecord {
    std::int32_t paragraph, start, length;
    std::int32_t look;  // in looks_
  };
  // A form of the index: its form with a to z folded to lower case, and its
  // entries, first to last through next_.
  struct Slot {
    std::uint64_t hash = 0;
    std::int32_t first = -1, last = -1;  // -1: an empty slot
  };
  const TKeywordAttributes* Applying(std::uint64_t hash, std::string_view folded, std::string_view original,
                                     bool atWordBounds, const TKeywordAttributes* preferred) const;
  const Slot* Find(std::uint64_t hash, std::string_view folded) const;
  bool MayBeListed(std::uint64_t hash) const;

  std::vector<Entry> entries_;
  std::vector<std::string> folded_;  // each entry's folded form
  std::vector<std::int32_t> next_;   // the next entry of the same folded form, or -1
  std::vector<Slot> slots_;          // open addressing, a power of two of them
  std::size_t forms_ = 0;
  // One bit per hash of a listed folded form: most stretches of a text that
  // are no listed form are passed over without a look into the index.
  std::vector<std::uint64_t> filter_;
  TCharSet formChars_;  // the folded characters of the listed forms
  mutable std::vector<PlaceRecord> places_;  // by paragraph and start once sorted
  mutable bool placesSorted_ = true;
  std::vector<TKeywordAttributes> looks_;
  std::size_t lastLook_ = 0;
  mutable std::vector<std::uint64_t> hashes_;
  TCharSet delimiters_;
  std::size_t longest_ = 0;
  bool anyInside_ = false;  // some entry matches inside words too
  std::uint64_t revision_ = 0;
};

class TPlusMemo : public TControl {
 public:
  TPlusMemo(TComponent* owner, TControl* parent);
  ~TPlusMemo() override;

  // Also forgets the places of the keyword list.
  void Clear();
  // The stream's bytes from its position to its end become the text; with
  // the keyword switch on, the keyword list is applied to it.
  void LoadFromStream(TStream& stream);
  TKeywordList& Keywords() { return keywords_; }
  // The keyword switch: loading applies the keyword list.
  bool KeywordsActive() const { return keywordsActive_; }
  void SetKeywordsActive(bool v) { keywordsActive_ = v; }
  // Takes the pane's own text again, so that the keyword list is applied
  // anew; the hourglass shows meanwhile.
  void ReApply();

  // An empty pane has one paragraph.
  std::int32_t ParagraphCount() const;
  // The whole paragraph, and the paragraph cut at 255 characters.
  const std::string& Paragraph(std::int32_t index) const;
  rtl::ShortString<255> ParagraphText(std::int32_t index) const;

  // What the pane draws in a keyword's colours in a paragraph: nothing
  // unless the keyword list is applied to the text shown.
  std::vector<TKeywordList::Match> ParagraphMatches(std::int32_t index) const;

  int Margin() const;
  void SetMargin(int pixels);
  QPlainTextEdit* Editor() const;
  void SetFont(const TFont& f) override;
  bool SetProperty(const std::string& name, const QJsonValue& value, LayoutContext& ctx) override;

 private:
  class Highlighter;
  class Edit;
  void Display(bool applyKeywords);
  void EstimateLineCounts();

  // A piece of a paragraph as the document shows it.
  struct Piece {
    std::int32_t paragraph;
    int start, length;
  };

  std::vector<std::string> paragraphs_;
  std::vector<Piece> pieces_;
  // The pieces of block b are pieces_[blockFirstPiece_[b], blockFirstPiece_[b + 1]).
  std::vector<std::int32_t> blockFirstPiece_;
  TKeywordList keywords_;
  bool keywordsActive_ = false;
  bool applied_ = false;  // the text shows with the list applied
  std::uint64_t appliedRevision_ = 0;
  Highlighter* highlighter_ = nullptr;
};

}  // namespace vcl
