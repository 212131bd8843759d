/*
 * Compiles folders of tab-separated tables into the binary data files and checks the result from
 * both ends. For good tables the output folder is mapped to drive R:, loaded, and searched with
 * the functions of the lookup, whose answers are compared with the rows of the source. For bad
 * tables the exit code, the message and the absence of leftovers are checked. The loaded tables
 * and open files are globals of zvk, so the tests reset them around their own loading.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "fixture.h"
#include "lexicon/collation.h"
#include "lexicon/datafiles.h"
#include "lexicon/lookup.h"
#include "lexicon/searches.h"
#include "rtl/dospath.h"

namespace {

namespace fs = std::filesystem;
using fixture::Cp1252;

// The records of a source table, split into fields (UTF-8).
std::vector<std::vector<std::string>> ReadTable(const fs::path& file) {
  // Fields stay text; the callers convert numbers with stoi and words with Cp1252. Empty lines and
  // lines starting with '#' give no row.
  std::ifstream in(file);
  std::vector<std::vector<std::string>> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    std::stringstream ss(line);
    std::string f;
    while (std::getline(ss, f, '\t')) fields.push_back(f);
    // getline yields no field after a final tab, so "F\tcasa\tn. f.\t" would give three fields.
    // The empty fourth one is added here.
    if (line.back() == '\t') fields.push_back("");
    rows.push_back(fields);
  }
  return rows;
}

TEST(Compiler, TestLexiconRoundTrip) {
  const fs::path src = ZVK_TEST_LEXICON_DIR;
  const fs::path out = fixture::TempPath("roundtrip");
  // Files left by an interrupted run would otherwise pass for output of this one.
  fs::remove_all(out);
  std::string errors;
  ASSERT_EQ(fixture::RunCompiler(src, out, &errors), 0) << errors;
  zvk::ResetDataFiles();
  // The loader takes DOS paths, so the host folder is made the root of a drive letter before "R:\"
  // is loaded.
  rtl::SetDriveRoot('R', out.string());
  zvk::LoadDataFiles("R:\\");
  for (const auto& entry : fs::directory_iterator(out))
    EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << "scratch left behind";

  // The number in the first column is the index in the table, and the text is compared in code
  // page 1252, as the data files hold it.
  for (const auto& r : ReadTable(src / "classes.tsv"))
    EXPECT_EQ(zvk::InflectionClasses[std::stoi(r[0])].FClassLabel.view(), Cp1252(r[1]));
  for (const auto& r : ReadTable(src / "formdescs.tsv"))
    EXPECT_EQ(zvk::FormDescriptions[std::stoi(r[0])][std::stoi(r[1])].view(), Cp1252(r[2]));

  // Every form is found, and its run holds its headword key, category and code.
  for (const auto& r : ReadTable(src / "forms.tsv")) {
    const std::string form = Cp1252(r[0]);
    // A found form gives its record number counted from 1, so 0 is a miss. The search also leaves
    // the record in the buffer of its file, where the walk below starts.
    ASSERT_GT(zvk::FindFormRecord(form), 0) << r[0];
    // The length of the form in bytes of code page 1252 selects which of the four forms files
    // holds it.
    const int cls = zvk::LengthClassOf(static_cast<std::int16_t>(form.size()));
    bool seen = false;
    // One spelling can stand in several records, for other headwords or form codes, and these lie
    // next to each other. The walk goes forward only, so it relies on the search stopping no later
    // than the wanted record of the run.
    zvk::WithFormsFile(cls, [&](auto& f) {
      for (;;) {
        const auto& b = f.Buffer;
        if (b.FWordForm.view() != form) break;
        // The three numbers must agree within one record; a key from one and a code from another
        // do not count.
        seen |= b.FHeadwordKey == std::stoi(r[1]) && b.FCategoryCode == std::stoi(r[2]) &&
                b.FFormCode == std::stoi(r[3]);
        // Eof is asked before the next read, because the run may reach the last record and a read
        // past it fails.
        if (f.File.Eof()) break;
        f.File.Read(&f.Buffer);
      }
    });
    EXPECT_TRUE(seen) << r[0] << " " << r[1];
  }
  // Every headword through its key, as the lookup reads it.
  for (const auto& r : ReadTable(src / "headwords.tsv")) {
    // The key leads to a node of the index, and the node to the record in the headword file.
    // FRecordNo counts from 0 and goes to Seek unchanged, unlike the form record numbers, which
    // count from 1.
    const zvk::THeadwordIndexNode* node = zvk::FindHeadwordNode(static_cast<std::int16_t>(std::stoi(r[0])));
    ASSERT_NE(node, nullptr) << r[0];
    zvk::HeadwordFile.File.Seek(node->FRecordNo);
    zvk::HeadwordFile.File.Read(&zvk::HeadwordFile.Buffer);
    EXPECT_EQ(zvk::HeadwordFile.Buffer.FHeadword.view(), Cp1252(r[1]));
    EXPECT_EQ(zvk::HeadwordFile.Buffer.FLevel.view(), r[2]);
    EXPECT_EQ(zvk::HeadwordFile.Buffer.FInflectionClass, std::stoi(r[3]));
  }
  const auto vocabulary = ReadTable(src / "vocabulary.tsv");
  EXPECT_EQ(zvk::VocabularyCount, static_cast<int>(vocabulary.size()));
  for (const auto& r : vocabulary) {
    // A hit leaves the entry in the buffer of the vocabulary file, which is compared next.
    const zvk::TSearchResult s = zvk::FindVocabularyEntry(Cp1252(r[1]));
    ASSERT_GT(s.FFound, 0) << r[1];
    EXPECT_EQ(zvk::VocabularyFile.Buffer.FLemma.view(), Cp1252(r[1]));
  }
  const auto enclitics = ReadTable(src / "enclitics.tsv");
  // The number of a line in the source becomes the slot, and slot 0 is not used: the first ending
  // is in EncliticTable[1].
  EXPECT_EQ(zvk::EncliticCount, static_cast<int>(enclitics.size()));
  for (std::size_t i = 0; i < enclitics.size(); ++i)
    EXPECT_EQ(zvk::EncliticTable[i + 1].FSuffix.view(), enclitics[i][0]);
  const auto hosts = ReadTable(src / "hosts.tsv");
  // The host codes are numbered from 1 as well, in the order of the source.
  ASSERT_EQ(zvk::HostFormCodeCount, static_cast<int>(hosts.size()));
  for (std::size_t i = 0; i < hosts.size(); ++i)
    EXPECT_EQ(zvk::HostFormCodes[i + 1], std::stoi(hosts[i][0]));
  for (const auto& r : ReadTable(src / "vocabola.tsv"))
    EXPECT_EQ(zvk::VocabolaTable[r[0][0] - 'A'].FText.view(), Cp1252(r[1]));

  // The sorted files are sorted: no record sorts before the one ahead of it.
  zvk::WithFormsFile(1, [](auto& f) {
    // The searches above left the file position somewhere inside the file, so the walk starts by
    // going back to the first record.
    f.File.Seek(0);
    std::string previous;
    while (!f.File.Eof()) {
      f.File.Read(&f.Buffer);
      EXPECT_FALSE(zvk::SortsBefore(f.Buffer.FWordForm.view(), previous))
          << fixture::Utf8(f.Buffer.FWordForm.view()) << " after " << fixture::Utf8(previous);
      // A copy is kept, since the next read overwrites the buffer. Equal neighbours pass, as
      // neither sorts before the other.
      previous = f.Buffer.FWordForm.str();
    }
  });
  zvk::ResetDataFiles();
  fs::remove_all(out);
}

// Forms of 10, 11 and 15 characters: every forms file needs a record.
const std::string kLongerForms =
    "abbastanza\t2\t3\t1\naccidentale\t2\t3\t1\naccidentalmente\t2\t3\t1\n";

std::map<std::string, std::string> Minimal() {
  return {{"classes.tsv", "1\tverbo\n2\tnome\n"},
          {"formdescs.tsv", "1\t1\tinf.\n2\t1\tsing.\n"},
          {"headwords.tsv", "# key headword level class\n1\tparlare\tF\t1\n2\tcasa\tF\t2\r\n"},
          {"forms.tsv", "parlare\t1\t15\t1\ncasa\t2\t1\t1\n" + kLongerForms},
          {"vocabulary.tsv", "F\tcasa\tn. f.\t\nF\tparlare\tv. tr.\tnota\n"},
          {"enclitics.tsv", "lo\n"},
          {"hosts.tsv", "# form codes that host enclitics\n1\n"}};
}

// The bytes of the eleven data files of a folder, by name ("" for a missing one).
std::map<std::string, std::string> DataSet(const fs::path& folder) {
  // The names begin with a backslash, which name + 1 skips for the host path; the map keeps the
  // full name as its key. A folder in place of a file also reads as "".
  std::map<std::string, std::string> set;
  for (const char* name : zvk::kDataFileNames) {
    std::ifstream in(folder / (name + 1), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    set[name] = ss.str();
  }
  return set;
}

// The entries of a folder, by name; none when it does not exist.
std::set<std::string> Entries(const fs::path& folder) {
  std::set<std::string> names;
  // directory_iterator throws on a missing folder, and the refusal cases expect that the folder
  // may never have been created.
  if (!fs::exists(folder)) return names;
  for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

// Makes n different lines by writing the index as four letters in base 26, so they also rise
// alphabetically. Index 127 is 4 * 26 + 23 and gives "aaex", the name that the message for 128
// endings quotes. The first letter stays within a-z up to 26^4 = 456976 lines.
std::string Lines(const std::string& prefix, int n, const std::string& suffix = "") {
  std::string s;
  for (int i = 0; i < n; ++i) {
    const std::string w = {static_cast<char>('a' + i / (26 * 26 * 26)),
                           static_cast<char>('a' + i / (26 * 26) % 26),
                           static_cast<char>('a' + i / 26 % 26), static_cast<char>('a' + i % 26)};
    s += prefix + w + suffix + "\n";
  }
  return s;
}

// One faulty table set: Minimal() with a single table changed.
struct Refused {
  const char* name;
  const char* file;
  std::string text;  // replaces the table, or is appended when `append`
  bool append;
  const char* message;  // part of the expected message
};

TEST(Compiler, RefusesWhatTheFilesCannotHold) {
  // The limits are crossed by exactly one where a count or length decides: 24 is not tried for
  // headwords, but 31 characters for a form, 18 for a lemma, 128 endings, 129 host codes and 65536
  // forms are each the first value refused.
  const Refused cases[] = {
      {"overlong headword", "headwords.tsv", "3\tprecipitevolissimevolmente\tD\t1\n", true,
       "headwords.tsv:4: record \"3|precipitevolissimevolmente|D|1\": headword has 26 characters, more than 23"},
      {"overlong form", "forms.tsv", std::string(31, 'a') + "\t1\t1\t1\n", true,
       "forms.tsv:6: record \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa|1|1|1\": form has 31 characters, more than 30"},
      {"overlong lemma", "vocabulary.tsv", "F\tprecipitevolmente1\tavv.\t\n", true,
       "lemma has 18 characters, more than 17"},
      {"character outside code page 1252", "forms.tsv", "ő\t1\t1\t1\n", true,
       "holds a character outside code page 1252"},
      {"headword class above 25", "headwords.tsv", "3\tx\tF\t26\n", true, "class 26 is outside 1-25"},
      {"inflection class above 30", "classes.tsv", "31\toltre\n", true, "class 31 is outside 1-30"},
      {"class without label", "headwords.tsv", "3\tx\tF\t5\n", true, "class 5 is not in classes.tsv"},
      {"form code 57", "forms.tsv", "casa\t2\t1\t57\n", true, "form code 57 is outside 1-56"},
      {"form code 0", "formdescs.tsv", "1\t0\tx\n", true, "form code 0 is outside 1-56"},
      {"headword missing", "forms.tsv", "casa\t9\t1\t1\n", true, "headword key 9 has no headword"},
      {"key given twice", "headwords.tsv", "1\taltro\tU\t2\n", true, "key 1 is given twice"},
      {"bad level", "vocabulary.tsv", "X\tcane\tn.\t\n", true, "level \"X\" is none of F, U, D"},
      {"wrong field count", "forms.tsv", "casa\t2\t1\n", true, "has 3 fields, not 4"},
      {"not a number", "forms.tsv", "casa\t2x\t1\t1\n", true, "headword key \"2x\" is not a whole number"},
      {"128 endings", "enclitics.tsv", Lines("", 128), false, "enclitics.tsv:128: record \"aaex\": more than 127"},
      {"129 host codes", "hosts.tsv", std::string(), false, "hosts.tsv:129: record \"1\": more than 128"},
      {"65,536 forms in one file", "forms.tsv", Lines("", 65536, "\t2\t1\t1"), false,
       "forms.tsv:65536: record \"dsyp|2|1|1\": more than 65535 forms of this length class"},
      {"32,762 vocabulary entries", "vocabulary.tsv", Lines("F\t", 32762, "\tn.\t"), false,
       "vocabulary.tsv:32762: record \"F|bwmb|n.|\": more than 32761 vocabulary entries"},
      // "pero" and "pèro" are each not before the other: a search for the later
      // one that probes the earlier one turns away from it.
      {"unfindable order", "forms.tsv", "pero\t2\t1\t1\npèro\t2\t1\t1\n" + kLongerForms, false,
       "forms.tsv:2: record \"pèro|2|1|1\": cannot be found by the search of Forme07.qdx (it is "
       "record 2, the search gives 0); the collation does not place \"pero\" (forms.tsv:1) before "
       "it"},
      // The program's first probe of an empty forms file reads past its end.
      {"no form of 15 to 30 characters", "forms.tsv",
       "parlare\t1\t15\t1\ncasa\t2\t1\t1\nabbastanza\t2\t3\t1\naccidentale\t2\t3\t1\n", false,
       "lexc: forms.tsv: no form of 15 to 30 characters: Forme30.qdx would be empty, and the program "
       "cannot search an empty forms file"},
      {"no forms", "forms.tsv", "# form key category code\n", false,
       "lexc: forms.tsv: no form of 1 to 7 characters: Forme07.qdx would be empty"},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.name);
    // Built afresh for each case, so a fault put in by one case cannot reach the next.
    auto tables = Minimal();
    std::string text = c.text;
    // This case has an empty text in the table above; its 129 equal lines are made here and
    // replace hosts.tsv.
    if (std::string(c.name) == "129 host codes")
      for (int i = 0; i < 129; ++i) text += "1\n";
    tables[c.file] = c.append ? tables[c.file] + text : text;
    fixture::SourceFolder src(tables);
    const fs::path parent = fixture::TempPath("refused");
    // The output goes one level below the parent, so that scratch files placed beside it would
    // show up in the listing of the parent.
    const fs::path out = parent / "data";
    fs::remove_all(parent);
    std::string errors;
    EXPECT_EQ(fixture::RunCompiler(src.path(), out, &errors), 1);
    EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
    // One line: the program, then the file (with the line of the record).
    EXPECT_TRUE(std::regex_match(errors, std::regex("lexc: [^:\n]+(:[0-9]+)?: [^\n]+\n")))
        << errors;
    // Nothing is left in the output folder, nor beside it.
    EXPECT_EQ(Entries(parent), std::set<std::string>{}) << errors;
    fs::remove_all(parent);
  }
}

TEST(Compiler, MinimalLexiconCompilesWithCommentsAndCarriageReturns) {
  fixture::CompiledLexicon lexicon(Minimal());
  // The source lists parlare first, but the compiled file is sorted, so casa is record 1 and
  // parlare record 2.
  EXPECT_EQ(zvk::FindFormRecord("casa"), 1);
  EXPECT_EQ(zvk::FindFormRecord("parlare"), 2);
  // The headword line ended by CR LF counts as a normal record and the comment line as none.
  EXPECT_EQ(zvk::HeadwordFile.File.FileSize(), 2);
  EXPECT_EQ(zvk::VocabularyCount, 2);
  // No vocabola.tsv: an empty Vocabola.qdx.
  EXPECT_EQ(fs::file_size(lexicon.output / "Vocabola.qdx"), 0u);
  // One record of 1350 bytes for each of the two classes.
  EXPECT_EQ(fs::file_size(lexicon.output / "RDAT.QDX"), 2u * 1350u);
}

TEST(Compiler, TablesWithAnyLineEndingsCompileAlike) {
  // Lines ended by LF, by CR LF and by a CR alone give the same data files; a
  // comment on the first line does not swallow the CR-only lines after it.
  const auto lf = Minimal();
  std::map<std::string, std::string> crlf, cr;
  for (const auto& [name, text] : lf) {
    // Minimal() already holds one CR LF. Its CR is dropped first, otherwise the replacement would
    // make CR CR LF, or two CR in the other variant.
    std::string t;
    for (char ch : text) {
      if (ch == '\r') continue;
      t += ch;
    }
    crlf[name] = std::regex_replace(t, std::regex("\n"), "\r\n");
    cr[name] = std::regex_replace(t, std::regex("\n"), "\r");
  }
  std::map<std::string, std::string> expected;
  {
    fixture::CompiledLexicon lexicon(lf);
    // The bytes are copied out here, because the lexicon ends with this block and the comparisons
    // come later.
    expected = DataSet(lexicon.output);
    EXPECT_EQ(zvk::HostFormCodeCount, 1);
    EXPECT_EQ(zvk::HeadwordFile.File.FileSize(), 2);
  }
  for (const auto* tables : {&crlf, &cr}) {
    SCOPED_TRACE(tables == &cr ? "CR" : "CR LF");
    fixture::CompiledLexicon lexicon(*tables);
    EXPECT_EQ(DataSet(lexicon.output), expected);
  }
  // The line numbers of messages count CR-only lines too.
  cr["forms.tsv"] += "casa\t9\t1\t1\r";
  fixture::SourceFolder src(cr);
  const fs::path out = fixture::TempPath("out");
  std::string errors;
  EXPECT_EQ(fixture::RunCompiler(src.path(), out, &errors), 1);
  EXPECT_NE(errors.find("forms.tsv:6: record \"casa|9|1|1\": headword key 9 has no headword"),
            std::string::npos)
      << errors;
  fs::remove_all(out);
}

// Compiles a first set, makes the second compilation fail while its files are being moved into
// place, and then lets it succeed.
TEST(Compiler, DataSetIsReplacedAsAWholeOrNotAtAll) {
  const fs::path parent = fixture::TempPath("replace");
  const fs::path out = parent / "data";
  fs::remove_all(parent);
  fixture::SourceFolder oldSource(Minimal());
  std::string errors;
  ASSERT_EQ(fixture::RunCompiler(oldSource.path(), out, &errors), 0) << errors;
  std::ofstream(out / "vuoto.txt");  // a file of the folder that is no data file
  const auto before = DataSet(out);

  auto tables = Minimal();
  // The additions make the headword, forms and enclitic files differ from the old set, so a file
  // that was not put back would be noticed.
  tables["headwords.tsv"] += "3\tcane\tU\t2\n";
  tables["forms.tsv"] += "cane\t3\t1\t1\n";
  tables["enclitics.tsv"] = "lo\nla\n";
  fixture::SourceFolder newSource(tables);

  // The move of "ZE.qdx", the tenth file, fails: a folder stands in its place.
  // The nine files moved before it get their old version back.
  fs::remove(out / "ZE.qdx");
  // A file cannot be renamed over a folder, and this holds for every user, unlike a refusal by
  // permissions. The inner folder shows afterwards that the obstacle was not cleared away.
  fs::create_directories(out / "ZE.qdx" / "inside");
  EXPECT_EQ(fixture::RunCompiler(newSource.path(), out, &errors), 1);
  EXPECT_EQ(errors, "lexc: " + (out / "ZE.qdx").string() +
                        ": cannot be moved into place: Is a directory; the data files of " +
                        out.string() + " are left as they were\n");
  auto after = DataSet(out);
  // The folder standing in place of the enclitic file reads as "". The old bytes are filled in so
  // that one comparison of the maps covers the other ten files.
  EXPECT_EQ(after[zvk::kEncliticName], "");
  after[zvk::kEncliticName] = before.at(zvk::kEncliticName);
  EXPECT_TRUE(after == before) << "a data file changed";
  EXPECT_TRUE(fs::is_directory(out / "ZE.qdx" / "inside"));
  EXPECT_EQ(Entries(parent), std::set<std::string>{"data"});

  // With the folder gone, the new set replaces the old one; other files stay.
  fs::remove_all(out / "ZE.qdx");
  ASSERT_EQ(fixture::RunCompiler(newSource.path(), out, &errors), 0) << errors;
  EXPECT_NE(DataSet(out)[zvk::kHeadwordName], before.at(zvk::kHeadwordName));
  // The eleven data files and vuoto.txt, with no scratch or backup file among them.
  EXPECT_EQ(Entries(out).size(), zvk::kDataFileCount + 1);
  EXPECT_TRUE(fs::exists(out / "vuoto.txt"));
  EXPECT_EQ(Entries(parent), std::set<std::string>{"data"});
  rtl::SetDriveRoot('R', out.string());
  zvk::LoadDataFiles("R:\\");
  EXPECT_EQ(zvk::EncliticCount, 2);
  // "cane" sorts before "casa", which moves from record 1 to record 2: the loaded files are those
  // of the new set.
  EXPECT_EQ(zvk::FindFormRecord("cane"), 1);
  EXPECT_EQ(zvk::FindFormRecord("casa"), 2);
  zvk::ResetDataFiles();
  fs::remove_all(parent);
}

TEST(Compiler, WorksInFoldersThatNoDosNameCanHold) {
  // Host names outside code page 1252, and a path longer than 255 bytes.
  const fs::path base = fixture::TempPath("folders");
  fs::remove_all(base);
  const fs::path cyrillic = base / "Словарь" / "данные";
  const fs::path longer = base / std::string(120, 'l') / std::string(120, 'm') / "Łódź";
  // The folder names alone give 240 characters; the assertion makes sure that the case really
  // exceeds 255.
  ASSERT_GT(longer.string().size(), 255u);
  for (const fs::path& folder : {cyrillic, longer}) {
    SCOPED_TRACE(folder.string());
    fixture::SourceFolder src(Minimal(), folder / "sorgenti");
    std::string errors;
    ASSERT_EQ(fixture::RunCompiler(src.path(), folder / "dati", &errors), 0) << errors;
    zvk::ResetDataFiles();
    rtl::SetDriveRoot('R', (folder / "dati").string());
    zvk::LoadDataFiles("R:\\");
    EXPECT_EQ(zvk::FindFormRecord("parlare"), 2);
    EXPECT_EQ(zvk::HostFormCodeCount, 1);
    zvk::ResetDataFiles();
    // The output and the source folder remain, and nothing else was left beside them.
    EXPECT_EQ(Entries(folder), (std::set<std::string>{"dati", "sorgenti"}));
  }
  fs::remove_all(base);
}

}  // namespace
