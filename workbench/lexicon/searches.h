// Binary searches of the sorted data files that stay open: the forms file of
// a word's length class, and the vocabulary file. Probes move by the
// collation, a match is byte equality, and a match walks back to the first of
// its run, leaving that record in the file's buffer with the file after it.
#pragma once

#include <cstdint>
#include <string_view>

#include "rtl/shortstring.h"

namespace zvk {

struct TSearchResult {
  std::int32_t FFound;    // first equal record, from 1; 0 when none
  std::int32_t FNearest;  // FFound, or the record where the search ended
};

// Byte equality of two texts. A byte loop: the record buffer was just filled
// by a copy, and wide loads over it would wait for that copy to retire.
inline bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}

// 1 for lengths 1-7, 2 for 8-10, 3 for 11-14, 4 for 15-30, 0 otherwise.
std::int16_t LengthClassOf(std::int16_t length);

// The whole part of x plus 1 when its fractional part is above 0.
std::int32_t CeilReal(double x);

// The number (from 1) of the first record of the forms file of the key's
// LengthClass whose form equals `key`, or 0. After a result above 0 that
// file's buffer holds the record and the file stands just after it.
std::int32_t FindFormRecord(std::string_view key);

// The first vocabulary record whose lemma equals `key`, and where the search
// ended when there is none.
TSearchResult FindVocabularyEntry(std::string_view key);

}  // namespace zvk
