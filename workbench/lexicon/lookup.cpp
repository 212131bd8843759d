#include "lookup.h"

#include "headwordstore.h"
#include "searches.h"

namespace zvk {

OutlineSink* ResultOutline = nullptr;

TLookupState Lookup;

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
  Lookup.CurrentLevel = h.FLevel;
  if (!Lookup.WordMode || !ResultOutline) return;
  rtl::ShortString<255> line("\xAB");  // «
  line += h.FHeadword;
  line += "\xBB (";  // »
  line += h.FLevel;
  line += "), ";
  line += InflectionClasses[c].FClassLabel;
  line += ", ";
  line += FormDescriptions[c][formCode];
  ResultOutline->AddChild(Lookup.ParentItem, line.view());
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
  const int L = Lookup.WordLength;
  if (L <= 4) return;
  const int longest = L <= 6 ? L - 3 : 5;
  for (int n = 2; n <= longest; ++n) {
    Lookup.EncliticSuffix = word.substr(L - n);
    if (!IsEnclitic(Lookup.EncliticSuffix.view())) {
      if (n == 2) return;
      continue;
    }
    Lookup.EncliticStem = word.substr(0, L - n);
    const unsigned char c = Lookup.EncliticStem.byte(Lookup.EncliticStem.length() - 1);
    if (c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u') {
      CheckEncliticHost(Lookup.EncliticStem.view());
    } else if (c == Lookup.EncliticSuffix.byte(0)) {
      // A consonant doubled before the pronoun follows a stressed
      // monosyllable: "dimmi" is tested as "dì". A letter with no accented
      // form gives no such monosyllable, and no host test is made.
      Lookup.EncliticStem = word.substr(0, L - n - 1);
      const unsigned char accented = AccentedForm(Lookup.EncliticStem.back());
      if (accented == 0) continue;
      rtl::ShortString<255> stem = Lookup.EncliticStem.left(Lookup.EncliticStem.length() - 1);
      stem += static_cast<char>(accented);
      Lookup.EncliticStem = stem;
      CheckEncliticHost(Lookup.EncliticStem.view());
    } else {
      CompleteStem(Lookup.EncliticStem.view());
    }
  }
}

void LookupWord(std::string_view word) {
  Lookup.WordLength = static_cast<std::int16_t>(word.size());
  Lookup.FoundPlain = true;
  Lookup.FoundWithDot = true;
  SplitEnclitics(word);

  Lookup.SearchKey = word;
  Lookup.CurrentLengthClass = LengthClassOf(Lookup.WordLength);
  if (FindFormRecord(Lookup.SearchKey.view()) == 0) {
    Lookup.FoundPlain = false;
  } else {
    Lookup.FoundPlain = true;
    if (!WalkEqualRun(Lookup.CurrentLengthClass, Lookup.SearchKey.view(), [](const auto& r) {
          EmitHeadword(r.FHeadwordKey, r.FFormCode);
        }))
      return;
  }
  if (Lookup.WordLength >= 30) return;

  Lookup.SearchKey = word;
  Lookup.SearchKey += '.';
  Lookup.CurrentLengthClass = LengthClassOf(static_cast<std::int16_t>(Lookup.WordLength + 1));
  if (FindFormRecord(Lookup.SearchKey.view()) == 0) {
    Lookup.FoundWithDot = false;
    return;
  }
  Lookup.FoundWithDot = true;
  WalkEqualRun(Lookup.CurrentLengthClass, Lookup.SearchKey.view(),
               [](const auto& r) { EmitHeadword(r.FHeadwordKey, r.FFormCode); });
}

rtl::ShortString<1> TextModeLevel(std::string_view word) {
  Lookup.WordMode = false;
  Lookup.CurrentLevel = "?";
  LookupWord(word);
  return Lookup.CurrentLevel;
}

}  // namespace zvk
