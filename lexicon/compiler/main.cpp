// lexc SOURCE_DIR OUTPUT_DIR: compiles the source tables of a lexicon into
// the eleven data files of the workbench.
#include <cstdio>
#include <exception>

#include "compile.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: lexc SOURCE_DIR OUTPUT_DIR\n");
    return 2;
  }
  try {
    lexc::Compile(argv[1], argv[2]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "lexc: %s\n", e.what());
    return 1;
  }
  return 0;
}
