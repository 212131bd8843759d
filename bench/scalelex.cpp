// scalelex TEST_LEXICON_DIR OUTPUT_DIR: writes the source tables of a lexicon
// of realistic size for the benchmarks: the test lexicon plus generated
// headwords (regular verbs with all their forms, nouns, adjectives and
// invariable words) up to about 6,700 headwords and 90,000 forms, with the
// headwords in alphabetical order as in a dictionary. Also writes words.txt,
// a mix of text words: common words, forms of generated headwords, words with
// enclitic pronouns, and unknown words.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Fields = std::vector<std::string>;

// Splits each line at its tabs and keeps empty fields, so a column's index stays fixed: "a", two
// tabs and "b" give three fields, the middle one empty. Empty lines and lines starting with '#'
// give no row, and a file that cannot be opened gives no rows at all.
std::vector<Fields> Read(const fs::path& file) {
  std::vector<Fields> rows;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    Fields f;
    std::size_t start = 0;
    for (;;) {
      const std::size_t tab = line.find('\t', start);
      f.push_back(line.substr(start, tab == std::string::npos ? tab : tab - start));
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    rows.push_back(f);
  }
  return rows;
}

void Write(const fs::path& file, const std::vector<Fields>& rows) {
  std::ofstream out(file, std::ios::trunc);
  for (const Fields& f : rows) {
    for (std::size_t i = 0; i < f.size(); ++i) out << (i ? "\t" : "") << f[i];
    out << '\n';
  }
}

// An xorshift generator with a fixed seed, so every run draws the same sequence. The state must
// not be zero, or it would stay zero. All draws share one stream: adding or removing one changes
// every word generated after it.
struct Rng {
  std::uint64_t s = 0x2545F4914F6CDD1DULL;
  std::uint32_t Next() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return static_cast<std::uint32_t>(s >> 16);
  }
  std::size_t Below(std::size_t n) { return Next() % n; }
};

const char* kSyllables[] = {"ba", "be", "bi", "bo", "ca", "co", "cu", "da", "de", "di", "do",
                            "fa", "fe", "fi", "fo", "ga", "go", "la", "le", "li", "lo", "ma",
                            "me", "mi", "mo", "na", "ne", "no", "pa", "pe", "pi", "po", "ra",
                            "re", "ri", "ro", "sa", "se", "so", "ta", "te", "ti", "to", "va",
                            "ve", "vi", "vo", "bra", "pro", "tra", "stra", "spe", "gra", "fla"};
const char* kCodas[] = {"r", "l", "n", "s", "t", "v", "m", "d", "p"};

struct Headword {
  std::string word, level, cls;
  int oldKey;  // 0 for a generated one
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: scalelex TEST_LEXICON_DIR OUTPUT_DIR\n");
    return 2;
  }
  const fs::path src = argv[1], out = argv[2];
  fs::create_directories(out);
  for (const char* t : {"classes.tsv", "formdescs.tsv", "enclitics.tsv", "hosts.tsv", "vocabola.tsv"})
    fs::copy_file(src / t, out / t, fs::copy_options::overwrite_existing);

  std::vector<Headword> headwords;
  // Columns of the source: key, word, level, class. std::stoi throws on a key that is not a
  // number.
  for (const Fields& f : Read(src / "headwords.tsv"))
    headwords.push_back({f[1], f[2], f[3], std::stoi(f[0])});
  struct Form {
    std::string form;
    std::size_t headword;  // index into headwords
    std::string cat, code;
  };
  // Forms hold an index into headwords instead of a key, since the new keys are known only after
  // the sort. The map is built before the generated headwords are added, as those all have oldKey
  // 0. A form whose key has no headword makes at() throw.
  std::map<int, std::size_t> byOldKey;
  for (std::size_t i = 0; i < headwords.size(); ++i) byOldKey[headwords[i].oldKey] = i;
  std::vector<Form> forms;
  for (const Fields& f : Read(src / "forms.tsv"))
    forms.push_back({f[0], byOldKey.at(std::stoi(f[1])), f[2], f[3]});

  Rng rng;
  std::set<std::string> used;
  for (const Headword& h : headwords) used.insert(h.word);
  auto stem = [&](int syllables) {
    std::string s;
    for (int i = 0; i < syllables; ++i) s += kSyllables[rng.Below(std::size(kSyllables))];
    return s;
  };
  // Draws until the word has at most 17 bytes and is new. The length is tested first, so a word
  // that is too long is never entered in used.
  auto fresh = [&](auto make) {
    for (;;) {
      std::string w = make();
      if (w.size() <= 17 && used.insert(w).second) return w;
    }
  };
  // "D" stands twice, so a draw from the four gives it half the time, and "F" and "U" a quarter
  // each.
  const char* levels[] = {"F", "U", "D", "D"};
  // Endings of a regular verb in -are, by form code 1 to 24 (the test
  // lexicon's descriptions).
  const char* kAre[] = {"are", "ando", "ato", "a", "ate", "o", "i", "a", "iamo", "ate", "ano", "avo",
                        "ava", "ò", "arono", "erò", "erà", "i", "erei", "erebbe", "ata", "ati",
                        "ate", "iamo"};
  std::vector<std::size_t> generatedVerbs, generatedOthers;
  for (int i = 0; i < 3600; ++i) {
    // The root of a verb, one or two syllables and a final consonant, such as "bafor".
    // One-syllable roots number at most 54 * 9 = 486, so at least 3,114 of the 3,600 verbs have
    // two syllables.
    const std::string s = fresh([&] { return stem(1 + static_cast<int>(rng.Below(2))) + kCodas[rng.Below(std::size(kCodas))]; }) ;
    // fresh entered only the root; the infinitive is entered too, so that no later headword
    // repeats it.
    used.insert(s + "are");
    headwords.push_back({s + "are", levels[rng.Below(4)], "1", 0});
    generatedVerbs.push_back(headwords.size() - 1);
    // Code 1 gives "baforare", code 9 "baforiamo". Endings that occur twice, such as "a" at 4 and
    // 8, give two rows with the same form and different codes.
    for (int code = 1; code <= 24; ++code)
      forms.push_back({s + kAre[code - 1], headwords.size() - 1, "15", std::to_string(code)});
  }
  for (int i = 0; i < 2000; ++i) {
    const std::string w = fresh([&] { return stem(2 + static_cast<int>(rng.Below(2))) + "o"; });
    headwords.push_back({w, levels[rng.Below(4)], "3", 0});
    generatedOthers.push_back(headwords.size() - 1);
    forms.push_back({w, headwords.size() - 1, "1", "1"});
    forms.push_back({w.substr(0, w.size() - 1) + "i", headwords.size() - 1, "1", "2"});
  }
  for (int i = 0; i < 900; ++i) {
    const std::string w = fresh([&] { return stem(2 + static_cast<int>(rng.Below(2))) + "oso"; });
    // The word without its final "o": "bafoso" leaves "bafos", which takes o, a, i, e as codes 1
    // to 4.
    const std::string b = w.substr(0, w.size() - 1);
    headwords.push_back({w, levels[rng.Below(4)], "5", 0});
    generatedOthers.push_back(headwords.size() - 1);
    int code = 1;
    for (const char* e : {"o", "a", "i", "e"})
      forms.push_back({b + e, headwords.size() - 1, "2", std::to_string(code++)});
  }
  for (int i = 0; i < 250; ++i) {
    // Five syllables of up to four letters plus "mente" can reach 25 letters, so here the limit of
    // 17 in fresh does reject words.
    const std::string w = fresh([&] { return stem(3 + static_cast<int>(rng.Below(3))) + "mente"; });
    headwords.push_back({w, levels[rng.Below(4)], "6", 0});
    generatedOthers.push_back(headwords.size() - 1);
    forms.push_back({w, headwords.size() - 1, "3", "1"});
  }

  // Keys in alphabetical order of the headwords, as in a dictionary.
  std::vector<std::size_t> order(headwords.size());
  // Indices are sorted, not the headwords themselves, because the forms and generatedVerbs point
  // into headwords by position.
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Compares bytes, so a word starting with an accented letter in UTF-8 comes after "z". Equal
  // words keep their order, those of the test lexicon first.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return headwords[a].word < headwords[b].word; });
  std::vector<int> key(headwords.size());
  std::vector<Fields> hwRows, vocRows;
  for (std::size_t k = 0; k < order.size(); ++k) {
    const Headword& h = headwords[order[k]];
    // Keys start at 1, and the test lexicon's own keys are replaced as well: the headword sorted
    // first gets key 1 wherever it stands in headwords.
    key[order[k]] = static_cast<int>(k + 1);
    hwRows.push_back({std::to_string(k + 1), h.word, h.level, h.cls});
    vocRows.push_back({h.level, h.word, h.cls == "1" ? "v. tr." : "n.", ""});
  }
  std::vector<Fields> formRows;
  // The index becomes the new key here. The rows stay in the order the forms were added, not
  // sorted.
  for (const Form& f : forms) formRows.push_back({f.form, std::to_string(key[f.headword]), f.cat, f.code});
  Write(out / "headwords.tsv", hwRows);
  Write(out / "vocabulary.tsv", vocRows);
  Write(out / "forms.tsv", formRows);

  // The word mix: per 20 words, 9 common words, 6 forms of generated
  // headwords, 3 words with enclitics, 2 unknown words.
  const char* common[] = {"di", "e", "il", "la", "che", "a", "in", "non", "per", "con", "è", "lo",
                          "gli", "le", "ma", "da", "più", "i", "io", "sono", "ha", "ho", "era",
                          "fu", "essere", "avere", "fare", "dire", "bene", "casa", "giorno",
                          "uomo", "donna", "città", "grande", "bello", "nuovo", "perché", "ecco",
                          "parlare", "detto", "fatto", "stato", "anche"};
  const char* enclitic[] = {"parlami", "dimmelo", "mangiarlo", "eccolo", "dammi", "dimmi",
                            "parlagli", "portalo", "guardami", "cercarlo", "vederlo", "farlo"};
  const char* pronouns[] = {"lo", "mi", "gli", "ne", "la", "ti", "melo"};
  std::ofstream words(out / "words.txt", std::ios::trunc);
  // 100 rounds of 20 slots: 900 common words, 600 forms, 300 words with pronouns and 200 unknown
  // ones.
  for (int i = 0; i < 2000; ++i) {
    const int slot = i % 20;
    if (slot < 9) {
      words << common[rng.Below(std::size(common))] << '\n';
    } else if (slot < 15) {
      // Drawn from the whole list, which includes the test lexicon's forms.
      const Form& f = forms[rng.Below(forms.size())];
      words << f.form << '\n';
    } else if (slot < 18) {
      // One in three comes from the fixed list; the others join a generated verb and a pronoun
      // drawn independently.
      if (rng.Below(3) == 0) {
        words << enclitic[rng.Below(std::size(enclitic))] << '\n';
      } else {
        const std::string& v = headwords[generatedVerbs[rng.Below(generatedVerbs.size())]].word;
        const std::string base = rng.Below(2) ? v.substr(0, v.size() - 1)  // "baforar" + "lo"
                                              : v.substr(0, v.size() - 2);  // "bafora" + "mi"
        words << base << pronouns[rng.Below(std::size(pronouns))] << '\n';
      }
    } else {
      // No syllable, consonant or ending used above contains a "z", so this cannot equal a
      // generated form.
      words << stem(2 + static_cast<int>(rng.Below(3))) << "zz" << '\n';
    }
  }
  return 0;
}
