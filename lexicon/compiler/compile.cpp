#include "compile.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "lexicon/collation.h"
#include "lexicon/datafiles.h"
#include "rtl/cp1252.h"
#include "rtl/dospath.h"
#include "rtl/ioerror.h"
#include "lexicon/searches.h"
#include "sources.h"

namespace fs = std::filesystem;

namespace lexc {
namespace {

using zvk::ShortString;

// The letter group of a character: accented vowels share their plain vowel's
// group; the groups rise with the alphabet, and 0 stands for everything
// outside it.
int Group(unsigned char c) {
  static constexpr int kPlainPosition[7] = {0, 7, 15, 23, 34, 44, 50};
  const int cls = zvk::AccentClassOf(c);
  return cls ? kPlainPosition[cls] : zvk::AlphabetPosition(c);
}

// A record to write, with the source row it came from.
template <class Record>
struct Entry {
  Record record;
  const Row* row;
};

// The bytes of a data file: its records one after another.
template <class Record>
std::string Bytes(const std::vector<Record>& records) {
  std::string out;
  out.reserve(records.size() * sizeof(Record));
  for (const Record& r : records) out.append(reinterpret_cast<const char*>(&r), sizeof r);
  return out;
}

// A refusal for a file operation on `path` that failed with `ec`.
[[noreturn]] void FileFailure(const fs::path& path, const std::string& what,
                              const std::error_code& ec) {
  throw Refusal(path.string() + ": " + what + ": " + ec.message());
}

void WriteImage(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw Refusal(path.string() + ": cannot be written");
}

// The drive through which the compiler loads the files it wrote, as the
// program does, whatever the host names of their folder.
constexpr char kStageDrive = 'L';

// Moves the data files of `stage` into `out` as a set: each new file replaces
// the old one of its name in one step, and the old ones are kept in `backup`
// (as links, or copies where the file system has no links) until every new
// one is in place. When a move fails, the files already replaced get their
// old version back and the new ones that had none are taken away, so the
// folder holds its old data set; the failure is reported with the file.
void ReplaceDataSet(const fs::path& stage, const fs::path& backup, const fs::path& out) {
  std::error_code ec;
  fs::create_directory(out, ec);
  if (ec) FileFailure(out, "cannot be created", ec);
  fs::create_directory(backup, ec);
  if (ec) FileFailure(backup, "cannot be created", ec);
  std::array<bool, zvk::kDataFileCount> hadOld{};
  for (std::size_t i = 0; i < zvk::kDataFileCount; ++i) {
    const char* name = zvk::kDataFileNames[i] + 1;
    const fs::file_type type = fs::symlink_status(out / name, ec).type();
    if (type != fs::file_type::regular && type != fs::file_type::symlink) continue;
    fs::create_hard_link(out / name, backup / name, ec);
    if (ec) fs::copy_file(out / name, backup / name, ec);
    if (ec) {
      const std::error_code failure = ec;
      fs::remove_all(backup, ec);
      FileFailure(out / name, "cannot be kept aside for the replacement", failure);
    }
    hadOld[i] = true;
  }
  for (std::size_t i = 0; i < zvk::kDataFileCount; ++i) {
    const char* name = zvk::kDataFileNames[i] + 1;
    fs::rename(stage / name, out / name, ec);
    if (!ec) continue;
    const std::error_code failure = ec;
    bool restored = true;
    for (std::size_t j = 0; j < i; ++j) {
      const char* placed = zvk::kDataFileNames[j] + 1;
      if (hadOld[j])
        fs::rename(backup / placed, out / placed, ec);
      else
        fs::remove(out / placed, ec);
      restored = restored && !ec;
    }
    if (restored) fs::remove_all(backup, ec);
    throw Refusal((out / name).string() + ": cannot be moved into place: " + failure.message() +
                  (restored ? "; the data files of " + out.string() + " are left as they were"
                            : "; not every earlier data file could be put back: they are in " +
                                  backup.string()));
  }
}

template <class Record>
std::vector<Record> RecordsOf(const std::vector<Entry<Record>>& entries) {
  std::vector<Record> out;
  out.reserve(entries.size());
  for (const auto& e : entries) out.push_back(e.record);
  return out;
}

template <class Record, class KeyOf>
void SortByCollation(std::vector<Entry<Record>>& entries, KeyOf keyOf) {
  std::stable_sort(entries.begin(), entries.end(), [&](const auto& x, const auto& y) {
    return CollationSortLess(keyOf(x.record), keyOf(y.record));
  });
}

// Checks that searching every key of a sorted file gives the first record of
// its run. `search` returns the record number found (0 when none) and
// `bufferKey` the key then in the file's buffer.
template <class Record, class KeyOf, class Search, class BufferKey>
void VerifySearches(const std::vector<Entry<Record>>& entries, const char* fileName, KeyOf keyOf,
                    Search search, BufferKey bufferKey) {
  std::size_t first = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::string_view key = keyOf(entries[i].record);
    if (i > 0 && keyOf(entries[i - 1].record) != key) first = i;
    if (first != i) continue;
    const auto found = search(key);
    if (found == static_cast<std::int64_t>(first + 1) && bufferKey() == key) continue;
    // Name a record that the collation places on the wrong side of the key.
    std::string against;
    for (std::size_t j = 0; j < entries.size() && against.empty(); ++j) {
      const std::string_view other = keyOf(entries[j].record);
      if (other == key) continue;
      const bool before = zvk::SortsBefore(other, key);
      if (j < i ? !before : before)
        against = std::string("; the collation ") + (before ? "places" : "does not place") +
                  " \"" + rtl::Cp1252ToUtf8(other) + "\" (" + entries[j].row->file + ":" +
                  std::to_string(entries[j].row->line) + ") before it, which stands " +
                  (j < i ? "before" : "after") + " it in the file";
    }
    entries[i].row->Refuse(std::string("cannot be found by the search of ") + fileName +
                           " (it is record " + std::to_string(first + 1) + ", the search gives " +
                           std::to_string(found) + ")" + against);
  }
}

struct Lexicon {
  std::vector<Row> classes, formdescs, headwords, forms, vocabulary, enclitics, hosts, vocabola;
};

}  // namespace

bool CollationSortLess(std::string_view A, std::string_view B) {
  const auto* a = reinterpret_cast<const unsigned char*>(A.data());
  const auto* b = reinterpret_cast<const unsigned char*>(B.data());
  const std::size_t m = std::min(A.size(), B.size());
  for (std::size_t i = 0; i < m; ++i) {
    const int ga = Group(a[i]), gb = Group(b[i]);
    if (ga != gb) return ga < gb;
  }
  if (A.size() != B.size()) return A.size() < B.size();
  if (m == 0) return false;
  for (std::size_t i = 0; i + 1 < m; ++i)
    if (a[i] != b[i]) return a[i] < b[i];
  const unsigned char x = a[m - 1], y = b[m - 1];
  if (x == y) return false;
  const int cx = zvk::AccentClassOf(x);
  if (cx != 0 && cx == zvk::AccentClassOf(y)) return zvk::AccentIndexOf(x) < zvk::AccentIndexOf(y);
  return x < y;
}

void Compile(const std::string& src, const std::string& outFolder) {
  Lexicon lx;
  lx.classes = ReadTable(src, "classes.tsv", 2);
  lx.formdescs = ReadTable(src, "formdescs.tsv", 3);
  lx.headwords = ReadTable(src, "headwords.tsv", 4);
  lx.forms = ReadTable(src, "forms.tsv", 4);
  lx.vocabulary = ReadTable(src, "vocabulary.tsv", 4);
  lx.enclitics = ReadTable(src, "enclitics.tsv", 1);
  lx.hosts = ReadTable(src, "hosts.tsv", 1);
  lx.vocabola = ReadTable(src, "vocabola.tsv", 2, /*optional=*/true);

  // Inflection classes and their form descriptions.
  std::map<long, zvk::TInflectionClassRecord> classes;
  std::vector<long> classOrder;
  for (const Row& r : lx.classes) {
    const long c = r.Number(0, 1, zvk::kMaxClassIndex, "class");
    if (classes.count(c)) r.Refuse("class " + std::to_string(c) + " is given twice");
    zvk::TInflectionClassRecord rec{};
    rec.FClassIndex = static_cast<std::int8_t>(c);
    rec.FClassLabel = r.Text(1, 10, "label");
    classes[c] = rec;
    classOrder.push_back(c);
  }
  std::set<std::pair<long, long>> described;
  for (const Row& r : lx.formdescs) {
    const long c = r.Number(0, 1, zvk::kMaxDescribedClass, "class");
    const long code = r.Number(1, 1, zvk::kMaxFormCode, "form code");
    const std::string text = r.Text(2, 10, "description");
    auto it = classes.find(c);
    if (it == classes.end()) r.Refuse("class " + std::to_string(c) + " is not in classes.tsv");
    if (!described.insert({c, code}).second) r.Refuse("this class and form code are given twice");
    auto& rec = it->second;
    rec.FFormDescriptions[code - 1] = text;
    rec.FFormCount = static_cast<std::int8_t>(std::max<long>(rec.FFormCount, code));
  }

  // Headwords, in file order.
  std::map<long, const Row*> headwordKeys;
  std::vector<zvk::THeadwordKeyRecord> keyRecords;
  std::vector<zvk::THeadwordRecord> headwordRecords;
  for (const Row& r : lx.headwords) {
    const long key = r.Number(0, 1, 32767, "key");
    zvk::THeadwordRecord h{};
    h.FHeadword = r.Text(1, 23, "headword");
    h.FLevel = r.Level(2);
    const long c = r.Number(3, 1, zvk::kMaxDescribedClass, "class");
    if (!classes.count(c)) r.Refuse("class " + std::to_string(c) + " is not in classes.tsv");
    h.FInflectionClass = static_cast<std::int8_t>(c);
    if (!headwordKeys.emplace(key, &r).second)
      r.Refuse("key " + std::to_string(key) + " is given twice");
    zvk::THeadwordKeyRecord k{};
    k.FHeadwordKey = static_cast<std::int16_t>(key);
    keyRecords.push_back(k);
    headwordRecords.push_back(h);
  }

  // Forms, by length class.
  std::vector<Entry<zvk::TFormRecord<7>>> f07;
  std::vector<Entry<zvk::TFormRecord<10>>> f10;
  std::vector<Entry<zvk::TFormRecord<14>>> f14;
  std::vector<Entry<zvk::TFormRecord<30>>> f30;
  for (const Row& r : lx.forms) {
    const std::string form = r.Text(0, 30, "form");
    const long key = r.Number(1, 1, 32767, "headword key");
    if (!headwordKeys.count(key)) r.Refuse("headword key " + std::to_string(key) + " has no headword");
    const long category = r.Number(2, 0, 255, "category");
    const long code = r.Number(3, 1, zvk::kMaxFormCode, "form code");
    auto add = [&](auto& list) {
      typename std::remove_reference_t<decltype(list)>::value_type e{};
      e.record.FWordForm = form;
      e.record.FCategoryCode = static_cast<std::uint8_t>(category);
      e.record.FFormCode = static_cast<std::int8_t>(code);
      e.record.FHeadwordKey = static_cast<std::int16_t>(key);
      e.row = &r;
      if (static_cast<std::int64_t>(list.size()) == zvk::kMaxFormsRecords)
        r.Refuse("more than 65535 forms of this length class (forms of " +
                 std::to_string(form.size()) + " characters)");
      list.push_back(e);
    };
    switch (zvk::LengthClassOf(static_cast<std::int16_t>(form.size()))) {
      case 1: add(f07); break;
      case 2: add(f10); break;
      case 3: add(f14); break;
      default: add(f30); break;
    }
  }
  auto formKey = [](const auto& rec) { return rec.FWordForm.view(); };
  SortByCollation(f07, formKey);
  SortByCollation(f10, formKey);
  SortByCollation(f14, formKey);
  SortByCollation(f30, formKey);

  // The vocabulary list.
  std::vector<Entry<zvk::TVocabularyEntry>> vocabulary;
  for (const Row& r : lx.vocabulary) {
    zvk::TVocabularyEntry v{};
    v.FLevel = r.Level(0);
    v.FLemma = r.Text(1, 17, "lemma");
    v.FCategory = r.Text(2, 11, "category", true);
    v.FNote = r.Text(3, 22, "note", true);
    if (static_cast<int>(vocabulary.size()) == zvk::kMaxVocabularyEntries)
      r.Refuse("more than 32761 vocabulary entries");
    vocabulary.push_back({v, &r});
  }
  auto lemmaKey = [](const zvk::TVocabularyEntry& v) { return v.FLemma.view(); };
  SortByCollation(vocabulary, lemmaKey);

  std::vector<zvk::TEncliticRecord> enclitics;
  for (const Row& r : lx.enclitics) {
    if (static_cast<int>(enclitics.size()) == zvk::kMaxEncliticSlot)
      r.Refuse("more than 127 enclitic endings");
    zvk::TEncliticRecord e{};
    e.FSuffix = r.Text(0, 10, "ending");
    e.FSlot = static_cast<std::int16_t>(enclitics.size() + 1);
    enclitics.push_back(e);
  }
  std::vector<zvk::THostCodeRecord> hosts;
  for (const Row& r : lx.hosts) {
    if (static_cast<int>(hosts.size()) == zvk::kMaxHostCodes) r.Refuse("more than 128 host codes");
    hosts.push_back({static_cast<std::uint8_t>(r.Number(0, 1, zvk::kMaxFormCode, "form code"))});
  }
  std::vector<zvk::TVocabolaRecord> vocabola;
  for (const Row& r : lx.vocabola) {
    const std::string letter = r.fields[0];
    if (letter.size() != 1 || letter[0] < 'A' || letter[0] > 'Z')
      r.Refuse("letter \"" + rtl::Cp1252ToUtf8(letter) + "\" is none of A to Z");
    zvk::TVocabolaRecord v{};
    v.FText = r.Text(1, 30, "text", true);
    v.FLetter = letter[0];
    vocabola.push_back(v);
  }
  std::vector<zvk::TInflectionClassRecord> classRecords;
  for (long c : classOrder) classRecords.push_back(classes[c]);

  // An empty forms file cannot be searched: the program's first probe of it
  // reads past its end.
  const std::size_t formCounts[5] = {0, f07.size(), f10.size(), f14.size(), f30.size()};
  const char* const lengths[5] = {"", "1 to 7", "8 to 10", "11 to 14", "15 to 30"};
  for (int cls = 1; cls <= 4; ++cls)
    if (formCounts[cls] == 0)
      throw Refusal(std::string("forms.tsv: no form of ") + lengths[cls] + " characters: " +
                    (zvk::kFormsNames[cls] + 1) +
                    " would be empty, and the program cannot search an empty forms file");

  // The data set, one image per name of the list.
  std::array<std::string, zvk::kDataFileCount> images;
  auto image = [&](const char* name) -> std::string& {
    for (std::size_t i = 0; i < zvk::kDataFileCount; ++i)
      if (std::string_view(zvk::kDataFileNames[i]) == name) return images[i];
    throw std::logic_error("not a data file");
  };
  image(zvk::kRdatName) = Bytes(classRecords);
  image(zvk::kVocabolaName) = Bytes(vocabola);
  image(zvk::kFormsNames[1]) = Bytes(RecordsOf(f07));
  image(zvk::kFormsNames[2]) = Bytes(RecordsOf(f10));
  image(zvk::kFormsNames[3]) = Bytes(RecordsOf(f14));
  image(zvk::kFormsNames[4]) = Bytes(RecordsOf(f30));
  image(zvk::kHeadwordIndexName) = Bytes(keyRecords);
  image(zvk::kHeadwordName) = Bytes(headwordRecords);
  image(zvk::kVocabularyName) = Bytes(RecordsOf(vocabulary));
  image(zvk::kEncliticName) = Bytes(enclitics);
  image(zvk::kHostCodeName) = Bytes(hosts);

  // Write into a fresh folder beside the output, verify there, then replace
  // the output's data set as a whole, so that a refused lexicon or a failed
  // move leaves the data files there as they were.
  fs::path out = fs::absolute(outFolder).lexically_normal();
  if (out.filename().empty()) out = out.parent_path();
  const fs::path parent = out.parent_path();
  std::error_code ec;
  fs::create_directories(parent, ec);
  if (ec) FileFailure(parent, "cannot be created", ec);
  const std::string tag = ".lexc-" + std::to_string(::getpid());
  const fs::path stage = parent / (tag + ".new");
  const fs::path backup = parent / (tag + ".old");
  struct Cleanup {
    std::vector<fs::path> paths;
    ~Cleanup() {
      zvk::ResetDataFiles();
      std::error_code ec;
      for (const fs::path& p : paths) fs::remove_all(p, ec);
    }
  } cleanup{{stage}};
  fs::remove_all(stage, ec);
  fs::create_directory(stage, ec);
  if (ec) FileFailure(stage, "cannot be created", ec);
  for (std::size_t i = 0; i < zvk::kDataFileCount; ++i)
    WriteImage(stage / (zvk::kDataFileNames[i] + 1), images[i]);

  // Load the written files as the program does, and search every key.
  rtl::SetDriveRoot(kStageDrive, stage.string());
  try {
    zvk::LoadDataFiles(std::string(1, kStageDrive) + ":\\");
  } catch (const rtl::EInOutError& e) {
    throw Refusal(stage.string() + ": the written files do not load: " + e.what());
  }
  auto verifyForms = [&](const auto& entries, int cls) {
    zvk::WithFormsFile(cls, [&](auto& file) {
      VerifySearches(
          entries, zvk::kFormsNames[cls] + 1, formKey,
          [](std::string_view k) { return std::int64_t{zvk::FindFormRecord(k)}; },
          [&]() { return file.Buffer.FWordForm.view(); });
    });
  };
  verifyForms(f07, 1);
  verifyForms(f10, 2);
  verifyForms(f14, 3);
  verifyForms(f30, 4);
  VerifySearches(
      vocabulary, zvk::kVocabularyName + 1, lemmaKey,
      [](std::string_view k) { return std::int64_t{zvk::FindVocabularyEntry(k).FFound}; },
      []() { return zvk::VocabularyFile.Buffer.FLemma.view(); });
  zvk::ResetDataFiles();

  fs::remove_all(backup, ec);
  ReplaceDataSet(stage, backup, out);
  fs::remove_all(backup, ec);  // the old files, once every new one is in place
}

}  // namespace lexc
