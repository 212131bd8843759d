// Benchmarks of the lexicon lookups.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "lexicon/collation.h"
#include "lexicon/datafiles.h"
#include "lexicon/lookup.h"
#include "lexicon/searches.h"
#include "rtl/cp1252.h"
#include "rtl/dospath.h"

namespace fs = std::filesystem;

namespace {

// The benchmark's word mix, in code page 1252.
const std::vector<std::string>& Words() {
  // Filled on the first call and kept, so a benchmark that fetches the list before its loop does
  // not time the reading or the conversion.
  static const std::vector<std::string> words = [] {
    std::vector<std::string> w;
    std::ifstream in(ZVK_BENCH_WORDS);
    std::string line;
    while (std::getline(in, line)) w.push_back(rtl::Utf8ToCp1252(line));
    return w;
  }();
  return words;
}

void LoadFrom(const std::string& hostFolder) {
  // The order matters: the old files are dropped first, and drive B must point at the folder
  // before the load, which names its path by that drive.
  zvk::ResetDataFiles();
  rtl::SetDriveRoot('B', hostFolder);
  zvk::LoadDataFiles("B:\\");
}

void BM_SortsBefore(benchmark::State& state) {
  const auto& w = Words();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(zvk::SortsBefore(w[i], w[i + 1]));
    // Wraps at size - 1 because each step also reads w[i + 1]: with 2,000 words i runs from 0 to
    // 1998, and the last pair is 1998 and 1999. The list needs at least two words.
    i = (i + 1) % (w.size() - 1);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SortsBefore);

// A forms file of four-letter forms (65,535 at most), searched for keys
// spread over it.
void BM_FindFormRecord(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const fs::path dir = fs::temp_directory_path() / ("zvk_bench_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::vector<std::string> keys;
  {
    std::string bytes;
    for (int i = 0; i < count; ++i) {
      zvk::TFormRecord<7> r{};
      // The index in base 26, highest digit first, so the forms are written in ascending order: 27
      // gives "aabb", 65,534 gives "dsyo".
      const char w[4] = {static_cast<char>('a' + i / (26 * 26 * 26)),
                         static_cast<char>('a' + i / (26 * 26) % 26),
                         static_cast<char>('a' + i / 26 % 26), static_cast<char>('a' + i % 26)};
      r.FWordForm = std::string_view(w, 4);
      r.FHeadwordKey = 1;
      bytes.append(reinterpret_cast<const char*>(&r), sizeof r);
      // Every seventh form becomes a key, so each search is for a form the file has: 147 keys for
      // 1,023 forms, 9,363 for 65,535.
      if (i % 7 == 0) keys.emplace_back(w, 4);
    }
    // Every other data file empty.
    for (const char* name : zvk::kDataFileNames)
      std::ofstream(dir / (name + 1), std::ios::binary) << (name == zvk::kFormsNames[1] ? bytes : "");
  }
  LoadFrom(dir.string());
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(zvk::FindFormRecord(keys[i]));
    i = (i + 1) % keys.size();
  }
  state.SetItemsProcessed(state.iterations());
  zvk::ResetDataFiles();
  fs::remove_all(dir);
}
BENCHMARK(BM_FindFormRecord)->Arg(1023)->Arg(65535);

// LookupWord in text mode over the word mix; one item is one word.
void BM_LookupWordTextMode(benchmark::State& state) {
  LoadFrom(ZVK_BENCH_DATA_DIR);
  const auto& w = Words();
  std::size_t found = 0;
  for (auto _ : state) {
    for (const std::string& word : w) found += zvk::TextModeLevel(word) != "?";
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * w.size()));
  // found adds up over all iterations, each a pass over the whole list, so this divisor gives a
  // share between 0 and 1.
  state.counters["found_share"] =
      static_cast<double>(found) / static_cast<double>(state.iterations() * w.size());
  // Read before ResetDataFiles, while the lexicon is still loaded.
  state.counters["forms"] =
      zvk::FormsFileSizes[1] + zvk::FormsFileSizes[2] + zvk::FormsFileSizes[3] + zvk::FormsFileSizes[4];
  state.counters["headwords"] = static_cast<double>(zvk::HeadwordFile.File.FileSize());
  zvk::ResetDataFiles();
}
BENCHMARK(BM_LookupWordTextMode);

}  // namespace

BENCHMARK_MAIN();
