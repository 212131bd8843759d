// Benchmark of the LZ expansion: LZCopy of a compressed program file of
// 20 MB, the size of the workbench on the medium, and its plain copy.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "szdd.h"
#include "win/lzexpand.h"

namespace fs = std::filesystem;

namespace {

// Bytes that compress about as a program does: runs of repeated stretches
// among random ones.
std::string ProgramLike(std::size_t size) {
  std::mt19937 rng(11);
  std::string s;
  s.reserve(size);
  while (s.size() < size) {
    if (s.size() > 4096 && rng() % 2 == 0) {
      const std::size_t from = s.size() - 1 - rng() % 4000, len = 3 + rng() % 15;
      for (std::size_t i = 0; i < len; ++i) s.push_back(s[from + i]);
    } else {
      s.push_back(static_cast<char>(rng()));
    }
  }
  s.resize(size);
  return s;
}

void Expand(benchmark::State& state, bool compressed) {
  const fs::path dir = fs::temp_directory_path() / ("lzexpand_bench_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string data = ProgramLike(20 * 1024 * 1024);
  std::ofstream(dir / "in", std::ios::binary) << (compressed ? medium::CompressSzdd(data, 'E') : data);
  for (auto _ : state) {
    const int in = ::open((dir / "in").c_str(), O_RDONLY);
    const int out = ::open((dir / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const long written = win::LZCopy(in, out);
    ::close(in);
    ::close(out);
    if (written != static_cast<long>(data.size())) state.SkipWithError("LZCopy failed");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(data.size()));
  fs::remove_all(dir);
}

void BM_LzCopyCompressed(benchmark::State& state) { Expand(state, true); }
void BM_LzCopyPlain(benchmark::State& state) { Expand(state, false); }

}  // namespace

BENCHMARK(BM_LzCopyCompressed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LzCopyPlain)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
