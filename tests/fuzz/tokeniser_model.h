// A small model of the text analysis, written from its rules and kept apart
// from the workbench's code: the words the tokeniser hands on, the scratch
// file's bytes, the counts per level, the forms registered with their
// colours and the result table's texts. The level of a word is not modelled:
// the caller passes the lexicon's lookup in as `levelOf`.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fuzz::model {

// The character sets of code page 1252, as lists of members.
inline bool InRange(unsigned char c, int from, int to) { return c >= from && c <= to; }
inline bool IsCapital(unsigned char c) {
  return InRange(c, 'A', 'Z') || InRange(c, 0xC0, 0xC6) || InRange(c, 0xC8, 0xCF) || InRange(c, 0xD2, 0xD6) ||
         InRange(c, 0xD9, 0xDC) || c == 0x8C;
}
inline bool IsLetter(unsigned char c) {
  return IsCapital(c) || InRange(c, 'a', 'z') || InRange(c, 0xE0, 0xE6) || InRange(c, 0xE8, 0xEF) ||
         InRange(c, 0xF2, 0xF6) || InRange(c, 0xF9, 0xFC) || c == 0x9C;
}
inline bool IsDigit(unsigned char c) { return InRange(c, '0', '9'); }
inline bool IsWordChar(unsigned char c) { return IsLetter(c) || IsDigit(c); }
inline bool IsCloser(unsigned char c) {
  // Typographic quotes, the ellipsis and the dashes as well.
  return std::string_view(".?!,;:+-/*=])}\xBB\"\xA7'\r\n\x93\x94\x85\x96\x97").find(static_cast<char>(c)) !=
         std::string_view::npos;
}
inline bool IsOpener(unsigned char c) {
  return std::string_view(" \t'-([{\xAB\"").find(static_cast<char>(c)) != std::string_view::npos;
}
inline bool IsBlank(unsigned char c) { return c == ' ' || c == '\t'; }

// Lower case in code page 1252, for the letters a word can hold.
inline unsigned char Lower(unsigned char c) {
  if (c == 0x8C) return 0x9C;
  if (IsCapital(c)) return static_cast<unsigned char>(c + 0x20);
  return c;
}

struct HandedWord {
  std::string word;
  bool hasDigits;
  bool operator==(const HandedWord&) const = default;
};

// The tokeniser's state machine over the characters of the lines.
struct Tokeniser {
  std::string word;
  bool apostrophe = false, hyphen = false, comma = false, digits = false, capital = false;
  std::vector<HandedWord> handed;  // the non-empty words, in order

  void Append(char c) {
    if (word.size() < 30) word += c;  // a full word stays as it is
  }
  void End() {
    if (!word.empty()) handed.push_back({word, digits});
    word.clear();
    apostrophe = hyphen = comma = digits = capital = false;
  }
  void Char(unsigned char c) {
    // The typographic apostrophes ‘ and ’ are read as the apostrophe.
    if (c == 0x91 || c == 0x92) c = '\'';
    if (apostrophe) {
      apostrophe = false;
      Append('\'');
      if (c == '\'' && word.back() == '\'') {
        word.pop_back();  // a run of apostrophes is one
      } else if (IsWordChar(c)) {
        if (word != "'") End();
      } else if (IsCloser(c)) {
        End();
      }
    }
    if (hyphen) {
      if (c == '-') {
      } else if (IsBlank(c)) {
        End();
      } else {
        Append('-');
      }
      hyphen = false;
    }
    if (comma) {
      if (!IsBlank(c)) Append(',');
      comma = false;
    }
    if (IsBlank(c)) {
      if (!word.empty()) End();
    } else if (IsLetter(c)) {
      if (word.empty() && IsCapital(c)) capital = true;
      Append(static_cast<char>(c));
    } else if (IsOpener(c) || IsCloser(c)) {
      if (c == '.' && !word.empty()) {
        if (digits) {
          // dropped: the number goes on
        } else if (capital) {
          Append('.');
        } else {
          End();
        }
      } else if (c == ',') {
        if (digits) comma = true;
        else End();
      } else if (c == '\'') {
        apostrophe = true;
      } else if (c == '-' && !word.empty()) {
        hyphen = true;
      } else {
        End();
      }
    } else if (IsDigit(c)) {
      digits = true;
      Append(static_cast<char>(c));
    }
  }
};

// What an analysis of `lines` gives.
struct Analysis {
  Tokeniser tokeniser;  // its state after the last line, and the words handed on
  std::string scratch;  // the scratch file's bytes
  std::int32_t total = 0, countF = 0, countU = 0, countD = 0, countNone = 0;
  std::set<std::pair<std::string, std::int32_t>> registered;  // non-empty forms, colours
  std::string labels[9];  // TotF, TotU, TotD, TotN, TotParole, LabF, LabU, LabD, LabNonZvk

  // A percentage count × 100 / total, to the nearest hundredth (a half away
  // from zero), with `separator`.
  std::string Percent(std::int32_t count, char separator) const {
    const std::int64_t twice = 2LL * count * 10000 / total;  // twice the hundredths, truncated
    const std::int64_t hundredths = (twice + 1) / 2;
    const std::int64_t frac = hundredths % 100;
    return std::to_string(hundredths / 100) + separator + static_cast<char>('0' + frac / 10) +
           static_cast<char>('0' + frac % 10);
  }
  // The exact percentages, in the order F, U, D, none.
  long double Exact(int which) const {
    const std::int32_t counts[4] = {countF, countU, countD, total - countF - countU - countD};
    return static_cast<long double>(counts[which]) * 100 / total;
  }
};

inline Analysis Analyse(const std::vector<std::string>& lines,
                        const std::function<std::string(const std::string&)>& levelOf) {
  Analysis a;
  for (std::string line : lines) {
    line += "   ";
    if (line.size() > 255) line.resize(255);
    for (char c : line) a.tokeniser.Char(static_cast<unsigned char>(c));
    a.scratch += line + "\r\n";
  }
  for (auto& l : a.labels) l = "0";
  for (const HandedWord& h : a.tokeniser.handed) {
    std::string w = h.word;
    while (!w.empty() && w.back() == '.') w.pop_back();
    if (h.hasDigits || w.empty()) continue;
    ++a.total;
    for (char& c : w) c = static_cast<char>(Lower(static_cast<unsigned char>(c)));
    const std::string level = levelOf(w);
    std::int32_t* counter = nullptr;
    std::int32_t colour = 0;
    int label = 0;
    if (level == "F") counter = &a.countF, colour = 0x008000, label = 0;
    if (level == "U") counter = &a.countU, colour = 0xFF0000, label = 1;
    if (level == "D") counter = &a.countD, colour = 0x0000FF, label = 2;
    if (level == "?") counter = &a.countNone, colour = 0xC0C0C0, label = 3;
    if (counter) {
      std::string form = w;
      if (form.front() == '\'') {
        form.erase(0, 1);
        if (!form.empty()) a.registered.insert({form, colour});
      }
      if (!form.empty() && form.back() == '\'') form.pop_back();
      if (!form.empty()) a.registered.insert({form, colour});
      ++*counter;
      a.labels[label] = std::to_string(*counter);
    }
    a.labels[4] = std::to_string(a.total);
  }
  if (a.total > 0) {
    const std::int32_t counts[4] = {a.countF, a.countU, a.countD, a.total - a.countF - a.countU - a.countD};
    for (int i = 0; i < 4; ++i) a.labels[5 + i] = a.Percent(counts[i], '.');
  }
  return a;
}

}  // namespace fuzz::model
