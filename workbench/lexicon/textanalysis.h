// The text analysis without its widgets: the tokeniser, which cuts the text
// into words line by line and copies every line to the scratch file, and the
// counting of each word under its vocabulary level, with the registration of
// its colour and the result table. The panes, the labels, the gauge and the
// result pane's keyword list are reached through the small interfaces below.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "rtl/shortstring.h"
#include "rtl/textfile.h"

namespace zvk {

// The lines of a pane, each at most 255 characters (code page 1252).
struct TextLines {
  virtual ~TextLines() = default;
  virtual std::int32_t LineCount() = 0;
  virtual std::string Line(std::int32_t index) = 0;
};

// The progress bar of the analysis.
struct ProgressGauge {
  virtual ~ProgressGauge() = default;
  virtual void SetMinValue(std::int32_t v) = 0;
  virtual void SetMaxValue(std::int32_t v) = 0;
  virtual void SetProgress(std::int32_t v) = 0;
};

// The nine labels of the result table, in the order they are written.
enum class ResultLabel { TotF, TotU, TotD, TotN, TotParole, LabF, LabU, LabD, LabNonZvk };
inline constexpr int kResultLabelCount = 9;

// The result table. Each label that is set is repainted at once; a number
// shows in decimal, a percentage with FormatPercent.
struct ResultTable {
  virtual ~ResultTable() = default;
  virtual void SetText(ResultLabel label, std::string_view text) = 0;
  virtual void SetNumber(ResultLabel label, std::int32_t value) = 0;
  virtual void SetPercent(ResultLabel label, long double value) = 0;
  // The table's panel repainted at once.
  virtual void RepaintTable() = 0;
};

// How a registered form is drawn in the result pane.
struct KeywordLook {
  std::uint8_t options = 0;  // bit 0 case-sensitive, bit 1 whole words only
  std::uint8_t style = 0;    // font style bits
  std::uint16_t value = 0;   // 0: the entry does not apply
  std::int32_t background = 0;
  std::int32_t foreground = 0;
};

// The keyword list of the result pane.
struct KeywordRegistry {
  virtual ~KeywordRegistry() = default;
  virtual bool Contains(std::string_view form, const KeywordLook& look) = 0;
  virtual void Add(std::string_view form, const KeywordLook& look) = 0;
  // Where a counted word stands in the result pane (its paragraph is the
  // line of the scratch file) and the look it was registered with: where
  // one form is registered with several colours, each occurrence is drawn
  // in the colour of the level it was counted under. A registry that draws
  // nothing needs no places.
  virtual void Place(std::int32_t /*line*/, std::int32_t /*start*/, std::int32_t /*length*/,
                     const KeywordLook& /*look*/) {}
};
// The length of a place that runs to the end of its line.
inline constexpr std::int32_t kToLineEnd = 255;

// Where the analysis reads and writes; set by the text analysis panel.
extern TextLines* TypedText;     // the typing pane, its lines as displayed
extern TextLines* LoadedText;    // the loaded pane, its paragraphs
extern ProgressGauge* AnalysisGauge;
extern ResultTable* ResultLabels;
extern KeywordRegistry* ResultKeywords;

// True: the text to analyse is the loaded file; False: the typed text.
extern bool TextFromFile;
// The scratch file, open for writing while the analysis runs.
extern rtl::TextFile ResultTextFile;

// The tokeniser's state.
extern rtl::ShortString<30> CurrentWord;
extern bool ApostrophePending;
extern bool HyphenPending;
extern bool CommaPending;
extern bool HasDigits;
extern bool IsCapitalised;
extern rtl::ShortString<255> CurrentLine;
// Where CurrentWord stands: the lines (from 0) and the positions in them
// (from 0) of its first and its last character.
struct WordPlace {
  std::int32_t firstLine = 0, first = 0, lastLine = 0, last = 0;
};
extern WordPlace CurrentWordPlace;

// Words counted in the current analysis, and the level counters.
extern std::int32_t TotalWords;

// Level colours, $00BBGGRR.
inline constexpr std::int32_t kColourF = 0x008000;
inline constexpr std::int32_t kColourU = 0xFF0000;
inline constexpr std::int32_t kColourD = 0x0000FF;
inline constexpr std::int32_t kColourNone = 0xC0C0C0;

// Typographic apostrophes, ‘ and ’ ($91 and $92 in code page 1252), count
// as the apostrophe wherever a word is read: in a text and in the word panel.
inline unsigned char AsApostrophe(unsigned char c) { return c == 0x91 || c == 0x92 ? '\'' : c; }

void TokeniseText();
// What the tokeniser calls at every word end: FlushWord, unless a test
// watches the words handed on.
using WordEndAction = void (*)();
extern WordEndAction WordEnd;
// Adds 1 to index and gives the character of CurrentLine there (from 1).
inline unsigned char NextLineChar(std::int32_t& index) {
  ++index;
  return CurrentLine.byte(static_cast<std::size_t>(index - 1));
}
void FlushWord();
void ZeroResultLabels();
void ResetResultDisplay();

// Forgets the levels remembered during an analysis (each analysis starts
// afresh).
void ForgetWordLevels();

// A percentage with the pattern "0.00": at least one digit before the
// separator, two after it, to the nearest hundredth.
std::string FormatPercent(long double value, char separator);
// The decimal separator of the locale's settings.
char LocaleDecimalSeparator();

}  // namespace zvk
