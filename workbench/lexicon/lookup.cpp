#include "lookup.h"

#include "headwordstore.h"
#include "searches.h"

namespace zvk {

OutlineSink* ResultOutline = nullptr;

bool WordMode = false;
bool FoundPlain = false;
bool FoundWithDot = false;
rtl::ShortString<1> CurrentLevel;
std::int32_t ParentItem = 0;
std::int16_t WordLength = 0;
rtl::ShortString<10> EncliticSuffix;
rtl::ShortString<255> EncliticStem;

namespace {

// Walks the run of records equal to `key` that a search left in the buffer
// of the forms file of `lengthClass`, handing each to `handle`. Returns false
// when the walk reached the end of the file, true when a different record
// ended it.
template <class Handle>
bool WalkEqualRun(int lengthClass, std::string_view key, Handle handle) {
  return WithFormsFile(lengthClass, [&](auto& f) {
    while (SameText(f.Buffer.FWordForm.view(), key)) {
      handle(f.Buffer);
      if (f.File.Eof()) return false;
      f.File.Read(&f.Buffer);
    }
    return true;
  });
}

bool IsHostFormCode(std::int8_t code) {
  for (int i = 1; i <= HostFormCodeCount; ++i)
    if (HostFormCodes[i] == static_cast<std::uint8_t>(code)) return true;
  return false;
}

bool IsEnclitic(std::string_view ending) {
  for (int i = 1; i <= EncliticCount; ++i)
    if (SameText(EncliticTable[i].FSuffix.view(), ending)) return true;
  return false;
}

// The accented form of the letter before a doubled consonant; 0 when the
// letter has none.
unsigned char AccentedForm(unsigned char c) {
  switch (c) {
    case 'a': return 0xE0;
    case 'e': return 0xE9;
    case 'i': return 0xEC;
    case 'o': return 0xF2;
    default: return 0;
  }
}

// Searches `key` and walks its run; false when the end of the file ended it.
template <class Handle>
bool SearchAndWalk(std::string_view key, Handle handle) {
  if (FindFormRecord(key) == 0) return true;
  return WalkEqualRun(LengthClassOf(static_cast<std::int16_t>(key.size())), key, handle);
}

}  // namespace

THeadwordIndexNode* FindHeadwordNode(std::int16_t key) { return HeadwordNodes.Find(key); }

void EmitHeadword(std::int16_t key, std::int16_t formCode) {
  // A record whose key has no node, or whose class or form code falls outside
  // the tables, has no line to build: it is passed over.
  const THeadwordIndexNode* node = FindHeadwordNode(key);
  if (!node || formCode < 1 || formCode > kMaxFormCode) return;
  HeadwordFile.File.Seek(node->FRecordNo);
  HeadwordFile.File.Read(&HeadwordFile.Buffer);
  const THeadwordRecord& h = HeadwordFile.Buffer;
  const int c = h.FInflectionClass;
  if (c < 1 || c > kMaxDescribedClass) return;
  CurrentLevel = h.FLevel;
  if (!WordMode || !ResultOutline) return;
  rtl::ShortString<255> line("\xAB");  // «
  line += h.FHeadword;
  line += "\xBB (";  // »
  line += h.FLevel;
  line += "), ";
  line += InflectionClasses[c].FClassLabel;
  line += ", ";
  line += FormDescriptions[c][formCode];
  ResultOutline->AddChild(ParentItem, line.view());
}

void CheckEncliticHost(std::string_view stem) {
  SearchAndWalk(stem, [](const auto& r) {
    if ((r.FCategoryCode == kVerbCategory && IsHostFormCode(r.FFormCode)) ||
        (r.FCategoryCode == kEccoCategory && r.FWordForm.view() == "ecco"))
      EmitHeadword(r.FHeadwordKey, r.FFormCode);
  });
}

void CompleteStem(std::string_view stem) {
  for (const char vowel : {'a', 'e', 'i', 'o'}) {
    rtl::ShortString<255> key(stem);
    key += vowel;
    const bool more = SearchAndWalk(key.view(), [](const auto& r) {
      if (r.FCategoryCode == kVerbCategory && IsHostFormCode(r.FFormCode))
        EmitHeadword(r.FHeadwordKey, r.FFormCode);
    });
    if (!more) return;
  }
}

void SplitEnclitics(std::string_view word) {
  const int L = WordLength;
  if (L <= 4) return;
  const int longest = L <= 6 ? L - 3 : 5;
  for (int n = 2; n <= longest; ++n) {
    EncliticSuffix = word.substr(L - n);
    if (!IsEnclitic(EncliticSuffix.view())) {
      if (n == 2) return;
      continue;
    }
    EncliticStem = word.substr(0, L - n);
    const unsigned char c = EncliticStem.byte(EncliticStem.length() - 1);
    if (c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u') {
      CheckEncliticHost(EncliticStem.view());
    } else if (c == EncliticSuffix.byte(0)) {
      // A consonant doubled before the pronoun follows a stressed
      // monosyllable: "dimmi" is tested as "dì". A letter with no accented
      // form gives no such monosyllable, and no host test is made.
      EncliticStem = word.substr(0, L - n - 1);
      const unsigned char accented = AccentedForm(EncliticStem.back());
      if (accented == 0) continue;
      rtl::ShortString<255> stem = EncliticStem.left(EncliticStem.length() - 1);
      stem += static_cast<char>(accented);
      EncliticStem = stem;
      CheckEncliticHost(EncliticStem.view());
    } else {
      CompleteStem(EncliticStem.view());
    }
  }
}

void LookupWord(std::string_view word) {
  WordLength = static_cast<std::int16_t>(word.size());
  FoundPlain = true;
  FoundWithDot = true;
  SplitEnclitics(word);

  SearchKey = word;
  CurrentLengthClass = LengthClassOf(WordLength);
  if (FindFormRecord(SearchKey.view()) == 0) {
    FoundPlain = false;
  } else {
    FoundPlain = true;
    if (!WalkEqualRun(CurrentLengthClass, SearchKey.view(), [](const auto& r) {
          EmitHeadword(r.FHeadwordKey, r.FFormCode);
        }))
      return;
  }
  if (WordLength >= 30) return;

  SearchKey = word;
  SearchKey += '.';
  CurrentLengthClass = LengthClassOf(static_cast<std::int16_t>(WordLength + 1));
  if (FindFormRecord(SearchKey.view()) == 0) {
    FoundWithDot = false;
    return;
  }
  FoundWithDot = true;
  WalkEqualRun(CurrentLengthClass, SearchKey.view(),
               [](const auto& r) { EmitHeadword(r.FHeadwordKey, r.FFormCode); });
}

}  // namespace zvk
