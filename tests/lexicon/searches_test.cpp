/*
 * Checks the searches that find a word in sorted record files. A test builds records in sorted
 * order, stores their bytes under a data file name, loads the folder and then searches, so loading
 * has to come before the first search. The searches work on file objects shared by the whole
 * program, which is why a test can look at the buffer and file position a search leaves behind.
 * Results are record numbers counted from 1, with 0 for a key that is absent.
 */
#include <gtest/gtest.h>

#include "fixture.h"
#include "lexicon/searches.h"
#include "rtl/ioerror.h"

namespace {

using fixture::Bytes;
using fixture::DataFolder;
using fixture::Form7;

TEST(Searches, LengthClassesAndRounding) {
  // Both ends of the classes: lengths 1-7 give 1, 8-10 give 2, 11-14 give 3, 15-30 give 4. Lengths
  // outside 1-30, negative ones included, give 0.
  const std::pair<int, int> classes[] = {{0, 0},  {1, 1},  {7, 1},  {8, 2},  {10, 2}, {11, 3},
                                         {14, 3}, {15, 4}, {30, 4}, {31, 0}, {-1, 0}, {255, 0}};
  for (auto [length, cls] : classes)
    EXPECT_EQ(zvk::LengthClassOf(static_cast<std::int16_t>(length)), cls) << length;

  // The mid-point of (lo, hi) as the search forms it.
  struct Mid { int lo, hi, mid; };
  // A half rounds up, so two neighbours give the upper one: 4 + 5 = 9, halved 4.5, gives 5.
  const Mid mids[] = {{0, 1, 1}, {4, 5, 5}, {0, 3, 2}, {0, 4, 2}, {1, 4, 3},
                      {0, 65535, 32768}, {65534, 65535, 65535}};
  for (const Mid& m : mids)
    EXPECT_EQ(zvk::CeilReal(static_cast<double>(m.lo + m.hi) / 2), m.mid) << m.lo << "," << m.hi;
  // The searches take the mid-point as (lo + hi + 1) div 2, which equals
  // CeilReal((lo + hi) / 2) for every sum they can form.
  for (std::int64_t sum : {131069LL, 131070LL, 4294967293LL})
    EXPECT_EQ(zvk::CeilReal(static_cast<double>(sum) / 2), (sum + 1) / 2) << sum;
  // Runs past 65534 + 65535 = 131069, the largest sum in the table above. ASSERT stops at the
  // first mismatch instead of reporting thousands.
  for (std::int32_t sum = 0; sum <= 140000; ++sum)
    ASSERT_EQ(zvk::CeilReal(static_cast<double>(sum) / 2), (sum + 1) / 2) << sum;
  EXPECT_EQ(zvk::CeilReal(2.0), 2);
  EXPECT_EQ(zvk::CeilReal(-1.5), -1);  // towards zero, then up only for a positive fraction
}

struct SearchCase {
  const char* name;
  // Sorted as the search compares, not by byte: "papà" stands before "papale" although à ($E0) is
  // a higher byte than l.
  std::vector<const char*> forms;  // sorted
  const char* key;
  std::int32_t result;  // FindFormRecord
  // Equals the result when the key is found. For an absent key it stays within the file: "c"
  // between b (2) and d (3) gives 3, a key after the last record gives the last, one before the
  // first gives 1.
  std::int32_t nearest;  // FindVocabularyEntry's FNearest over the same keys
};

TEST(Searches, RunsAtTheStartMiddleAndEndAndAbsentKeys) {
  const SearchCase cases[] = {
      {"run 1-3, probe inside it", {"b", "b", "b", "c", "d"}, "b", 1, 1},
      {"run 2-4, record 1 different", {"a", "b", "b", "b", "c", "d", "e"}, "b", 2, 2},
      {"run 2-4 of 5", {"a", "b", "b", "b", "c"}, "b", 2, 2},
      {"only the last record", {"a", "b", "c", "d", "e"}, "e", 5, 5},
      {"run at the end", {"a", "b", "c", "e", "e"}, "e", 4, 4},
      {"after every record", {"a", "b", "c"}, "z", 0, 3},
      {"before every record", {"b", "c", "d"}, "a", 0, 1},
      {"between records", {"a", "b", "d", "e", "f"}, "c", 0, 3},
      {"between, near the end", {"a", "b", "d", "e", "g"}, "f", 0, 5},
      {"one record, equal", {"m"}, "m", 1, 1},
      {"one record, before", {"m"}, "a", 0, 1},
      {"one record, after", {"m"}, "z", 0, 1},
      {"accent only at the end", {"papa", "papà", "papale"}, "papà", 2, 2},
  };
  for (const SearchCase& c : cases) {
    SCOPED_TRACE(c.name);
    DataFolder data;
    std::vector<zvk::TFormRecord<7>> forms;
    std::vector<zvk::TVocabularyEntry> vocabulary;
    // Keys count up with the records, so the headword key in the buffer tells which record was
    // read.
    std::int16_t key = 1;
    for (const char* f : c.forms) {
      forms.push_back(Form7(f, key++));
      vocabulary.push_back(fixture::Vocabulary(f));
    }
    data.files[zvk::kFormsNames[1]] = Bytes(forms);
    data.files[zvk::kVocabularyName] = Bytes(vocabulary);
    data.Load();
    // Code page 1252 has one byte per letter, so "papà" is 4 long; its UTF-8 form would be 5.
    const std::string k = fixture::Cp1252(c.key);

    ASSERT_EQ(zvk::FindFormRecord(k), c.result);
    if (c.result > 0) {
      // The first equal record is in the buffer; the next read gives the one after it.
      // (Fields of the packed records are copied out: a reference to one may
      // be misaligned.)
      EXPECT_EQ(std::int16_t{zvk::FormsFile07.Buffer.FHeadwordKey}, c.result);
      // File positions count from 0: reading record 2, at position 1, leaves the position at 2.
      EXPECT_EQ(zvk::FormsFile07.File.FilePos(), c.result);
    }
    const zvk::TSearchResult v = zvk::FindVocabularyEntry(k);
    EXPECT_EQ(v.FFound, c.result);
    EXPECT_EQ(v.FNearest, c.nearest);
    if (c.result > 0) {
      EXPECT_EQ(zvk::VocabularyFile.Buffer.FLemma.view(), k);
    }
  }
}

TEST(Searches, KeysPickTheirLengthClassAndOutOfRangeKeysReadNothing) {
  DataFolder data;
  const int lengths[] = {7, 8, 10, 11, 14, 15, 30};
  std::vector<std::string> keys;
  std::vector<zvk::TFormRecord<10>> f10;
  std::vector<zvk::TFormRecord<14>> f14;
  std::vector<zvk::TFormRecord<30>> f30;
  std::vector<zvk::TFormRecord<7>> f07;
  for (int len : lengths) keys.push_back(std::string(static_cast<std::size_t>(len), 'a'));
  // Takes the record type from the list, so one lambda serves all four record widths; r{} clears
  // the fields not set here.
  auto add = [](auto& list, const std::string& form, std::int16_t key) {
    typename std::remove_reference_t<decltype(list)>::value_type r{};
    r.FWordForm = form;
    r.FHeadwordKey = key;
    list.push_back(r);
  };
  // The headword key repeats the form's length, which identifies the record read back below.
  // Within a file the shorter form comes first, as the sort order requires.
  add(f07, keys[0], 7);
  add(f10, keys[1], 8);
  add(f10, keys[2], 10);
  add(f14, keys[3], 11);
  add(f14, keys[4], 14);
  add(f30, keys[5], 15);
  add(f30, keys[6], 30);
  data.files[zvk::kFormsNames[1]] = Bytes(f07);
  data.files[zvk::kFormsNames[2]] = Bytes(f10);
  data.files[zvk::kFormsNames[3]] = Bytes(f14);
  data.files[zvk::kFormsNames[4]] = Bytes(f30);
  data.Load();
  // Record numbers within the key's own class file: lengths 8 and 10 share a file and are records
  // 1 and 2.
  const int expected[] = {1, 1, 2, 1, 2, 1, 2};
  for (std::size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(zvk::FindFormRecord(keys[i]), expected[i]) << keys[i].size();
    const int cls = zvk::LengthClassOf(static_cast<std::int16_t>(keys[i].size()));
    zvk::WithFormsFile(cls, [&](auto& f) {
      EXPECT_EQ(std::int16_t{f.Buffer.FHeadwordKey}, lengths[i]) << "file of class " << cls;
    });
  }
  // The empty key and one of 31 characters give 0 without reading: even the
  // closed files below would fail a read.
  zvk::ResetDataFiles();
  EXPECT_EQ(zvk::FindFormRecord(""), 0);
  EXPECT_EQ(zvk::FindFormRecord(std::string(31, 'a')), 0);
  // A length of 1 does belong to a class, so this search reaches the closed file and throws. That
  // shows the two zeros above came without a read.
  EXPECT_THROW(zvk::FindFormRecord("a"), rtl::EInOutError);
}

TEST(Searches, EmptyFileFailsAsReadBeyondEnd) {
  DataFolder data;
  data.Load();
  // The unary plus turns both lambdas into plain function pointers, giving the list a single
  // element type.
  for (auto search : {+[] { zvk::FindFormRecord("casa"); }, +[] { zvk::FindVocabularyEntry("casa"); }}) {
    try {
      search();
      ADD_FAILURE() << "no failure";
    } catch (const rtl::EInOutError& e) {
      EXPECT_EQ(e.errorCode, rtl::kReadBeyondEnd);
      EXPECT_STREQ(e.what(), "Read beyond end of file");
    }
  }
}

TEST(Searches, FormsFileOf65535Records) {
  DataFolder data;
  // Four-letter forms "aaaa" ... in order; plain letters of one length sort
  // alphabetically.
  std::vector<zvk::TFormRecord<7>> forms;
  forms.reserve(65535);
  for (int i = 0; i < 65535; ++i) {
    // Writes i in base 26 with a as zero: 28 = 1 * 26 + 2 gives "aabc".
    char w[5] = {static_cast<char>('a' + i / (26 * 26 * 26)),
                 static_cast<char>('a' + i / (26 * 26) % 26),
                 static_cast<char>('a' + i / 26 % 26), static_cast<char>('a' + i % 26), 0};
    // The remainder keeps the key within a signed 16-bit field. Keys therefore repeat, and the
    // checks below go by record number.
    forms.push_back(Form7(w, static_cast<std::int16_t>(i % 30000)));
  }
  data.files[zvk::kFormsNames[1]] = Bytes(forms);
  data.Load();
  EXPECT_EQ(zvk::FormsFileSizes[1], 65535);
  // Both ends of the file, and the numbers around 32767, the largest signed 16-bit value.
  for (int n : {1, 2, 32767, 32768, 32769, 65534, 65535}) {
    const std::string key = forms[static_cast<std::size_t>(n - 1)].FWordForm.str();
    EXPECT_EQ(zvk::FindFormRecord(key), n) << key;
  }
  // Absent keys beyond either end: the last form is "dsyo", and "a" sorts before "aaaa".
  EXPECT_EQ(zvk::FindFormRecord("zzzz"), 0);
  EXPECT_EQ(zvk::FindFormRecord("a"), 0);
}

}  // namespace
