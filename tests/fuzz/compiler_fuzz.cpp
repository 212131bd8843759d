// Fuzz target: the lexicon compiler on source tables, then lookups of the
// compiled forms. A refusal is the compiler's answer to a faulty table;
// anything else that goes wrong is a fault.
#include "compile.h"
#include "fuzzsupport.h"
#include "lexicon/datafiles.h"
#include "rtl/cp1252.h"
#include "sources.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto& source = fuzz::ScratchFolder("sources");
  const auto& output = fuzz::ScratchFolder("output");  // binds T: to the output
  const auto tables = fuzz::SplitTables(data, size);
  fuzz::WriteFiles(source, fuzz::kTableOrder, tables, /*dropBackslash=*/false);
  try {
    lexc::Compile(source.string(), output.string());
  } catch (const lexc::Refusal&) {
    return 0;
  }
  // The forms of the first lines of forms.tsv, looked up in what was written.
  std::vector<std::string> words;
  const std::string& forms = tables[3].value();
  for (std::size_t at = 0; at < forms.size() && words.size() < 16;) {
    const std::size_t end = std::min(forms.find('\n', at), forms.size());
    const std::string_view line = std::string_view(forms).substr(at, end - at);
    words.push_back(rtl::Utf8ToCp1252(line.substr(0, line.find('\t'))));
    at = end + 1;
  }
  zvk::LoadDataFiles("T:\\");
  fuzz::CountingOutline outline;
  for (std::size_t i = 0; i < words.size(); ++i) fuzz::LookUp(words[i], i % 2 == 0, outline);
  zvk::ResetDataFiles();
  return 0;
}
