// The compressed format of the LZ expansion library (SZDD): a 14-byte header
// (signature, method 'A', the name's missing last character, the expanded
// length) and LZSS data over a 4,096-byte window that starts filled with
// blanks.
#pragma once

#include <string>
#include <string_view>

namespace medium {

// The compressed form of `data`; `missingChar` is the last character of the
// file's name that the compressed name leaves out (0 when none).
std::string CompressSzdd(std::string_view data, char missingChar);

}  // namespace medium
