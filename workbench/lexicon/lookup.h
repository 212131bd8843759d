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

extern bool WordMode;
extern bool FoundPlain;
extern bool FoundWithDot;
extern rtl::ShortString<1> CurrentLevel;
extern std::int32_t ParentItem;
extern std::int16_t WordLength;
extern rtl::ShortString<10> EncliticSuffix;
extern rtl::ShortString<255> EncliticStem;

void LookupWord(std::string_view word);
void SplitEnclitics(std::string_view word);
void CheckEncliticHost(std::string_view stem);
void CompleteStem(std::string_view stem);
THeadwordIndexNode* FindHeadwordNode(std::int16_t key);
void EmitHeadword(std::int16_t key, std::int16_t formCode);

}  // namespace zvk
