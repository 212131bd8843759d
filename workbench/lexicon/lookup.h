// The word lookup: every headword of the lexicon from which a lower-case word
// form can come, as the form itself, as the form with "." appended, and as a
// host word (a verb form, or "ecco") followed by an enclitic pronoun ending.
#pragma once

#include <cstdint>
#include <string_view>

#include "datafiles.h"
#include "rtl/shortstring.h"

namespace zvk {

// Where result lines go: the outline of the word analysis, one child line
// (code page 1252) under the item of index `parentIndex`.
struct OutlineSink {
  virtual ~OutlineSink() = default;
  virtual void AddChild(std::int32_t parentIndex, std::string_view textCp1252) = 0;
};
// The outline the lookup writes to in word mode; null adds nothing.
extern OutlineSink* ResultOutline;

// Form categories that host enclitic pronouns.
inline constexpr std::uint8_t kVerbCategory = 15;
inline constexpr std::uint8_t kEccoCategory = 7;

// The state of the word lookup, one record for the program: the analyses set
// its mode and parent item before a lookup and read its results after it.
// Emptied with the data files, when they are loaded and when they are reset.
struct TLookupState {
  // True: every emitted headword also adds a result line; false (text mode):
  // only CurrentLevel is set.
  bool WordMode = false;
  bool FoundPlain = false;    // the form itself was found
  bool FoundWithDot = false;  // the form with "." appended was found
  // The level of the last headword emitted; a lookup that emits none leaves it.
  rtl::ShortString<1> CurrentLevel;
  std::int32_t ParentItem = 0;  // the outline item result lines go under
  std::int16_t WordLength = 0;  // of the word being looked up
  rtl::ShortString<10> EncliticSuffix;  // the ending tried as an enclitic
  rtl::ShortString<255> EncliticStem;   // the stem handed to a host test
  // The key of the form search and of the "." search, and the LengthClass
  // whose forms file the walk after each of them reads.
  rtl::ShortString<30> SearchKey;
  std::int16_t CurrentLengthClass = 0;
};
extern TLookupState Lookup;

void LookupWord(std::string_view word);
void SplitEnclitics(std::string_view word);
void CheckEncliticHost(std::string_view stem);
void CompleteStem(std::string_view stem);
THeadwordIndexNode* FindHeadwordNode(std::int16_t key);
void EmitHeadword(std::int16_t key, std::int16_t formCode);

// The level of `word` (lower case, code page 1252) as the text analysis counts
// it: WordMode is set false and CurrentLevel "?", and the word is looked up.
// Gives CurrentLevel after the lookup: "F", "U" or "D", the level of the last
// headword emitted, or "?" when none was. Adds no result line.
rtl::ShortString<1> TextModeLevel(std::string_view word);

}  // namespace zvk
