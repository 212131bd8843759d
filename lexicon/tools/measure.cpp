// Measures a compiled lexicon against treebanks with gold lemmas (CoNLL-U):
// runs the workbench's own LookupWord on every surface token and reports
//  (a) for tokens whose gold lemma is a headword, the share whose analysis
//      lists that headword (a multi-word token such as "del" or "dargli"
//      counts against its first word's lemma, the verb of a clitic cluster);
//  (b) for word tokens (not PUNCT, NUM, SYM, PROPN, X), the share that gets
//      each level in text mode;
//  (c) for verbs with enclitic pronouns, the share analysed to their verb;
// with the commonest misses of each.
//
// Usage: zvk_measure DATA_FOLDER FILE.conllu...
//        zvk_measure DATA_FOLDER --words WORD...   (prints each word's analysis)
// Run by hand; it is not a test.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "lexicon/datafiles.h"
#include "lexicon/lookup.h"
#include "lexicon/textanalysis.h"
#include "rtl/cp1252.h"
#include "rtl/dospath.h"
#include "rtl/ioerror.h"

namespace {

// Collects the headwords of the result lines: the text between « and ».
struct HeadwordCollector : zvk::OutlineSink {
  std::set<std::string> headwords;
  void AddChild(std::int32_t, std::string_view line) override {
    const auto open = line.find('\xAB');
    const auto close = line.find('\xBB', open == std::string_view::npos ? 0 : open);
    if (open != std::string_view::npos && close != std::string_view::npos)
      headwords.insert(std::string(line.substr(open + 1, close - open - 1)));
  }
};

// One surface token of a treebank with the gold analysis of its first word.
struct Token {
  std::string form;    // code page 1252, lower case
  std::string lemma;   // code page 1252, lower case
  std::string upos;
  bool encliticVerb = false;  // a verb followed by clitic pronouns in one token
};

std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> cols;
  std::size_t start = 0;
  for (;;) {
    const auto tab = line.find('\t', start);
    cols.push_back(line.substr(start, tab - start));
    if (tab == std::string::npos) return cols;
    start = tab + 1;
  }
}

// Lower case in code page 1252, with the typographic apostrophes as "'", as
// the workbench reads a word.
std::string Normalise(const std::string& utf8) {
  std::string s = rtl::AnsiLowerCase(rtl::Utf8ToCp1252(utf8));
  for (char& c : s) c = static_cast<char>(zvk::AsApostrophe(static_cast<unsigned char>(c)));
  return s;
}

std::vector<Token> ReadTreebank(const std::string& path) {
  std::ifstream in(path);
  if (!in) {
    std::cerr << "zvk_measure: cannot read " << path << "\n";
    std::exit(2);
  }
  std::vector<Token> tokens;
  std::string line;
  int skipUntil = 0;       // last word id covered by the current multi-word token
  Token* pending = nullptr;  // the multi-word token waiting for its words
  int mwtFirst = 0;
  bool onlyClitics = true;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') {
      skipUntil = 0;
      pending = nullptr;
      continue;
    }
    const auto cols = SplitTabs(line);
    if (cols.size() < 10) continue;
    const std::string& id = cols[0];
    if (id.find('.') != std::string::npos) continue;  // empty nodes
    const auto dash = id.find('-');
    if (dash != std::string::npos) {
      tokens.push_back(Token{Normalise(cols[1]), "", "", false});
      pending = &tokens.back();
      mwtFirst = std::stoi(id.substr(0, dash));
      skipUntil = std::stoi(id.substr(dash + 1));
      onlyClitics = true;
      continue;
    }
    const int n = std::stoi(id);
    if (pending != nullptr && n <= skipUntil) {
      if (n == mwtFirst) {
        pending->lemma = Normalise(cols[2]);
        pending->upos = cols[3];
      } else if (cols[3] != "PRON") {
        onlyClitics = false;
      }
      if (n == skipUntil) {
        pending->encliticVerb =
            onlyClitics && (pending->upos == "VERB" || pending->upos == "AUX" ||
                            pending->lemma == "ecco");
        pending = nullptr;
      }
      continue;
    }
    tokens.push_back(Token{Normalise(cols[1]), Normalise(cols[2]), cols[3], false});
  }
  return tokens;
}

// Headword texts of "\R1.qdx": 27-byte records, the headword a string[23] at
// offset 1.
std::set<std::string> ReadHeadwords(const std::string& folder) {
  std::ifstream in(folder + "/R1.qdx", std::ios::binary);
  std::set<std::string> out;
  char rec[27];
  while (in.read(rec, sizeof rec)) {
    const auto len = static_cast<unsigned char>(rec[1]);
    out.insert(std::string(rec + 2, std::min<std::size_t>(len, 23)));
  }
  return out;
}

struct Share {
  long hit = 0, all = 0;
  std::map<std::string, long> misses;
  void Count(bool ok, const std::string& what) {
    ++all;
    if (ok) ++hit; else ++misses[what];
  }
  double Percent() const { return all ? 100.0 * hit / all : 0.0; }
};

void PrintMisses(const char* title, const Share& s, int top) {
  std::vector<std::pair<long, std::string>> v;
  for (const auto& [k, n] : s.misses) v.emplace_back(n, k);
  std::sort(v.begin(), v.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first > b.first : a.second < b.second;
  });
  std::cout << "  commonest misses of " << title << ":";
  for (int i = 0; i < top && i < static_cast<int>(v.size()); ++i)
    std::cout << " " << rtl::Cp1252ToUtf8(v[i].second) << " (" << v[i].first << ")";
  std::cout << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: zvk_measure DATA_FOLDER FILE.conllu...\n";
    return 2;
  }
  const std::string folder = argv[1];
  rtl::SetDriveRoot('M', folder);
  try {
    zvk::LoadDataFiles("M:\\");
  } catch (const rtl::EInOutError& e) {
    std::cerr << "zvk_measure: loading " << folder << " failed: " << e.what() << "\n";
    return 2;
  }
  if (std::string_view(argv[2]) == "--words") {
    struct Printer : zvk::OutlineSink {
      void AddChild(std::int32_t, std::string_view line) override {
        std::cout << "  " << rtl::Cp1252ToUtf8(line) << "\n";
      }
    } printer;
    zvk::ResultOutline = &printer;
    zvk::Lookup.WordMode = true;
    for (int i = 3; i < argc; ++i) {
      std::cout << argv[i] << "\n";
      zvk::LookupWord(Normalise(argv[i]));
    }
    zvk::ResultOutline = nullptr;
    return 0;
  }
  const std::set<std::string> headwords = ReadHeadwords(folder);
  static const std::set<std::string> kNonWords = {"PUNCT", "NUM", "SYM", "PROPN", "X"};

  Share a, c;
  std::map<std::string, long> levels;
  long words = 0;
  std::map<std::string, long> unlevelled;
  HeadwordCollector collector;
  zvk::ResultOutline = &collector;

  for (int i = 2; i < argc; ++i) {
    Share fileA;
    for (const Token& t : ReadTreebank(argv[i])) {
      if (t.form.empty() || t.form.size() > 30) continue;
      collector.headwords.clear();
      zvk::Lookup.WordMode = true;
      zvk::Lookup.ParentItem = 0;
      zvk::LookupWord(t.form);
      const bool listed = collector.headwords.count(t.lemma) > 0;
      if (headwords.count(t.lemma)) {
        a.Count(listed, t.form + ">" + t.lemma);
        fileA.Count(listed, "");
      }
      if (t.encliticVerb && headwords.count(t.lemma)) c.Count(listed, t.form + ">" + t.lemma);

      if (!kNonWords.count(t.upos)) {
        const std::string level = zvk::TextModeLevel(t.form).str();
        ++levels[level];
        ++words;
        if (level == "?") ++unlevelled[t.form];
      }
    }
    std::printf("%s: (a) %.2f%% of %ld\n", argv[i], fileA.Percent(), fileA.all);
  }
  zvk::ResultOutline = nullptr;

  std::printf("(a) gold lemma listed: %.2f%% (%ld of %ld tokens whose lemma is a headword)\n",
              a.Percent(), a.hit, a.all);
  PrintMisses("(a)", a, 40);
  std::printf("(b) word tokens with a level: %ld tokens;", words);
  for (const char* lv : {"F", "U", "D", "?"})
    std::printf(" %s %.2f%%", lv, words ? 100.0 * levels[lv] / words : 0.0);
  std::printf("\n");
  Share b;
  b.misses = unlevelled;
  PrintMisses("(b), no level", b, 40);
  std::printf("(c) enclitic forms analysed to their verb: %.2f%% (%ld of %ld)\n", c.Percent(),
              c.hit, c.all);
  PrintMisses("(c)", c, 30);
  return 0;
}
