// The eleven data files of the lexicon: their record layouts, the tables the
// small ones are loaded into, and the six large ones that stay open with one
// record buffer each. Every layout is a packed record exactly as it stands in
// its file (little-endian numbers, length-prefixed texts in code page 1252).
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "rtl/shortstring.h"
#include "rtl/typedfile.h"

namespace zvk {

static_assert(std::endian::native == std::endian::little,
              "the data files hold little-endian numbers read in place");

using rtl::ShortString;

#pragma pack(push, 1)

// "\RDAT.QDX": one inflection class with its form descriptions.
struct TInflectionClassRecord {
  ShortString<30> FText0;
  std::int8_t FClassIndex;
  ShortString<30> FText1;
  ShortString<12> FClassLabel;  // the first 10 characters are kept
  std::uint8_t FUnused76[5];
  ShortString<120> FText2;
  std::int8_t FFormCount;
  std::uint8_t FUnused203;
  ShortString<10> FFormDescriptions[90];  // description j at index j - 1
  ShortString<139> FText3;
  std::uint8_t FUnused1334;
  ShortString<14> FText4;
};

// "\Vocabola.qdx": a text stored under a letter "A" to "Z".
struct TVocabolaRecord {
  ShortString<30> FText;
  char FLetter;
};

// The four forms files: one inflected word form of at most N characters.
template <std::size_t N>
struct TFormRecord {
  static constexpr std::size_t kFormLength = N;
  ShortString<N> FWordForm;
  std::uint8_t FCategoryCode;
  std::int8_t FFormCode;
  std::int16_t FHeadwordKey;
  std::uint8_t FUnused[2];
};

// "\R1indice.qdx": record i holds the key of record i of "\R1.qdx".
struct THeadwordKeyRecord {
  std::int16_t FHeadwordKey;
  std::uint8_t FUnused[2];
};

// "\R1.qdx": one headword.
struct THeadwordRecord {
  std::int8_t FInflectionClass;
  ShortString<23> FHeadword;
  ShortString<1> FLevel;
};

// "\Zvk.qdx": one entry of the vocabulary list, sorted by FLemma.
struct TVocabularyEntry {
  ShortString<1> FLevel;
  ShortString<17> FLemma;
  ShortString<11> FCategory;
  ShortString<22> FNote;
};

// "\ZE.qdx": one enclitic ending.
struct TEncliticRecord {
  ShortString<10> FTextA;
  ShortString<10> FTextB;
  ShortString<10> FSuffix;
  std::int16_t FSlot;
};

// "\ZE_Verbi.qdx": one form code whose forms may carry enclitic pronouns.
struct THostCodeRecord {
  std::uint8_t FFormCode;
};

#pragma pack(pop)

static_assert(sizeof(TInflectionClassRecord) == 1350);
static_assert(offsetof(TInflectionClassRecord, FClassIndex) == 31);
static_assert(offsetof(TInflectionClassRecord, FClassLabel) == 63);
static_assert(offsetof(TInflectionClassRecord, FFormCount) == 202);
static_assert(offsetof(TInflectionClassRecord, FFormDescriptions) == 204);
static_assert(sizeof(TVocabolaRecord) == 32);
static_assert(sizeof(TFormRecord<7>) == 14 && sizeof(TFormRecord<10>) == 17 &&
              sizeof(TFormRecord<14>) == 21 && sizeof(TFormRecord<30>) == 37);
static_assert(sizeof(THeadwordKeyRecord) == 4);
static_assert(sizeof(THeadwordRecord) == 27);
static_assert(sizeof(TVocabularyEntry) == 55);
static_assert(sizeof(TEncliticRecord) == 35);
static_assert(sizeof(THostCodeRecord) == 1);

// The eleven data files, in loading order; each name is appended to the data
// folder. The loader, the compiler, the build, the tests and the benchmark all
// take the names from this list.
inline constexpr std::size_t kDataFileCount = 11;
inline constexpr std::array<const char*, kDataFileCount> kDataFileNames = {
    "\\RDAT.QDX",     "\\Vocabola.qdx", "\\Forme07.qdx", "\\Forme10.qdx",
    "\\Forme14.qdx",  "\\Forme30.qdx",  "\\R1indice.qdx", "\\R1.qdx",
    "\\Zvk.qdx",      "\\ZE.qdx",       "\\ZE_Verbi.qdx"};
inline constexpr const char* kRdatName = kDataFileNames[0];
inline constexpr const char* kVocabolaName = kDataFileNames[1];
// The forms file of each LengthClass 1 to 4.
inline constexpr const char* kFormsNames[5] = {nullptr, kDataFileNames[2], kDataFileNames[3],
                                               kDataFileNames[4], kDataFileNames[5]};
inline constexpr const char* kHeadwordIndexName = kDataFileNames[6];
inline constexpr const char* kHeadwordName = kDataFileNames[7];
inline constexpr const char* kVocabularyName = kDataFileNames[8];
inline constexpr const char* kEncliticName = kDataFileNames[9];
inline constexpr const char* kHostCodeName = kDataFileNames[10];

// Bounds of the tables.
inline constexpr int kMaxClassIndex = 30;      // rows of InflectionClasses
inline constexpr int kMaxDescribedClass = 25;  // rows of FormDescriptions
inline constexpr int kMaxFormCode = 56;        // columns of FormDescriptions
inline constexpr int kMaxEncliticSlot = 127;
inline constexpr int kMaxHostCodes = 128;
inline constexpr std::int64_t kMaxFormsRecords = 65535;
inline constexpr int kMaxVocabularyEntries = 32761;  // entries the browser serves

struct TInflectionClassEntry {
  ShortString<10> FClassLabel;
};

// One node of HeadwordIndex per record of "\R1indice.qdx", in file order.
struct THeadwordIndexNode {
  std::int16_t FHeadwordKey;
  std::uint16_t FRecordNo;  // record of "\R1.qdx", from 0
  THeadwordIndexNode* FNext;
};

// Tables filled by the loading. Rows and columns are numbered from 1 as the
// records number them; index 0 stays unused.
extern std::array<TInflectionClassEntry, kMaxClassIndex + 1> InflectionClasses;
extern ShortString<10> FormDescriptions[kMaxDescribedClass + 1][kMaxFormCode + 1];
extern std::array<TVocabolaRecord, 26> VocabolaTable;  // 'A' at 0
extern THeadwordIndexNode* HeadwordIndex;               // first node, or null
extern std::array<TEncliticRecord, kMaxEncliticSlot + 1> EncliticTable;
extern std::int16_t EncliticCount;
extern std::array<std::uint8_t, kMaxHostCodes + 1> HostFormCodes;
extern std::int16_t HostFormCodeCount;

// A data file kept open with its one record buffer.
template <class Record>
struct TOpenDataFile {
  TOpenDataFile() : File(sizeof(Record)) {}
  rtl::TypedFile File;
  Record Buffer{};
};

// FormsFiles: one per LengthClass 1 to 4, with its record count.
extern TOpenDataFile<TFormRecord<7>> FormsFile07;
extern TOpenDataFile<TFormRecord<10>> FormsFile10;
extern TOpenDataFile<TFormRecord<14>> FormsFile14;
extern TOpenDataFile<TFormRecord<30>> FormsFile30;
extern std::uint16_t FormsFileSizes[5];  // index = LengthClass

extern TOpenDataFile<THeadwordRecord> HeadwordFile;
extern TOpenDataFile<TVocabularyEntry> VocabularyFile;
extern std::int32_t VocabularyCount;

// Calls f with the open forms file of a LengthClass from 1 to 4.
template <class F>
decltype(auto) WithFormsFile(int lengthClass, F&& f) {
  switch (lengthClass) {
    case 1: return f(FormsFile07);
    case 2: return f(FormsFile10);
    case 3: return f(FormsFile14);
    default: return f(FormsFile30);
  }
}

// Loads the eleven data files from `currentFolder` (a DOS folder name), in
// their order: the small ones are read whole into the tables and closed, the
// forms files and "\Zvk.qdx" are opened and counted, "\R1.qdx" is opened.
// The lookup's state is emptied first. A failing file operation raises
// rtl::EInOutError and ends the loading; what was loaded before stays, and
// the files after it stay unopened.
void LoadDataFiles(const std::string& currentFolder);

// Closes the open data files and empties every table and count and the
// lookup's state, as before the loading. For tests and tools, which load
// several data folders in one process.
void ResetDataFiles();

}  // namespace zvk
