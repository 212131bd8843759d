/*
 * Turns one fuzz input into files on disk and runs single words through the lookup. `UnpackFiles`
 * or `SplitTables` cuts the input into optional strings, null meaning a missing file, and
 * `WriteFiles` brings a folder from `ScratchFolder` into that state. Drive T: and the lookup's
 * settings are global, so the order of calls matters.
 */
#include "fuzzsupport.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <system_error>

#include "lexicon/datafiles.h"
#include "rtl/cp1252.h"
#include "rtl/dospath.h"

namespace fuzz {

namespace fs = std::filesystem;

namespace {

// Removes the folders when the process exits normally; the error code keeps a failed removal from
// throwing in the destructor.
struct Scratch {
  std::map<std::string, fs::path> folders;
  ~Scratch() {
    for (const auto& [tag, path] : folders) {
      std::error_code ec;
      fs::remove_all(path, ec);
    }
  }
};

}  // namespace

const fs::path& ScratchFolder(const std::string& tag) {
  static Scratch scratch;
  auto it = scratch.folders.find(tag);
  if (it == scratch.folders.end()) {
    std::string pattern = (fs::temp_directory_path() / ("zvk_fuzz_" + tag + "_XXXXXX")).string();
    // `mkdtemp` replaces the X's in place, so `pattern` then holds the real folder name.
    if (!::mkdtemp(pattern.data())) std::abort();
    it = scratch.folders.emplace(tag, pattern).first;
  }
  // Done on every call, even for a known tag: T: is the folder asked for last.
  rtl::SetDriveRoot('T', it->second.string());
  return it->second;
}

const char* const kTableOrder[8] = {"classes.tsv",    "formdescs.tsv", "headwords.tsv",
                                    "forms.tsv",      "vocabulary.tsv", "enclitics.tsv",
                                    "hosts.tsv",      "vocabola.tsv"};

std::vector<std::optional<std::string>> UnpackFiles(const std::uint8_t* data, std::size_t size,
                                                    std::size_t count) {
  std::vector<std::optional<std::string>> files;
  std::size_t at = 0;
  for (std::size_t i = 0; i < count; ++i) {
    // `at` never passes `size`, so the subtraction cannot wrap. A cut-off length gives an empty
    // file, not a missing one, here and for the files after it.
    if (size - at < 4) {
      files.emplace_back(std::string());
      at = size;
      continue;
    }
    const std::uint32_t n = data[at] | data[at + 1] << 8 | data[at + 2] << 16 |
                            static_cast<std::uint32_t>(data[at + 3]) << 24;
    at += 4;
    if (n == kMissingFile) {
      files.emplace_back(std::nullopt);
      continue;
    }
    const std::size_t take = std::min<std::size_t>(n, size - at);
    files.emplace_back(std::string(reinterpret_cast<const char*>(data + at), take));
    at += take;
  }
  return files;
}

std::string PackFiles(const std::vector<std::optional<std::string>>& files) {
  std::string out;
  for (const auto& f : files) {
    const std::uint32_t n = f ? static_cast<std::uint32_t>(f->size()) : kMissingFile;
    for (int b = 0; b < 4; ++b) out += static_cast<char>(n >> (8 * b) & 0xFF);
    if (f) out += *f;
  }
  return out;
}

std::vector<std::optional<std::string>> SplitTables(const std::uint8_t* data, std::size_t size) {
  std::vector<std::optional<std::string>> tables;
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  std::size_t start = 0;
  for (std::size_t i = 0; i < std::size(kTableOrder); ++i) {
    // One past the end marks that no NUL was left. The input "a" plus NUL gives "a", then an empty
    // table, then missing ones.
    if (start > in.size()) {
      tables.emplace_back(std::nullopt);
      continue;
    }
    const std::size_t nul = in.find('\0', start);
    const std::size_t end = nul == std::string_view::npos ? in.size() : nul;
    tables.emplace_back(std::string(in.substr(start, end - start)));
    start = nul == std::string_view::npos ? in.size() + 1 : nul + 1;
  }
  return tables;
}

void WriteFiles(const fs::path& folder, const char* const* names,
                const std::vector<std::optional<std::string>>& files, bool dropBackslash) {
  for (std::size_t i = 0; i < files.size(); ++i) {
    const fs::path path = folder / (names[i] + (dropBackslash ? 1 : 0));
    // The folder is reused between inputs, so a file left by an earlier one must go.
    if (!files[i]) {
      std::error_code ec;
      fs::remove(path, ec);
      continue;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(files[i]->data(), static_cast<std::streamsize>(files[i]->size()));
    if (!out) std::abort();
  }
}

void CountingOutline::AddChild(std::int32_t, std::string_view text) {
  // Aborting makes the fuzzer report the input as a crash.
  if (text.empty() || text.size() > 255) std::abort();
  ++lines;
}

void LookUp(std::string_view word, bool wordMode, CountingOutline& outline) {
  const std::string lowered = rtl::AnsiLowerCase(word.substr(0, 30));
  zvk::Lookup.WordMode = wordMode;
  zvk::ResultOutline = wordMode ? &outline : nullptr;
  zvk::Lookup.ParentItem = 0;
  if (!wordMode) zvk::Lookup.CurrentLevel = "?";
  zvk::LookupWord(lowered);
  // The outline belongs to the caller, so the global must not keep pointing to it.
  zvk::ResultOutline = nullptr;
}

}  // namespace fuzz
