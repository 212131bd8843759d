/*
 * Checks how the data files of the lexicon are loaded, and what is left in memory when a file is
 * missing, cut short or unreadable. A test fills a map of file names and bytes in a DataFolder,
 * writes it to disk, loads it through a DOS path and then inspects the global tables and open
 * files of zvk. Loading stops at the first failure with an EInOutError, so its order shows in the
 * results: class records, forms files, headword index, headword file, vocabulary, enclitics, host
 * codes. What was loaded before the failure stays usable.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>

#include "fixture.h"
#include "lexicon/lookup.h"
#include "lexicon/searches.h"
#include "rtl/ioerror.h"

namespace {

using fixture::Bytes;
using fixture::Class;
using fixture::DataFolder;
using fixture::Enclitic;
using fixture::Key;

using Files = std::map<std::string, std::string>;

// One run of the loader: setUp edits the files before they are written, and check looks at the
// globals after the loading, whether or not it failed.
struct LoadCase {
  const char* name;
  std::function<void(Files&)> setUp;
  const char* failure;  // the exception's text, or null
  std::function<void()> check;
};

// Counts the nodes by following the links up to the null that ends the list; an empty index gives
// 0.
int NodeCount() {
  int n = 0;
  for (const zvk::THeadwordIndexNode* p = zvk::HeadwordIndex; p; p = p->FNext) ++n;
  return n;
}

// The files start out present and empty, so a setUp names just what differs. Erasing an entry
// makes that file missing, which is another case than an empty one.
const LoadCase kCases[] = {
    {"all files empty", [](Files&) {}, nullptr,
     [] {
       // A loading that gets past an empty enclitic file leaves 1 here, while one that ends
       // earlier leaves 0. The failure cases below rely on that difference.
       EXPECT_EQ(zvk::EncliticCount, 1);
       for (const auto& e : zvk::EncliticTable) EXPECT_TRUE(e.FSuffix.empty());
       EXPECT_EQ(zvk::HostFormCodeCount, 0);
       EXPECT_EQ(zvk::HeadwordIndex, nullptr);
       for (int c = 1; c <= 4; ++c) EXPECT_EQ(zvk::FormsFileSizes[c], 0);
       EXPECT_EQ(zvk::VocabularyCount, 0);
       EXPECT_TRUE(zvk::HeadwordFile.File.isOpen());
       EXPECT_TRUE(zvk::VocabularyFile.File.isOpen());
     }},
    {"one index record: one node, no next",
     [](Files& f) { f[zvk::kHeadwordIndexName] = Bytes(std::vector{Key(42)}); }, nullptr,
     [] {
       // Asserted, not just expected, since the next lines go through the pointer.
       ASSERT_NE(zvk::HeadwordIndex, nullptr);
       EXPECT_EQ(zvk::HeadwordIndex->FHeadwordKey, 42);
       EXPECT_EQ(zvk::HeadwordIndex->FRecordNo, 0);
       EXPECT_EQ(zvk::HeadwordIndex->FNext, nullptr);
     }},
    {"a repeated key: two nodes, the earlier found",
     [](Files& f) {
       // Key 7 stands at positions 1 and 2, so the search has to answer 1, and key 9 after the
       // pair is still record 3.
       f[zvk::kHeadwordIndexName] = Bytes(std::vector{Key(5), Key(7), Key(7), Key(9)});
     },
     nullptr,
     [] {
       EXPECT_EQ(NodeCount(), 4);
       ASSERT_NE(zvk::FindHeadwordNode(7), nullptr);
       EXPECT_EQ(zvk::FindHeadwordNode(7)->FRecordNo, 1);
       EXPECT_EQ(zvk::FindHeadwordNode(9)->FRecordNo, 3);
       EXPECT_EQ(zvk::FindHeadwordNode(8), nullptr);
     }},
    {"class label cut to 10, descriptions by count",
     [](Files& f) {
       // Without a count given, Class is expected to yield all the descriptions listed. The last
       // two records do hold texts, but their count says that none is to be taken.
       f[zvk::kRdatName] = Bytes(std::vector{
           Class(3, "sostantivo m.", {"sing.", "plur."}),
           Class(4, "agg.", {"x", "y"}, 0),        // count 0
           Class(5, "avv.", {"x", "y"}, -3),       // count byte 253
       });
     },
     nullptr,
     [] {
       // "sostantivo m." has 13 characters, of which the label keeps the first 10.
       EXPECT_EQ(zvk::InflectionClasses[3].FClassLabel, "sostantivo");
       EXPECT_EQ(zvk::FormDescriptions[3][1], "sing.");
       EXPECT_EQ(zvk::FormDescriptions[3][2], "plur.");
       EXPECT_EQ(zvk::FormDescriptions[3][3], "");
       EXPECT_EQ(zvk::InflectionClasses[4].FClassLabel, "agg.");
       EXPECT_EQ(zvk::FormDescriptions[4][1], "");
       EXPECT_EQ(zvk::FormDescriptions[5][1], "");
     }},
    {"a later class record replaces only what it writes",
     [](Files& f) {
       // The second record for class 2 carries one description. It replaces the label and column
       // 1, and columns 2 and 3 keep the texts of the first record.
       f[zvk::kRdatName] = Bytes(std::vector{Class(2, "prima", {"a1", "a2", "a3"}),
                                             Class(2, "seconda", {"b1"})});
     },
     nullptr,
     [] {
       EXPECT_EQ(zvk::InflectionClasses[2].FClassLabel, "seconda");
       EXPECT_EQ(zvk::FormDescriptions[2][1], "b1");
       EXPECT_EQ(zvk::FormDescriptions[2][2], "a2");
       EXPECT_EQ(zvk::FormDescriptions[2][3], "a3");
     }},
    {"class records outside the tables are passed over",
     [](Files& f) {
       // There are labels for classes 1 to 30 but descriptions for 1 to 25 only. Classes 0, 31 and
       // -1 fit neither table, while 26, 27 and 30 keep their label and lose their descriptions.
       f[zvk::kRdatName] = Bytes(std::vector{
           Class(0, "zero", {"z"}), Class(31, "oltre", {"o"}), Class(-1, "neg", {"n"}),
           Class(27, "alta", {"d1"}),                                 // label only
           Class(6, "molte", std::vector<const char*>(60, "d"), 60),  // 56 columns
           // The last row of each table, and the first class beyond the
           // descriptions' rows.
           Class(25, "ultima", {"u1", "u2"}), Class(26, "oltre", {"o26"}), Class(30, "trenta", {"o30"}),
       });
     },
     nullptr,
     [] {
       EXPECT_EQ(zvk::InflectionClasses[0].FClassLabel, "");
       EXPECT_EQ(zvk::InflectionClasses[27].FClassLabel, "alta");
       // Of the 60 descriptions the row takes 56; column 56 is the last.
       EXPECT_EQ(zvk::FormDescriptions[6][56], "d");
       for (const auto& row : zvk::FormDescriptions)
         EXPECT_NE(row[0], "z");  // nothing spilled into the unused column
       EXPECT_EQ(zvk::InflectionClasses[25].FClassLabel, "ultima");
       EXPECT_EQ(zvk::FormDescriptions[25][1], "u1");
       EXPECT_EQ(zvk::FormDescriptions[25][2], "u2");
       EXPECT_EQ(zvk::InflectionClasses[26].FClassLabel, "oltre");
       EXPECT_EQ(zvk::InflectionClasses[30].FClassLabel, "trenta");
       // The whole table is searched, because a row number that is too high could also have
       // written into some other row.
       for (const auto& row : zvk::FormDescriptions)
         for (const auto& d : row) EXPECT_TRUE(d != "o26" && d != "o30") << d.str();
     }},
    {"enclitics: the later of one slot stays; slots outside are passed over",
     [](Files& f) {
       // Slots run from 1 to 127, so 128 and 0 lie just outside on either side. The records need
       // not come in slot order: slot 2 follows slot 3 here.
       f[zvk::kEncliticName] = Bytes(std::vector{Enclitic("mi", 3), Enclitic("ti", 3),
                                                 Enclitic("lo", 128), Enclitic("la", 0),
                                                 Enclitic("ne", 2)});
     },
     nullptr,
     [] {
       EXPECT_EQ(zvk::EncliticTable[3].FSuffix, "ti");
       EXPECT_EQ(std::int16_t{zvk::EncliticTable[3].FSlot}, 3);  // copied: the field is packed
       EXPECT_EQ(zvk::EncliticTable[2].FSuffix, "ne");
       EXPECT_EQ(zvk::EncliticCount, 3);
       EXPECT_EQ(zvk::EncliticTable[0].FSuffix, "");
     }},
    {"host codes in file order; beyond 128 passed over",
     [](Files& f) {
       // 3 + 130 codes make 133, five more than the table takes.
       std::string codes = "\x01\x02\x03";
       codes += std::string(130, '\x09');
       f[zvk::kHostCodeName] = codes;
     },
     nullptr,
     [] {
       EXPECT_EQ(zvk::HostFormCodeCount, 128);
       EXPECT_EQ(zvk::HostFormCodes[1], 1);
       EXPECT_EQ(zvk::HostFormCodes[3], 3);
       // The last slot is filled, with the byte at position 128 of the file.
       EXPECT_EQ(zvk::HostFormCodes[128], 9);
     }},
    {"vocabola records by letter; other letters passed over",
     [](Files& f) {
       // The letter gives the row counted from 'A', so 'B' goes to row 1. The small 'b' is outside
       // the capitals and has no row.
       zvk::TVocabolaRecord b{}, bad{};
       b.FText = "bi";
       b.FLetter = 'B';
       bad.FText = "minuscola";
       bad.FLetter = 'b';
       f[zvk::kVocabolaName] = Bytes(std::vector{b, bad});
     },
     nullptr, [] { EXPECT_EQ(zvk::VocabolaTable[1].FText, "bi"); }},
    {"a kept-open file with a partial record: counted without it",
     [](Files& f) {
       // Records of 17 bytes: 56 bytes are three whole ones and 5 bytes over.
       f[zvk::kFormsNames[2]] = std::string(17 * 3 + 5, '\0');
       // Records of 55 bytes: 164 bytes are one short of a third record, so 2 count.
       f[zvk::kVocabularyName] = std::string(55 * 2 + 54, '\0');
     },
     nullptr,
     [] {
       EXPECT_EQ(zvk::FormsFileSizes[2], 3);
       EXPECT_EQ(zvk::VocabularyCount, 2);
     }},
    {"a forms file of more than 65,535 records: the first 65,535 count",
     [](Files& f) { f[zvk::kFormsNames[1]] = std::string(14 * 65537, '\0'); }, nullptr,
     [] { EXPECT_EQ(zvk::FormsFileSizes[1], 65535); }},
    {"no RDAT.QDX: nothing else is opened",
     [](Files& f) { f.erase(zvk::kRdatName); }, "File not found",
     [] {
       EXPECT_FALSE(zvk::FormsFile07.File.isOpen());
       EXPECT_FALSE(zvk::HeadwordFile.File.isOpen());
       EXPECT_EQ(zvk::EncliticCount, 0);
     }},
    {"no Forme14.qdx: the files before stay open, the later stay unopened",
     [](Files& f) {
       // The forms files are opened in the order of their index, so erasing the third leaves the
       // first two open.
       f.erase(zvk::kFormsNames[3]);
       f[zvk::kRdatName] = Bytes(std::vector{Class(1, "verbo", {"inf."})});
       f[zvk::kFormsNames[1]] = Bytes(std::vector{fixture::Form7("casa", 1)});
     },
     "File not found",
     [] {
       EXPECT_EQ(zvk::InflectionClasses[1].FClassLabel, "verbo");
       EXPECT_TRUE(zvk::FormsFile07.File.isOpen());
       EXPECT_EQ(zvk::FormsFileSizes[1], 1);
       EXPECT_TRUE(zvk::FormsFile10.File.isOpen());
       EXPECT_FALSE(zvk::FormsFile14.File.isOpen());
       EXPECT_FALSE(zvk::HeadwordFile.File.isOpen());
       EXPECT_EQ(zvk::EncliticCount, 0);
       // A later read of a file never opened fails as "I/O error 103".
       try {
         // "particolare" has 11 characters and belongs to Forme14.qdx, the file that was not
         // opened. "casa" below goes to Forme07.qdx and is still found after this failure.
         zvk::FindFormRecord("particolare");
         ADD_FAILURE() << "no failure";
       } catch (const rtl::EInOutError& e) {
         EXPECT_STREQ(e.what(), "I/O error 103");
       }
       EXPECT_EQ(zvk::FindFormRecord("casa"), 1);
     }},
    {"truncated ZE.qdx: the records before are placed, the loading ends",
     [](Files& f) {
       // The 10 bytes after the second record are too few for a third. The two whole records are
       // in the table by the time the third read fails.
       f[zvk::kEncliticName] =
           Bytes(std::vector{Enclitic("mi", 1), Enclitic("lo", 2)}) + std::string(10, '\0');
       f[zvk::kHostCodeName] = "\x01";
     },
     "Read beyond end of file",
     [] {
       EXPECT_EQ(zvk::EncliticTable[1].FSuffix, "mi");
       EXPECT_EQ(zvk::EncliticTable[2].FSuffix, "lo");
       EXPECT_EQ(zvk::EncliticCount, 0);  // set only at the end of the file
       // The host code file does hold a code, but it comes after the enclitics and is not reached.
       EXPECT_EQ(zvk::HostFormCodeCount, 0);
       EXPECT_TRUE(zvk::VocabularyFile.File.isOpen());
     }},
    {"truncated R1indice.qdx: nodes of the whole records only",
     [](Files& f) { f[zvk::kHeadwordIndexName] = Bytes(std::vector{Key(1), Key(2)}) + "\x03"; },
     "Read beyond end of file",
     [] {
       // The nodes already linked stay in the list when the read of the third record fails.
       EXPECT_EQ(NodeCount(), 2);
       EXPECT_FALSE(zvk::HeadwordFile.File.isOpen());
     }},
};

TEST(DataFiles, LoadingCases) {
  for (const LoadCase& c : kCases) {
    SCOPED_TRACE(c.name);
    DataFolder data;
    c.setUp(data.files);
    data.Write();
    std::string failure;
    try {
      zvk::LoadDataFiles(data.dos());
    } catch (const rtl::EInOutError& e) {
      failure = e.what();
    }
    // A null failure stands for an empty text, meaning that nothing was thrown. A failure that was
    // not expected therefore shows up here with its message.
    EXPECT_EQ(failure, c.failure ? c.failure : "");
    c.check();
  }
}

TEST(DataFiles, ReadOnlyFilesLoad) {
  DataFolder data;
  data.files[zvk::kHostCodeName] = "\x05";
  data.Write();
  for (const auto& [name, bytes] : data.files)
    ::chmod((data.host() / name.substr(1)).c_str(), 0444);
  ::chmod(data.host().c_str(), 0555);
  EXPECT_NO_THROW(zvk::LoadDataFiles(data.dos()));
  EXPECT_EQ(zvk::HostFormCodes[1], 5);
  // Permissions do not hold the superuser back: the open descriptors show
  // that every file kept open was opened for reading only.
  for (const rtl::TypedFile* f :
       {&zvk::FormsFile07.File, &zvk::FormsFile10.File, &zvk::FormsFile14.File,
        &zvk::FormsFile30.File, &zvk::HeadwordFile.File, &zvk::VocabularyFile.File}) {
    // The access mode is a field of two bits and O_RDONLY is 0, so it must be masked out with
    // O_ACCMODE and compared; testing a single bit would not do.
    const int flags = ::fcntl(f->handle(), F_GETFL);
    ASSERT_NE(flags, -1) << f->name();
    EXPECT_EQ(flags & O_ACCMODE, O_RDONLY) << f->name();
  }
}

TEST(DataFiles, RootFolderJoinsWithOneSeparator) {
  DataFolder data;
  data.files[zvk::kHostCodeName] = "\x07";
  // The name of a data file starts with a backslash too, so simple joining would give "T:\\" with
  // two separators before the name.
  data.Write();
  // The folder is the root of drive T:, given with its trailing backslash.
  EXPECT_NO_THROW(zvk::LoadDataFiles("T:\\"));
  // The count of 1 comes from the one byte written above, so the files were found under the root.
  EXPECT_EQ(zvk::HostFormCodeCount, 1);
}

}  // namespace

namespace {

TEST(DataFiles, UnreadableFileFailsWithAccessDenied) {
  // A folder where "\Zvk.qdx" should be cannot be read as a file.
  fixture::DataFolder data;
  // The entry is taken out so that Write does not create a regular file where the folder has to
  // go.
  data.files.erase(zvk::kVocabularyName);
  data.Write();
  std::filesystem::create_directory(data.host() / "Zvk.qdx");
  try {
    zvk::LoadDataFiles(data.dos());
    ADD_FAILURE() << "no failure";
  } catch (const rtl::EInOutError& e) {
    EXPECT_STREQ(e.what(), "File access denied");
  }
  // The headword file is opened before the vocabulary, so it is open although the loading failed.
  EXPECT_TRUE(zvk::HeadwordFile.File.isOpen());
  EXPECT_FALSE(zvk::VocabularyFile.File.isOpen());
  EXPECT_EQ(zvk::VocabularyCount, 0);
}

}  // namespace

namespace {

TEST(DataFiles, HeadwordNodesFoundFirstInListOrder) {
  // Positions count from 0, which is why a missing node is written as -1 and not as 0.
  struct Case {
    std::vector<std::int16_t> keys;  // of "\R1indice.qdx", in file order
    std::int16_t key;
    int recordNo;  // -1: no node
  };
  // The keys 4, 8 and 10 are absent below, between and above those of the list. The lists with 9
  // in front are not sorted: a search that stops at the first larger key would miss their 5.
  const Case cases[] = {
      {{5, 7, 9}, 7, 1},  {{5, 7, 9}, 9, 2},      {{5, 7, 9}, 8, -1},
      {{5, 7, 9}, 4, -1}, {{5, 7, 9}, 10, -1},    {{1, 2, 3, 4, 5}, 1, 0},
      {{9, 5, 7, 5}, 5, 1}, {{9, 5, 7, 5}, 9, 0}, {{3, 3}, 3, 0},
      {{-2, 7}, -2, 0},   {{}, 1, -1},
  };
  for (const Case& c : cases) {
    fixture::DataFolder data;
    std::vector<zvk::THeadwordKeyRecord> records;
    for (auto k : c.keys) records.push_back(fixture::Key(k));
    data.files[zvk::kHeadwordIndexName] = fixture::Bytes(records);
    data.Load();
    const zvk::THeadwordIndexNode* node = zvk::FindHeadwordNode(c.key);
    EXPECT_EQ(node ? node->FRecordNo : -1, c.recordNo) << "key " << c.key << " of " << c.keys.size();
  }
}

}  // namespace

namespace {

TEST(DataFiles, UnorderedHeadwordIndexGivesTheFirstMatchInEveryBlock) {
  // More than 128 keys that do not rise along the list: the scan compares
  // them in blocks of 128, and the first match may stand anywhere in a block,
  // in the rest after the last whole block, or again in a later block.
  std::vector<std::int16_t> keys;
  // Even keys from 100 to 698, different from one another until the changes below. The 300 records
  // make two whole blocks of 128 and a rest of 44.
  for (int i = 0; i < 300; ++i) keys.push_back(static_cast<std::int16_t>(100 + 2 * i));
  keys[0] = 32000;        // not rising
  keys[140] = keys[3];    // repeated: the earlier in block 1 ...
  keys[260] = keys[130];  // ... and in the rest, after block 1
  std::vector<zvk::THeadwordKeyRecord> records;
  for (auto k : keys) records.push_back(fixture::Key(k));
  fixture::DataFolder data;
  data.files[zvk::kHeadwordIndexName] = fixture::Bytes(records);
  data.Load();
  // The positions include both ends of each block and of the rest. 3 and 130 are the earlier
  // places of the repeated keys; their later places, 140 and 260, are left out because the search
  // must not answer with them.
  for (int first : {0, 1, 3, 127, 128, 129, 130, 200, 255, 256, 257, 299}) {
    const zvk::THeadwordIndexNode* node = zvk::FindHeadwordNode(keys[first]);
    ASSERT_NE(node, nullptr) << "key of record " << first;
    EXPECT_EQ(node->FRecordNo, first) << "key " << keys[first];
  }
  // 101 is odd and so in no record: the scan has to go through both blocks and the rest and find
  // nothing.
  EXPECT_EQ(zvk::FindHeadwordNode(101), nullptr);
}

TEST(DataFiles, FormsFileShrunkWhileOpenKeepsItsRecords) {
  fixture::DataFolder data;
  data.files[zvk::kFormsNames[1]] =
      Bytes(std::vector{fixture::Form7("casa", 1), fixture::Form7("cosa", 2), fixture::Form7("vela", 3)});
  data.Load();
  // Emptied on disk, as a copy over it begins by doing.
  ASSERT_EQ(::truncate((data.host() / (zvk::kFormsNames[1] + 1)).c_str(), 0), 0);
  // The file on disk now has no bytes, so a correct record can only come from what was taken in
  // while loading.
  EXPECT_EQ(zvk::FindFormRecord("vela"), 3);
  const std::int16_t key = zvk::FormsFile07.Buffer.FHeadwordKey;  // a packed field: copied out
  EXPECT_EQ(key, 3);
  EXPECT_EQ(zvk::FindFormRecord("casa"), 1);
}

TEST(DataFiles, NamedPipeInPlaceOfADataFileFailsAtOnce) {
  fixture::DataFolder data;
  data.files.erase(zvk::kVocabularyName);
  data.Write();
  const auto pipe = data.host() / (zvk::kVocabularyName + 1);
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0666), 0);
  // Opening a pipe for reading normally waits until someone opens it for writing. The loading runs
  // in a thread of its own, so that such a wait fails the test instead of stopping the whole run.
  auto load = std::async(std::launch::async, [&]() -> std::string {
    try {
      zvk::LoadDataFiles(data.dos());
    } catch (const rtl::EInOutError& e) {
      // The text is returned as a string, which copies it before the exception object goes away.
      return e.what();
    }
    return "no failure";
  });
  if (load.wait_for(std::chrono::seconds(3)) == std::future_status::timeout) {
    ADD_FAILURE() << "the loading waits on the pipe";
    // Opening the pipe for writing as well ends the wait of the reader. Without it the wait below,
    // and the destructor of the future, would hang.
    const int writer = ::open(pipe.c_str(), O_RDWR | O_NONBLOCK);  // lets it go on
    load.wait();
    ::close(writer);
    return;
  }
  EXPECT_EQ(load.get(), "File access denied");
  EXPECT_TRUE(zvk::HeadwordFile.File.isOpen());
  EXPECT_FALSE(zvk::VocabularyFile.File.isOpen());
}

}  // namespace
