// Shared pieces of the fuzz targets: a scratch folder on drive T: that lives
// as long as the process, the packing of several files into one fuzz input,
// and an outline that only checks and counts the lines it is given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lexicon/lookup.h"

namespace fuzz {

// A fresh folder under the temporary folder, bound to drive T:, removed when
// the process ends. Each call with a new tag makes another one.
const std::filesystem::path& ScratchFolder(const std::string& tag);

// The eleven data files as one input: for each file in zvk::kDataFileNames, a
// 32-bit little-endian length and that many bytes. The length 0xFFFFFFFF
// stands for a missing file; a length beyond the input takes what is left.
inline constexpr std::uint32_t kMissingFile = 0xFFFFFFFF;
std::vector<std::optional<std::string>> UnpackFiles(const std::uint8_t* data, std::size_t size,
                                                    std::size_t count);
std::string PackFiles(const std::vector<std::optional<std::string>>& files);

// The source tables of a lexicon as one input: the tables of `kTableOrder`
// separated by NUL bytes; a table after the last NUL is missing.
extern const char* const kTableOrder[8];
std::vector<std::optional<std::string>> SplitTables(const std::uint8_t* data, std::size_t size);

// Writes each file present into `folder` and removes each missing one.
void WriteFiles(const std::filesystem::path& folder, const char* const* names,
                const std::vector<std::optional<std::string>>& files, bool dropBackslash);

// Counts the lookup's lines and checks each is a text of at most 255 bytes.
struct CountingOutline : zvk::OutlineSink {
  void AddChild(std::int32_t parentIndex, std::string_view textCp1252) override;
  std::size_t lines = 0;
};

// Looks `word` up in word mode into `outline` when `wordMode`, else in text
// mode, as the word analysis and the text analysis do. The word is lowered
// and cut to 30 bytes, as both callers hand it over.
void LookUp(std::string_view word, bool wordMode, CountingOutline& outline);

}  // namespace fuzz
