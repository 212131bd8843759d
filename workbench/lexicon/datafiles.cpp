/*
 * Fills the lexicon's global tables from the data files of one folder. The class, letter, headword
 * index, enclitic and host code files are read whole and closed, while the forms, headword and
 * vocabulary files stay open for access by record. ResetDataFiles closes what is open and empties
 * the globals, also after a load that broke off halfway. It has to run before a second full load,
 * because headword nodes are appended to those already held.
 */
#include "datafiles.h"

#include <vector>

#include "headwordstore.h"
#include "lookup.h"
#include "rtl/dospath.h"

namespace zvk {

// Indexed by the class number itself, from 1, so element 0 stays blank.
std::array<TInflectionClassEntry, kMaxClassIndex + 1> InflectionClasses{};
ShortString<10> FormDescriptions[kMaxDescribedClass + 1][kMaxFormCode + 1];
std::array<TVocabolaRecord, 26> VocabolaTable{};
THeadwordIndexNode* HeadwordIndex = nullptr;
std::array<TEncliticRecord, kMaxEncliticSlot + 1> EncliticTable{};
// The highest slot filled, not the number of records read; slots below it may be blank.
std::int16_t EncliticCount = 0;
// Filled from index 1 to HostFormCodeCount.
std::array<std::uint8_t, kMaxHostCodes + 1> HostFormCodes{};
std::int16_t HostFormCodeCount = 0;

TOpenDataFile<TFormRecord<7>> FormsFile07;
TOpenDataFile<TFormRecord<10>> FormsFile10;
TOpenDataFile<TFormRecord<14>> FormsFile14;
TOpenDataFile<TFormRecord<30>> FormsFile30;
// Indexed 1 to 4 in step with kFormsNames; element 0 is unused.
std::uint16_t FormsFileSizes[5] = {};
TOpenDataFile<THeadwordRecord> HeadwordFile;
TOpenDataFile<TVocabularyEntry> VocabularyFile;
std::int32_t VocabularyCount = 0;

// Holds the nodes that HeadwordIndex leads to, so the two must be cleared together.
HeadwordStore HeadwordNodes;

namespace {

// Opens `name` of the data folder for records of the file's size.
void OpenData(rtl::TypedFile& file, const std::string& folder, const char* name) {
  file.Assign(rtl::JoinDosName(folder, name));
  file.Reset();
}

// A file whose read failed stays open until the task ends: keep it alive.
std::vector<rtl::TypedFile*>& LeftOpen() {
  static std::vector<rtl::TypedFile*> files;
  return files;
}

// Reads a file whole, handing each record to `place`, then closes it. The end
// test compares byte positions, so a trailing partial record is read and
// fails; that file then stays open.
template <class Record, class Place>
void ReadWhole(const std::string& folder, const char* name, Place place) {
  // Allocated on the heap and listed before it is opened, so that a failure which leaves this
  // function early still lets ResetDataFiles find the file and delete it.
  auto* file = new rtl::TypedFile(sizeof(Record));
  LeftOpen().push_back(file);
  OpenData(*file, folder, name);
  Record record;
  while (!file->Eof()) {
    file->Read(&record);
    place(record, *file);
  }
  file->Close();
  // Calls do not nest, so the last entry is this file.
  LeftOpen().pop_back();
  delete file;
}

void PlaceClass(const TInflectionClassRecord& r) {
  const int c = r.FClassIndex;
  // Records whose class falls outside the tables are passed over; a count
  // beyond the table's columns stores the columns there are.
  if (c < 1 || c > kMaxClassIndex) return;
  InflectionClasses[c].FClassLabel = r.FClassLabel.left(10);
  // Classes above this limit keep their label but get no form descriptions.
  if (c > kMaxDescribedClass) return;
  const int count = std::min<int>(r.FFormCount, kMaxFormCode);
  // Form codes count from 1 and the record's array from 0: code 3 comes from element 2.
  for (int j = 1; j <= count; ++j) FormDescriptions[c][j] = r.FFormDescriptions[j - 1];
}

// The size is capped before it is narrowed to 16 bits: 70,000 records give 65,535, where the bare
// cast would wrap to 4,464.
template <class Record>
std::uint16_t FormsCount(const TOpenDataFile<Record>& f) {
  // A forms file holds at most 65,535 records; records beyond are unreachable.
  return static_cast<std::uint16_t>(std::min(f.File.FileSize(), kMaxFormsRecords));
}

}  // namespace

void LoadDataFiles(const std::string& folder) {
  Lookup = {};
  ReadWhole<TInflectionClassRecord>(
      folder, kRdatName, [](const TInflectionClassRecord& r, rtl::TypedFile&) { PlaceClass(r); });

  ReadWhole<TVocabolaRecord>(
      folder, kVocabolaName, [](const TVocabolaRecord& r, rtl::TypedFile&) {
        // 'A' goes to element 0 and 'Z' to element 25. Other letters are passed over, and a
        // repeated letter replaces the earlier record.
        if (r.FLetter >= 'A' && r.FLetter <= 'Z') VocabolaTable[r.FLetter - 'A'] = r;
      });

  OpenData(FormsFile07.File, folder, kFormsNames[1]);
  FormsFileSizes[1] = FormsCount(FormsFile07);
  OpenData(FormsFile10.File, folder, kFormsNames[2]);
  FormsFileSizes[2] = FormsCount(FormsFile10);
  OpenData(FormsFile14.File, folder, kFormsNames[3]);
  FormsFileSizes[3] = FormsCount(FormsFile14);
  OpenData(FormsFile30.File, folder, kFormsNames[4]);
  FormsFileSizes[4] = FormsCount(FormsFile30);

  ReadWhole<THeadwordKeyRecord>(
      folder, kHeadwordIndexName, [](const THeadwordKeyRecord& r, rtl::TypedFile& file) {
        // Done once, on the first record, when the file is open and its record count can be asked
        // for.
        if (HeadwordNodes.empty()) HeadwordNodes.Reserve(file.FileSize());
        // Read has already moved past this record, so one is taken off to get its own position
        // from 0: after the first read FilePos is 1 and the node gets 0.
        HeadwordNodes.Append(r.FHeadwordKey,
                             static_cast<std::uint16_t>(file.FilePos() - 1));
        HeadwordIndex = HeadwordNodes.Head();
      });

  OpenData(HeadwordFile.File, folder, kHeadwordName);

  OpenData(VocabularyFile.File, folder, kVocabularyName);
  VocabularyCount = static_cast<std::int32_t>(VocabularyFile.File.FileSize());

  // Starting at 1 means an empty file still gives an EncliticCount of 1. Records for slots 3, 7
  // and 5 give 7, and a repeated slot keeps its last record.
  std::int16_t maxSlot = 1;
  ReadWhole<TEncliticRecord>(
      folder, kEncliticName, [&](const TEncliticRecord& r, rtl::TypedFile&) {
        if (r.FSlot < 1 || r.FSlot > kMaxEncliticSlot) return;
        EncliticTable[r.FSlot] = r;
        if (r.FSlot > maxSlot) maxSlot = r.FSlot;
      });
  EncliticCount = maxSlot;

  std::int16_t hosts = 0;
  ReadWhole<THostCodeRecord>(
      folder, kHostCodeName, [&](const THostCodeRecord& r, rtl::TypedFile&) {
        // The count is raised before it is used as an index, so the first code lands in element 1;
        // codes beyond the table's end are dropped.
        if (hosts < kMaxHostCodes) HostFormCodes[++hosts] = r.FFormCode;
      });
  HostFormCodeCount = hosts;
}

void ResetDataFiles() {
  for (rtl::TypedFile* f : LeftOpen()) {
    // A file is listed before it is opened, so one whose opening failed may be here without being
    // open.
    if (f->isOpen()) f->Close();
    delete f;
  }
  // Emptied once the files are deleted, so that a second reset does not delete them again.
  LeftOpen().clear();
  // A reset may come before any load or after a partial one, so files that are not open are
  // skipped.
  auto close = [](rtl::TypedFile& f) {
    if (f.isOpen()) f.Close();
  };
  close(FormsFile07.File);
  close(FormsFile10.File);
  close(FormsFile14.File);
  close(FormsFile30.File);
  close(HeadwordFile.File);
  close(VocabularyFile.File);
  FormsFile07.Buffer = {};
  FormsFile10.Buffer = {};
  FormsFile14.Buffer = {};
  FormsFile30.Buffer = {};
  HeadwordFile.Buffer = {};
  VocabularyFile.Buffer = {};
  for (auto& s : FormsFileSizes) s = 0;
  VocabularyCount = 0;
  InflectionClasses = {};
  for (auto& row : FormDescriptions)
    for (auto& d : row) d = ShortString<10>();
  VocabolaTable = {};
  HeadwordNodes.Clear();
  HeadwordIndex = nullptr;
  EncliticTable = {};
  EncliticCount = 0;
  HostFormCodes = {};
  HostFormCodeCount = 0;
  Lookup = {};
}

}  // namespace zvk
