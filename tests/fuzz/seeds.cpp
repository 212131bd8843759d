// Writes the seed inputs of the fuzz targets from a lexicon:
//   fuzz_seeds datafiles DATA_FOLDER OUTPUT_FILE   (the eleven data files packed)
//   fuzz_seeds tables SOURCE_FOLDER OUTPUT_FILE    (the source tables joined)
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "fuzzsupport.h"

namespace fs = std::filesystem;

namespace {

std::optional<std::string> Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: fuzz_seeds datafiles|tables FOLDER OUTPUT_FILE\n");
    return 2;
  }
  const std::string mode = argv[1];
  const fs::path folder = argv[2];
  std::string out;
  if (mode == "datafiles") {
    std::vector<std::optional<std::string>> files;
    for (const char* name : zvk::kDataFileNames) files.push_back(Slurp(folder / (name + 1)));
    out = fuzz::PackFiles(files);
  } else if (mode == "tables") {
    for (std::size_t i = 0; i < std::size(fuzz::kTableOrder); ++i) {
      if (i) out += '\0';
      out += Slurp(folder / fuzz::kTableOrder[i]).value_or("");
    }
  } else {
    std::fprintf(stderr, "fuzz_seeds: unknown kind %s\n", argv[1]);
    return 2;
  }
  std::ofstream(argv[3], std::ios::binary) << out;
  return 0;
}
