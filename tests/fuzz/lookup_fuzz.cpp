// Fuzz target: the word lookup on the lexicon the build compiles into its
// data folder. The first byte chooses word mode (odd) or text mode (even),
// the rest is the word.
#include <cstdlib>

#include "fuzzsupport.h"
#include "lexicon/datafiles.h"
#include "rtl/dospath.h"
#include "rtl/ioerror.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  rtl::SetDriveRoot('T', ZVK_DATA_DIR);
  zvk::LoadDataFiles("T:\\");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view word(reinterpret_cast<const char*>(data + 1), size - 1);
  fuzz::CountingOutline outline;
  // The data files are sound: an I/O error here is a fault of the lookup.
  fuzz::LookUp(word, data[0] & 1, outline);
  return 0;
}
