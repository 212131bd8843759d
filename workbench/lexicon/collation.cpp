#include "collation.h"

#include <array>
#include <cstdint>

namespace zvk {
namespace {

struct Tables {
  std::array<std::uint8_t, 256> accentClass{};
  std::array<std::uint8_t, 256> accentIndex{};
  std::array<std::uint8_t, 256> position{};
};

constexpr Tables BuildTables() {
  Tables t;
  for (int cls = 0; cls < 6; ++cls) {
    const std::string_view s = AccentClasses[cls];
    for (std::size_t i = 0; i < s.size(); ++i) {
      const auto c = static_cast<unsigned char>(s[i]);
      // The classes are tried in order, so a character keeps its first class.
      if (t.accentClass[c] == 0) {
        t.accentClass[c] = static_cast<std::uint8_t>(cls + 1);
        t.accentIndex[c] = static_cast<std::uint8_t>(i + 1);
      }
    }
  }
  for (std::size_t i = CollationAlphabet.size(); i-- > 0;)
    t.position[static_cast<unsigned char>(CollationAlphabet[i])] = static_cast<std::uint8_t>(i + 1);
  return t;
}

constexpr Tables kTables = BuildTables();

inline bool SameClass(unsigned char a, unsigned char b) {
  return kTables.accentClass[a] != 0 && kTables.accentClass[a] == kTables.accentClass[b];
}

inline int Pos(unsigned char c) { return kTables.position[c]; }

}  // namespace

int AccentClassOf(unsigned char c) { return kTables.accentClass[c]; }
int AccentIndexOf(unsigned char c) { return kTables.accentIndex[c]; }
int AlphabetPosition(unsigned char c) { return Pos(c); }

bool SortsBefore(std::string_view A, std::string_view B) {
  const auto* a = reinterpret_cast<const unsigned char*>(A.data());
  const auto* b = reinterpret_cast<const unsigned char*>(B.data());
  const std::size_t la = A.size(), lb = B.size();
  const std::size_t m = la < lb ? la : lb;
  std::size_t d = 0;  // first position (from 0) where the bytes differ
  while (d < m && a[d] == b[d]) ++d;

  // Most pairs differ by letters of different alphabet positions and classes:
  // then that first difference decides under every rule below.
  if (d < m) {
    const unsigned char x = a[d], y = b[d];
    const int px = Pos(x), py = Pos(y);
    if (px != py && !SameClass(x, y)) return px < py;
  }

  // Last-character rule: equal lengths, equal but for the last character.
  if (la == lb && d + 1 >= la) {
    if (la == 0) return false;  // nothing against nothing: 0 < 0 fails
    const unsigned char x = a[m - 1], y = b[m - 1];
    if (SameClass(x, y)) return kTables.accentIndex[x] < kTables.accentIndex[y];
    return Pos(x) < Pos(y);
  }
  // Prefix rule: the shorter is a byte-exact prefix of the longer.
  if (d == m) return la < lb;
  // Position rule: the first position whose characters are of different
  // classes and different alphabet positions decides.
  for (std::size_t i = d; i < m; ++i) {
    const unsigned char x = a[i], y = b[i];
    if (x == y || SameClass(x, y)) continue;
    const int px = Pos(x), py = Pos(y);
    if (px != py) return px < py;
  }
  // No position decided: the last position compared does, by the alphabet.
  return Pos(a[m - 1]) < Pos(b[m - 1]);
}

}  // namespace zvk
