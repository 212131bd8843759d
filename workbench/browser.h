// The vocabulary browser's window over "\Zvk.qdx": fifteen entries around the
// current one, which stands on the centre line.
#pragma once

#include <array>
#include <cstdint>

#include "lexicon/datafiles.h"

namespace zvk {

inline constexpr int kBrowserLines = 15;
inline constexpr int kCentreLine = 8;

// Entry k - 1 is what line LabVoc<k> shows; a blank entry has four empty texts.
extern std::array<TVocabularyEntry, kBrowserLines> BrowserWindow;
// The 0-based record positions shown on the first and the last line; the
// centre line shows WindowTop + 7. Positions outside the file are blank lines.
extern std::int32_t WindowTop;
extern std::int32_t WindowBottom;

}  // namespace zvk
