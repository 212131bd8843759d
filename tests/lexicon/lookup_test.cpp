#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture.h"
#include "lexicon/lookup.h"
#include "lexicon/searches.h"
#include "rtl/dospath.h"
#include "rtl/ioerror.h"

namespace {

using fixture::Bytes;
using fixture::Cp1252;
using Lines = std::vector<std::string>;

struct LookupCase {
  const char* word;  // UTF-8
  bool wordMode;
  Lines lines;       // UTF-8, in order
  bool foundPlain;
  bool foundWithDot;
  const char* level;
};

// Runs each case as the two analyses do: in word mode with the result lines
// under item 7 (and the level set to "?" first, to see what was emitted), in
// text mode through TextModeLevel.
void RunCases(const std::vector<LookupCase>& cases) {
  for (const LookupCase& c : cases) {
    SCOPED_TRACE(std::string("word \"") + c.word + (c.wordMode ? "\", word mode" : "\", text mode"));
    fixture::RecordingOutline outline;
    zvk::ResultOutline = &outline;
    zvk::Lookup.ParentItem = 7;
    if (c.wordMode) {
      zvk::Lookup.WordMode = true;
      zvk::Lookup.CurrentLevel = "?";
      zvk::LookupWord(Cp1252(c.word));
    } else {
      zvk::Lookup.WordMode = true;  // TextModeLevel sets text mode itself
      zvk::Lookup.CurrentLevel = "F";
      EXPECT_EQ(zvk::TextModeLevel(Cp1252(c.word)).str(), c.level);
      EXPECT_FALSE(zvk::Lookup.WordMode);
    }
    EXPECT_EQ(outline.lines, c.lines);
    for (auto p : outline.parents) EXPECT_EQ(p, 7);
    EXPECT_EQ(zvk::Lookup.FoundPlain, c.foundPlain);
    EXPECT_EQ(zvk::Lookup.FoundWithDot, c.foundWithDot);
    EXPECT_EQ(zvk::Lookup.CurrentLevel.str(), c.level);
    zvk::ResultOutline = nullptr;
  }
}

class TestLexicon : public ::testing::Test {
 protected:
  void SetUp() override {
    zvk::ResetDataFiles();
    rtl::SetDriveRoot('L', ZVK_TEST_DATA_DIR);
    zvk::LoadDataFiles("L:\\");
  }
  void TearDown() override { zvk::ResetDataFiles(); }
};

TEST_F(TestLexicon, LookupCases) {
  const std::string thirty = "straprecipitevolissimevolmente";
  ASSERT_EQ(thirty.size(), 30u);
  RunCases({
      // The form itself, of every category, in file order.
      {"casa", true, {"«casa» (F), nome f., sing."}, true, false, "F"},
      {"che", true,
       {"«che» (F), cong., invar.", "«che» (F), pron., invar.", "«che» (U), agg., m. sing."},
       true, false, "U"},
      {"sono", true, {"«essere» (F), verbo irr., ind.pr.1s", "«essere» (F), verbo irr., ind.pr.3p"},
       true, false, "F"},
      // The form with "." appended.
      {"sig", true, {"«sig.» (D), abbr., invar."}, false, true, "D"},
      // Enclitics: a vowel stem is host-tested; only host codes of verbs pass.
      {"parlami", true, {"«parlare» (F), verbo, imper.2s"}, false, false, "F"},
      // The split's lines come before those of the form itself.
      {"parlati", true, {"«parlare» (F), verbo, imper.2s", "«parlare» (F), verbo, part.p.mp"},
       true, false, "F"},
      // A doubled consonant: "dimmi" is tested as "dì", "dammi" as "dà".
      {"dimmi", true, {"«dire» (F), verbo irr., imper.2s"}, false, false, "F"},
      {"dammi", true, {"«dare» (F), verbo irr., imper.2s"}, false, false, "F"},
      {"dimmelo", true, {"«dire» (F), verbo irr., imper.2s"}, false, false, "F"},
      // "ecco" hosts under its own category.
      {"eccolo", true, {"«ecco» (F), avv., invar."}, false, false, "F"},
      // A consonant stem is completed with a, e, i, o.
      {"mangiarlo", true, {"«mangiare» (F), verbo, inf."}, false, false, "F"},
      {"dimenticarlo", true, {"«dimenticare» (U), verbo, inf."}, false, false, "U"},
      // Splitting limits: 4 letters never; 5 letters only the last 2
      // ("fa" + "gli" is not tried); 7 and more up to the last 5.
      {"vami", true, {}, false, false, "?"},
      {"fagli", true, {}, false, false, "?"},
      {"parlagli", true, {"«parlare» (F), verbo, imper.2s"}, false, false, "F"},
      // Not found anywhere.
      {"xyzzy", true, {}, false, false, "?"},
      // A word of exactly 30 characters gets no "." search.
      {thirty.c_str(), true, {"«precipitevolmente» (D), avv., superl."}, true, true, "D"},
      {"", true, {}, false, false, "?"},
      // Text mode: no lines; the last headword emitted decides the level.
      {"che", false, {}, true, false, "U"},
      {"perciò", false, {}, true, false, "U"},
      {"dimmi", false, {}, false, false, "F"},
      {"xyzzy", false, {}, false, false, "?"},
  });
}

// Source tables for small lexicons compiled by the tests. Every forms file
// needs a record: forms of 5, 10, 11 and 15 characters of headword 1, which
// sort first in their files, are added.
std::map<std::string, std::string> Sources(const std::string& forms, const std::string& enclitics,
                                           const std::string& headwords) {
  return {{"classes.tsv", "1\tverbo\n2\tnome\n"},
          {"formdescs.tsv", "1\t1\tinf.\n1\t4\timper.2s\n2\t1\tsing.\n"},
          {"headwords.tsv", headwords},
          {"forms.tsv", forms + "abaco\t1\t3\t1\nabbastanza\t1\t3\t1\naccidentale\t1\t3\t1\n"
                                "accidentalmente\t1\t3\t1\n"},
          {"vocabulary.tsv", "F\tcasa\tn. f.\t\n"},
          {"enclitics.tsv", enclitics},
          {"hosts.tsv", "1\n4\n"}};
}

// The host tests of the split: only verb forms with a host code, and the
// record "ecco" of category 7 in the test of a whole stem, carry an enclitic;
// the search of the form itself takes records of every category. ("casa" has
// form code 1, which is a host code: its category alone keeps it out.)
TEST(LookupHosts, OnlyVerbHostFormsAndEccoHostAnEnclitic) {
  auto tables = Sources(
      "parla\t1\t15\t4\nparla\t1\t15\t2\nparlare\t1\t15\t1\ncasa\t2\t1\t1\necco\t3\t7\t1\n"
      "ecco\t5\t3\t1\necce\t4\t7\t1\n",
      "mi\nlo\n", "1\tparlare\tF\t1\n2\tcasa\tF\t2\n3\tecco\tF\t2\n4\tecce\tD\t2\n5\tecco\tU\t2\n");
  tables["formdescs.tsv"] += "1\t2\tind.pr.3s\n";
  const std::vector<LookupCase> hosting = {
      // A vowel stem: the verb's host form, not its other form.
      {"parlami", true, {"«parlare» (F), verbo, imper.2s"}, false, false, "F"},
      // The form itself: every record, whatever its code.
      {"parla", true, {"«parlare» (F), verbo, imper.2s", "«parlare» (F), verbo, ind.pr.3s"}, true, false, "F"},
      // A completed stem: the first and the last host code of the table match.
      {"parlarmi", true, {"«parlare» (F), verbo, inf."}, false, false, "F"},
      // A noun with a host code hosts nothing, as a stem or completed.
      {"casami", true, {}, false, false, "?"},
      {"casmi", true, {}, false, false, "?"},
      {"casa", true, {"«casa» (F), nome, sing."}, true, false, "F"},
      // "ecco" of category 7 hosts; "ecco" of another category does not, nor
      // another word of category 7.
      {"eccomi", true, {"«ecco» (F), nome, sing."}, false, false, "F"},
      {"eccolo", false, {}, false, false, "F"},
      {"eccemi", true, {}, false, false, "?"},
      {"ecce", true, {"«ecce» (D), nome, sing."}, true, false, "D"},
      // A completed stem has no "ecco" case: "ecc" + o is not tried for it.
      {"ecclo", true, {}, false, false, "?"},
  };
  {
    fixture::CompiledLexicon lexicon(tables);
    RunCases(hosting);
  }
  // An empty host table matches no verb form; "ecco" needs none.
  tables["hosts.tsv"] = "";
  fixture::CompiledLexicon lexicon(tables);
  RunCases({
      {"parlami", true, {}, false, false, "?"},
      {"parlarmi", true, {}, false, false, "?"},
      {"eccomi", true, {"«ecco» (F), nome, sing."}, false, false, "F"},
  });
}

// A stem that ends in a consonant is completed with each of a, e, i, o, in
// this order, each finding its own verb (u is not tried); a stem before a
// doubled consonant ends in the accented form of its vowel.
TEST(LookupHosts, EachCompletionVowelAndEachAccentedFormFindsItsVerb) {
  fixture::CompiledLexicon lexicon(Sources(
      "parla\t1\t15\t4\nparla\t6\t15\t4\nparle\t2\t15\t4\nparli\t3\t15\t4\nparlo\t4\t15\t4\n"
      "parlu\t5\t15\t4\ndà\t1\t15\t4\ndé\t2\t15\t4\ndì\t3\t15\t4\ndò\t4\t15\t4\nzeta\t7\t1\t1\n",
      "mi\n",
      "1\tverbo in a\tF\t1\n2\tverbo in e\tF\t1\n3\tverbo in i\tU\t1\n4\tverbo in o\tD\t1\n"
      "5\tverbo in u\tD\t1\n6\taltro in a\tU\t1\n7\tzeta\tF\t2\n"));
  RunCases({
      {"parlmi", true,
       {"«verbo in a» (F), verbo, imper.2s", "«altro in a» (U), verbo, imper.2s", "«verbo in e» (F), verbo, imper.2s",
        "«verbo in i» (U), verbo, imper.2s", "«verbo in o» (D), verbo, imper.2s"},
       false, false, "D"},
      {"dammi", true, {"«verbo in a» (F), verbo, imper.2s"}, false, false, "F"},
      {"demmi", true, {"«verbo in e» (F), verbo, imper.2s"}, false, false, "F"},
      {"dimmi", true, {"«verbo in i» (U), verbo, imper.2s"}, false, false, "U"},
      {"dommi", true, {"«verbo in o» (D), verbo, imper.2s"}, false, false, "D"},
  });
}

// The endings tried by word length: none up to 4 letters, the last 2 at 5,
// 2 and 3 at 6, 2 to 5 from 7 on, never 6. Each word below is "fa" or "fai"
// (host forms) followed by one ending of the table.
TEST(LookupHosts, EndingsTriedByWordLength) {
  fixture::CompiledLexicon lexicon(Sources(
      "fa\t1\t15\t4\nfai\t1\t15\t4\nda\t1\t15\t4\nfailo\t2\t1\t1\nfailo.\t3\t1\t1\n",
      "lo\nelo\nmelo\nmmelo\nne\ngliene\n", "1\tfare\tF\t1\n2\tfailo\tU\t2\n3\tabbreviazione\tD\t2\n"));
  RunCases({
      {"falo", true, {}, false, false, "?"},
      {"faelo", true, {}, false, false, "?"},
      // Split, then the form, then the form with "."; text mode takes the
      // level of the last.
      {"failo", true, {"«fare» (F), verbo, imper.2s", "«failo» (U), nome, sing.", "«abbreviazione» (D), nome, sing."},
       true, true, "D"},
      {"failo", false, {}, true, true, "D"},
      {"famelo", true, {}, false, false, "?"},
      {"faielo", true, {"«fare» (F), verbo, imper.2s"}, false, false, "F"},
      {"faimelo", true, {"«fare» (F), verbo, imper.2s"}, false, false, "F"},
      {"fammelo", true, {"«fare» (F), verbo, imper.2s"}, false, false, "F"},
      {"dagliene", true, {}, false, false, "?"},
  });
}

// The "." search looks in the forms file of the word's length plus one: a
// word of 7, 10 or 14 letters finds its "." form in the next file, one of 29
// finds it among the forms of 30; the empty word finds ".".
TEST(LookupEnds, FullStopFormsAcrossTheFormsFiles) {
  const std::string letters = "abbreviazionedellaparolachesta";
  ASSERT_EQ(letters.size(), 30u);
  std::string forms = ".\t2\t14\t1\n";
  for (std::size_t n : {7, 10, 14, 29}) forms += letters.substr(0, n) + ".\t2\t14\t1\n";
  fixture::CompiledLexicon lexicon(Sources(forms + "zz\t1\t1\t1\nzzzzzzzzzz\t1\t1\t1\nzzzzzzzzzzzzzz\t1\t1\t1\n"
                                                   "zzzzzzzzzzzzzzzzzzzzzzzzzzzzzz\t1\t1\t1\n",
                                           "lo\n", "1\tparlare\tF\t1\n2\tabbreviazione\tD\t2\n"));
  // On each length, and one letter more or less (no "." form there).
  std::vector<std::string> words;
  for (std::size_t n : {7, 10, 14, 29, 6, 8, 11, 15, 28}) words.push_back(letters.substr(0, n));
  std::vector<LookupCase> cases;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i < 4)
      cases.push_back({words[i].c_str(), true, {"«abbreviazione» (D), nome, sing."}, false, true, "D"});
    else
      cases.push_back({words[i].c_str(), true, {}, false, false, "?"});
  }
  cases.push_back({"", true, {"«abbreviazione» (D), nome, sing."}, false, true, "D"});
  RunCases(cases);
}

TEST(LookupEnds, EndOfFileCases) {
  // "parlare" is the last record of Forme07.qdx, "zoologo." of Forme10.qdx.
  fixture::CompiledLexicon lexicon(Sources(
      "casa\t2\t1\t1\nparlare\t1\t15\t1\nparlare.\t3\t9\t1\nzoologo.\t3\t9\t1\n", "lo\n",
      "1\tparlare\tF\t1\n2\tcasa\tF\t2\n3\tabbreviazione\tD\t2\n"));
  RunCases({
      // The form's run reaches the end of its file: the "." search is not made.
      {"parlare", true, {"«parlare» (F), verbo, inf."}, true, true, "F"},
      // The "." form is the last record of its file: emitted.
      {"zoologo", true, {"«abbreviazione» (D), nome, sing."}, false, true, "D"},
      // Otherwise the "." search is made and finds nothing.
      {"casa", true, {"«casa» (F), nome, sing."}, true, false, "F"},
  });
}

TEST(LookupEnds, DoubledConsonantAfterALetterWithoutAccentIsNotHostTested) {
  // "tutti" would be tested through "tu", which has no accented form; "dammi"
  // shows the same split working through "dà".
  fixture::CompiledLexicon lexicon(Sources(
      "tu\t1\t15\t4\ndà\t2\t15\t4\n", "ti\nmi\n", "1\tturare\tF\t1\n2\tdare\tF\t1\n"));
  RunCases({
      {"tutti", true, {}, false, false, "?"},
      {"dammi", true, {"«dare» (F), verbo, imper.2s"}, false, false, "F"},
  });
}

TEST(LookupEnds, LongerEndingsOnlyAfterAnEncliticPair) {
  // "glie" is an ending, but "ie" is not: "parlaglie" is not split at all.
  fixture::CompiledLexicon lexicon(Sources("parla\t1\t15\t4\nabbastanza\t1\t3\t1\n", "glie\nlo\n",
                                           "1\tparlare\tF\t1\n"));
  RunCases({
      {"parlaglie", true, {}, false, false, "?"},
      {"parlalo", true, {"«parlare» (F), verbo, imper.2s"}, false, false, "F"},
  });
}

TEST(LookupEnds, RecordsOutsideTheTablesArePassedOver) {
  fixture::DataFolder data;
  data.files[zvk::kRdatName] = Bytes(std::vector{fixture::Class(1, "nome", {"sing."})});
  data.files[zvk::kFormsNames[1]] = Bytes(std::vector{
      fixture::Form7("casa", 1, 1, 1),
      fixture::Form7("casa", 99, 1, 1),   // no headword node
      fixture::Form7("casa", 2, 1, 57),   // form code beyond the columns
      fixture::Form7("casa", 2, 1, -3),   // negative form code
      fixture::Form7("casa", 3, 1, 1),    // headword class beyond the rows
      fixture::Form7("casa", 4, 1, 1),    // headword class 0
      fixture::Form7("zeta", 1, 1, 1),
  });
  data.files[zvk::kHeadwordIndexName] =
      Bytes(std::vector{fixture::Key(1), fixture::Key(2), fixture::Key(3), fixture::Key(4)});
  data.files[zvk::kHeadwordName] = Bytes(std::vector{
      fixture::Headword("casa", "F", 1), fixture::Headword("altro", "U", 1),
      fixture::Headword("classe 26", "D", 26), fixture::Headword("classe 0", "D", 0)});
  data.Load();
  RunCases({{"casa", true, {"«casa» (F), nome, sing."}, true, false, "F"},
            {"casa", false, {}, true, false, "F"}});
}

TEST(LookupEnds, HeadwordRecordBeyondItsFileFailsAndKeepsEarlierLines) {
  fixture::DataFolder data;
  data.files[zvk::kRdatName] = Bytes(std::vector{fixture::Class(1, "nome", {"sing."})});
  data.files[zvk::kFormsNames[1]] =
      Bytes(std::vector{fixture::Form7("casa", 1, 1, 1), fixture::Form7("casa", 2, 1, 1)});
  data.files[zvk::kHeadwordIndexName] = Bytes(std::vector{fixture::Key(1), fixture::Key(2)});
  data.files[zvk::kHeadwordName] = Bytes(std::vector{fixture::Headword("casa", "F", 1)});
  data.Load();
  fixture::RecordingOutline outline;
  zvk::ResultOutline = &outline;
  zvk::Lookup.WordMode = true;
  try {
    zvk::LookupWord("casa");
    ADD_FAILURE() << "no failure";
  } catch (const rtl::EInOutError& e) {
    EXPECT_STREQ(e.what(), "Read beyond end of file");
  }
  zvk::ResultOutline = nullptr;
  EXPECT_EQ(outline.lines, Lines{"«casa» (F), nome, sing."});
  EXPECT_TRUE(zvk::Lookup.FoundPlain);
}

TEST(LookupEnds, StemCompletedToTheLastRecordOfItsFileIsEmittedAndTheLookupGoesOn) {
  // "parlarlo": the stem "parlar" is completed to "parlare", the last record of
  // Forme07.qdx. Its run ends at the end of the file, which ends the stem's
  // completion only: the longer ending "rlo" (an ending of this test's table)
  // is still tried, and then the form itself.
  fixture::CompiledLexicon lexicon(Sources(
      "parla\t1\t15\t4\nparlare\t1\t15\t1\nparlarlo\t2\t3\t1\n", "lo\nrlo\n",
      "1\tparlare\tF\t1\n2\tparlarlo\tD\t2\n"));
  RunCases({
      {"parlarlo", true,
       {"«parlare» (F), verbo, inf.", "«parlare» (F), verbo, imper.2s", "«parlarlo» (D), nome, sing."},
       true, true, "D"},
      {"parlarlo", false, {}, true, true, "D"},
  });
}

TEST(LookupEnds, FormCode56IsDescribedAndHostsEnclitics) {
  // 56, the last column of the form descriptions, is a form code like any
  // other: the compiler takes it, the loading stores its description, the
  // lookup emits it and the host test matches it.
  auto tables = Sources("parlando\t1\t15\t56\n", "lo\n", "1\tparlare\tF\t1\n");
  tables["formdescs.tsv"] += "1\t56\tgerundio\n";
  tables["hosts.tsv"] += "56\n";
  fixture::CompiledLexicon lexicon(tables);
  EXPECT_EQ(zvk::FormDescriptions[1][56], "gerundio");
  RunCases({
      // ("parlando" is the last record of its file: no "." search.)
      {"parlando", true, {"«parlare» (F), verbo, gerundio"}, true, true, "F"},
      {"parlandolo", true, {"«parlare» (F), verbo, gerundio"}, false, false, "F"},
  });
}

}  // namespace
