// Fuzz target: the loading of the eleven data files, then lookups and
// vocabulary searches on what was loaded. A run-time I/O error is the
// program's answer to a damaged file; anything else that goes wrong is a fault.
#include <cstring>

#include "fuzzsupport.h"
#include "lexicon/datafiles.h"
#include "lexicon/searches.h"
#include "rtl/ioerror.h"

namespace {

// Words found in a forms file's bytes: the forms of its first records.
template <std::size_t N>
void FormsOf(const std::optional<std::string>& bytes, std::vector<std::string>& words) {
  if (!bytes) return;
  using Record = zvk::TFormRecord<N>;
  for (std::size_t at = 0; at + sizeof(Record) <= bytes->size() && words.size() < 48;
       at += 3 * sizeof(Record)) {
    Record r;
    std::memcpy(&r, bytes->data() + at, sizeof r);
    words.emplace_back(r.FWordForm.view());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto& folder = fuzz::ScratchFolder("datafiles");
  const auto files = fuzz::UnpackFiles(data, size, zvk::kDataFileCount);
  fuzz::WriteFiles(folder, zvk::kDataFileNames.data(), files, /*dropBackslash=*/true);

  std::vector<std::string> words = {"dimmi", "dammelo", "eccolo", "parlarne", "a", "",
                                    "abcdefghijklmnopqrstuvwxyzabcd"};
  FormsOf<7>(files[2], words);
  FormsOf<10>(files[3], words);
  FormsOf<14>(files[4], words);
  FormsOf<30>(files[5], words);

  zvk::ResetDataFiles();
  fuzz::CountingOutline outline;
  try {
    zvk::LoadDataFiles("T:\\");
    for (std::size_t i = 0; i < words.size(); ++i) {
      fuzz::LookUp(words[i], i % 2 == 0, outline);
      zvk::FindVocabularyEntry(words[i]);
    }
  } catch (const rtl::EInOutError&) {
  }
  zvk::ResetDataFiles();
  return 0;
}
