// The level counters of the text analysis, zeroed when the window is created.
#pragma once

#include <cstdint>

namespace zvk {

inline std::int32_t CountF = 0;
inline std::int32_t CountU = 0;
inline std::int32_t CountD = 0;
inline std::int32_t CountNone = 0;

}  // namespace zvk
