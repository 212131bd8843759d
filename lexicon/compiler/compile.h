// The lexicon compiler: reads the source tables of a folder and writes the
// eleven data files, sorted for the binary searches and verified with them.
#pragma once

#include <string>
#include <string_view>

namespace lexc {

// A total order on texts that agrees with the collation wherever the
// collation decides between texts of ordinary words: the first position whose
// letters differ other than by accent decides by the alphabet; then the
// shorter text; then, between texts that differ only by accents or by
// characters outside the alphabet, the bytes before the last character, and
// the last character by its place in its accent class.
bool CollationSortLess(std::string_view a, std::string_view b);

// Compiles `sourceFolder` into `outputFolder` (host paths). Throws Refusal
// with a message naming the file, line and record at the first fault.
void Compile(const std::string& sourceFolder, const std::string& outputFolder);

}  // namespace lexc
