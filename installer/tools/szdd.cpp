#include "szdd.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace medium {
namespace {

constexpr int kWindow = 4096;
constexpr int kStart = kWindow - 16;  // the window position of the first byte
constexpr int kMinMatch = 3;
constexpr int kMaxMatch = 18;
constexpr int kHashSize = 1 << 14;
constexpr int kMaxChain = 64;

int Hash(const unsigned char* p) { return ((p[0] << 6) ^ (p[1] << 3) ^ p[2]) & (kHashSize - 1); }

}  // namespace

std::string CompressSzdd(std::string_view data, char missingChar) {
  std::string out = {'S', 'Z', 'D', 'D', '\x88', '\xF0', '\x27', '\x33', 'A', missingChar};
  const std::uint32_t n = static_cast<std::uint32_t>(data.size());
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(n >> (8 * i)));

  const auto* in = reinterpret_cast<const unsigned char*>(data.data());
  const int size = static_cast<int>(data.size());
  std::vector<int> head(kHashSize, -1), prev(size, -1);
  auto insert = [&](int i) {
    if (i + kMinMatch > size) return;
    const int h = Hash(in + i);
    prev[i] = head[h];
    head[h] = i;
  };

  // A control byte, then up to eight items: a set bit for a literal byte, a
  // clear one for a match given by its window position and length.
  std::size_t controlAt = 0;
  int bit = 8;
  int pos = 0;
  while (pos < size) {
    if (bit == 8) {
      controlAt = out.size();
      out.push_back(0);
      bit = 0;
    }
    int bestLen = 0, bestAt = 0;
    if (pos + kMinMatch <= size) {
      const int limit = std::min(kMaxMatch, size - pos);
      int chain = 0;
      // Matches reach back less than a window, so the expander still holds
      // every byte they copy.
      for (int c = head[Hash(in + pos)]; c >= 0 && pos - c < kWindow - kMaxMatch && chain < kMaxChain;
           c = prev[c], ++chain) {
        int len = 0;
        while (len < limit && in[c + len] == in[pos + len]) ++len;
        if (len > bestLen) {
          bestLen = len;
          bestAt = c;
          if (len == limit) break;
        }
      }
    }
    if (bestLen >= kMinMatch) {
      const int windowPos = (kStart + bestAt) & (kWindow - 1);
      out.push_back(static_cast<char>(windowPos & 0xFF));
      out.push_back(static_cast<char>(((windowPos >> 4) & 0xF0) | (bestLen - kMinMatch)));
      for (int k = 0; k < bestLen; ++k) insert(pos + k);
      pos += bestLen;
    } else {
      out[controlAt] = static_cast<char>(static_cast<unsigned char>(out[controlAt]) | (1u << bit));
      out.push_back(static_cast<char>(in[pos]));
      insert(pos);
      ++pos;
    }
    ++bit;
  }
  return out;
}

}  // namespace medium
