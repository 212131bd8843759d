#include "textanalysis.h"

#include <array>
#include <clocale>
#include <cmath>
#include <string>
#include <unordered_map>

#include "counts.h"
#include "lookup.h"
#include "rtl/cp1252.h"

namespace zvk {

TextLines* TypedText = nullptr;
TextLines* LoadedText = nullptr;
ProgressGauge* AnalysisGauge = nullptr;
ResultTable* ResultLabels = nullptr;
KeywordRegistry* ResultKeywords = nullptr;
bool TextFromFile = false;
rtl::TextFile ResultTextFile;

rtl::ShortString<30> CurrentWord;
bool ApostrophePending = false;
bool HyphenPending = false;
bool CommaPending = false;
bool HasDigits = false;
bool IsCapitalised = false;
rtl::ShortString<255> CurrentLine;
WordPlace CurrentWordPlace;
std::int32_t TotalWords = 0;
WordEndAction WordEnd = FlushWord;

namespace {

enum CharClass : std::uint8_t {
  kLetter = 1, kCapital = 2, kDigit = 4, kCloser = 8, kOpener = 16, kBlank = 32
};

constexpr std::array<std::uint8_t, 256> MakeClasses() {
  std::array<std::uint8_t, 256> t{};
  auto letters = [&](int from, int to, std::uint8_t extra) {
    for (int c = from; c <= to; ++c) t[c] |= kLetter | extra;
  };
  letters('a', 'z', 0);
  letters(0xE0, 0xE6, 0);
  letters(0xE8, 0xEF, 0);
  letters(0xF2, 0xF6, 0);
  letters(0xF9, 0xFC, 0);
  letters(0x9C, 0x9C, 0);
  letters('A', 'Z', kCapital);
  letters(0xC0, 0xC6, kCapital);
  letters(0xC8, 0xCF, kCapital);
  letters(0xD2, 0xD6, kCapital);
  letters(0xD9, 0xDC, kCapital);
  letters(0x8C, 0x8C, kCapital);
  for (int c = '0'; c <= '9'; ++c) t[c] |= kDigit;
  for (const unsigned char c : {'.', '?', '!', ',', ';', ':', '+', '-', '/', '*', '=', ']', ')', '}', '"',
                                '\'', '\r', '\n'})
    t[c] |= kCloser;
  t[0xBB] |= kCloser;  // »
  t[0xA7] |= kCloser;  // §
  // Typographic quotes, the ellipsis and the dashes end a word as the
  // straight quote and the full stop do.
  for (const unsigned char c : {0x93, 0x94, 0x85, 0x96, 0x97}) t[c] |= kCloser;
  for (const unsigned char c : {' ', '\t', '\'', '-', '(', '[', '{', '"'}) t[c] |= kOpener;
  t[0xAB] |= kOpener;  // «
  t[' '] |= kBlank;
  t['\t'] |= kBlank;
  return t;
}
constexpr std::array<std::uint8_t, 256> kClasses = MakeClasses();

// The levels of the words met in the current analysis: the lookup of a
// word gives the same level every time while the data files stay as they are.
struct WordHash {
  using is_transparent = void;
  // FNV-1a: words are short, and this is their most frequent step.
  std::size_t operator()(std::string_view s) const noexcept {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (const char c : s) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
    return static_cast<std::size_t>(h ^ (h >> 29));
  }
};
// Lower-casing in the ANSI code page, one look-up a character.
const std::array<unsigned char, 256> kAnsiLower = [] {
  std::array<unsigned char, 256> t{};
  for (int c = 0; c < 256; ++c) t[c] = rtl::AnsiLowerChar(static_cast<unsigned char>(c));
  return t;
}();
std::unordered_map<std::string, rtl::ShortString<1>, WordHash, std::equal_to<>> g_levels;

// Whole words only, without regard to case, no style, white background.
KeywordLook LookOf(std::int32_t colour) { return {2, 0, 1, 0xFFFFFF, colour}; }

void Register(std::string_view form, std::int32_t colour) {
  if (!ResultKeywords) return;
  // A form registered again with the same colour adds nothing.
  if (!ResultKeywords->Contains(form, LookOf(colour))) ResultKeywords->Add(form, LookOf(colour));
}

// The counted word's place in the result pane, in its level's colour.
void Place(std::int32_t colour) {
  if (!ResultKeywords) return;
  const WordPlace& w = CurrentWordPlace;
  if (w.firstLine == w.lastLine) {
    ResultKeywords->Place(w.firstLine, w.first, w.last - w.first + 1, LookOf(colour));
  } else {  // a word that runs on from one line into the next
    ResultKeywords->Place(w.firstLine, w.first, kToLineEnd, LookOf(colour));
    ResultKeywords->Place(w.lastLine, 0, w.last + 1, LookOf(colour));
  }
}

void EndWord() { WordEnd(); }

// The line being tokenised, and where the pending character stands.
std::int32_t g_line = 0;
std::int32_t g_pendingLine = 0, g_pendingAt = 0;

// Appends a character that stands at position `at` of line `line`.
void Append(char c, std::int32_t line, std::int32_t at) {
  if (CurrentWord.empty()) CurrentWordPlace.firstLine = line, CurrentWordPlace.first = at;
  CurrentWord += c;
  CurrentWordPlace.lastLine = line;
  CurrentWordPlace.last = at;
}

void HandleChar(unsigned char raw, std::int32_t at) {
  const unsigned char c = AsApostrophe(raw);
  const std::uint8_t cls = kClasses[c];

  if (ApostrophePending) {
    ApostrophePending = false;
    Append('\'', g_pendingLine, g_pendingAt);
    if (c == '\'' && CurrentWord.back() == '\'') {
      // A run of apostrophes counts as one; the word's place runs on to
      // the last of them when it is appended again.
      CurrentWord = CurrentWord.left(CurrentWord.length() - 1);
    } else if (cls & (kLetter | kDigit)) {
      if (CurrentWord.view() != "'") EndWord();
    } else if (cls & kCloser) {
      EndWord();
    }
  }
  if (HyphenPending) {
    if (c == '-') {
    } else if (cls & kBlank) {
      EndWord();
    } else {
      Append('-', g_pendingLine, g_pendingAt);
    }
    HyphenPending = false;
  }
  if (CommaPending) {
    if (!(cls & kBlank)) Append(',', g_pendingLine, g_pendingAt);
    CommaPending = false;
  }

  if (cls & kBlank) {
    if (!CurrentWord.empty()) EndWord();
  } else if (cls & kLetter) {
    if (CurrentWord.empty() && (cls & kCapital)) IsCapitalised = true;
    Append(static_cast<char>(c), g_line, at);
  } else if (cls & (kOpener | kCloser)) {
    g_pendingLine = g_line;
    g_pendingAt = at;
    if (c == '.' && !CurrentWord.empty()) {
      if (HasDigits) {
      } else if (IsCapitalised) {
        Append('.', g_line, at);
      } else {
        EndWord();
      }
    } else if (c == ',') {
      if (HasDigits) CommaPending = true;
      else EndWord();
    } else if (c == '\'') {
      ApostrophePending = true;
    } else if (c == '-' && !CurrentWord.empty()) {
      HyphenPending = true;
    } else {
      EndWord();
    }
  } else if (cls & kDigit) {
    HasDigits = true;
    Append(static_cast<char>(c), g_line, at);
  }
}

void ClearState() {
  ApostrophePending = false;
  HyphenPending = false;
  CommaPending = false;
  HasDigits = false;
  IsCapitalised = false;
}

}  // namespace

void ForgetWordLevels() { g_levels.clear(); }

void TokeniseText() {
  ClearState();
  TotalWords = 0;
  CurrentWord = "";
  ForgetWordLevels();
  ZeroResultLabels();

  TextLines* source = TextFromFile ? LoadedText : TypedText;
  const std::int32_t n = source ? source->LineCount() : 0;
  if (AnalysisGauge) AnalysisGauge->SetMaxValue(n);
  if (n < 1) return;
  for (std::int32_t i = 0; i < n; ++i) {
    if (AnalysisGauge) AnalysisGauge->SetProgress(i + 1);
    CurrentLine = source->Line(i);
    CurrentLine += "   ";
    const auto length = static_cast<std::int32_t>(CurrentLine.length());
    g_line = i;
    std::int32_t index = 0;
    while (index < length) {
      const unsigned char c = NextLineChar(index);
      HandleChar(c, index - 1);
    }
    ResultTextFile.WriteLn(CurrentLine.view());
  }
}

void FlushWord() {
  while (!CurrentWord.empty() && CurrentWord.back() == '.')
    CurrentWord = CurrentWord.left(CurrentWord.length() - 1);
  if (HasDigits) CurrentWord = "";
  if (!CurrentWord.empty()) {
    ++TotalWords;
    char lower[30];
    const std::size_t len = CurrentWord.length();
    for (std::size_t i = 0; i < len; ++i) lower[i] = static_cast<char>(kAnsiLower[CurrentWord.byte(i)]);
    CurrentWord = std::string_view(lower, len);

    // A word met before in this analysis has its level, and its forms
    // registered with that level's colour, already.
    bool known = false;
    if (auto it = g_levels.find(CurrentWord.view()); it != g_levels.end()) {
      Lookup.CurrentLevel = it->second;
      known = true;
    } else {
      Lookup.CurrentLevel = TextModeLevel(CurrentWord.view());
      g_levels.emplace(CurrentWord.str(), Lookup.CurrentLevel);
    }

    std::int32_t* counter = nullptr;
    std::int32_t colour = 0;
    ResultLabel label{};
    const std::string_view level = Lookup.CurrentLevel.view();
    if (level == "F") counter = &CountF, colour = kColourF, label = ResultLabel::TotF;
    else if (level == "U") counter = &CountU, colour = kColourU, label = ResultLabel::TotU;
    else if (level == "D") counter = &CountD, colour = kColourD, label = ResultLabel::TotD;
    else if (level == "?") counter = &CountNone, colour = kColourNone, label = ResultLabel::TotN;
    if (counter) {
      if (!known) {
        std::string_view form = CurrentWord.view();
        if (!form.empty() && form.front() == '\'') {
          form.remove_prefix(1);
          Register(form, colour);
        }
        if (!form.empty() && form.back() == '\'') form.remove_suffix(1);
        Register(form, colour);
      }
      Place(colour);
      ++*counter;
      if (ResultLabels) ResultLabels->SetNumber(label, *counter);
    }

    if (ResultLabels) {
      ResultLabels->SetNumber(ResultLabel::TotParole, TotalWords);
      const long double t = TotalWords;
      const long double u = static_cast<std::int32_t>(CountU * 100) / t;
      const long double d = static_cast<std::int32_t>(CountD * 100) / t;
      const long double none =
          static_cast<std::int32_t>((TotalWords - CountF - CountU - CountD) * 100) / t;
      const long double f = 100 - u - d - none;
      ResultLabels->SetPercent(ResultLabel::LabF, f);
      ResultLabels->SetPercent(ResultLabel::LabU, u);
      ResultLabels->SetPercent(ResultLabel::LabD, d);
      ResultLabels->SetPercent(ResultLabel::LabNonZvk, none);
    }
  }
  ClearState();
  CurrentWord = "";
}

namespace {
void SetAll(std::string_view text) {
  if (!ResultLabels) return;
  for (int i = 0; i < kResultLabelCount; ++i) ResultLabels->SetText(static_cast<ResultLabel>(i), text);
}
}  // namespace

void ZeroResultLabels() {
  SetAll("0");
  if (ResultLabels) ResultLabels->RepaintTable();
}

void ResetResultDisplay() {
  SetAll("?");
  if (AnalysisGauge) {
    AnalysisGauge->SetMinValue(0);
    AnalysisGauge->SetMaxValue(0);
    AnalysisGauge->SetProgress(0);
  }
  if (ResultLabels) ResultLabels->RepaintTable();
}

std::string FormatPercent(long double value, char separator) {
  const long double x = value * 100;
  long double r = std::floor(x);
  // Half a hundredth rounds away from zero, as the decimal conversion of the
  // value does, even where the binary value lies a hair below the half.
  if (x - r >= 0.5L - 1e-12L) r += 1;
  long long hundredths = static_cast<long long>(r);
  std::string out;
  if (hundredths < 0) {
    out += '-';
    hundredths = -hundredths;
  }
  out += std::to_string(hundredths / 100);
  out += separator;
  const int frac = static_cast<int>(hundredths % 100);
  out += static_cast<char>('0' + frac / 10);
  out += static_cast<char>('0' + frac % 10);
  return out;
}

char LocaleDecimalSeparator() {
  const std::lconv* lc = std::localeconv();
  return lc && lc->decimal_point && lc->decimal_point[0] ? lc->decimal_point[0] : '.';
}

}  // namespace zvk
