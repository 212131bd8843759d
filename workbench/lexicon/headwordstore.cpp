#include "headwordstore.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zvk {

void HeadwordStore::Reserve(std::int64_t n) {
  if (n > 0) {
    nodes_.reserve(static_cast<std::size_t>(n));
    keys_.reserve(static_cast<std::size_t>(n));
    Relink();
  }
}

void HeadwordStore::Relink() {
  for (std::size_t i = 0; i < nodes_.size(); ++i)
    nodes_[i].FNext = i + 1 < nodes_.size() ? &nodes_[i + 1] : nullptr;
}

void HeadwordStore::Append(std::int16_t key, std::uint16_t recordNo) {
  const auto* before = nodes_.data();
  nodes_.push_back({key, recordNo, nullptr});
  keys_.push_back(key);
  if (nodes_.data() != before) {
    Relink();
  } else if (nodes_.size() > 1) {
    nodes_[nodes_.size() - 2].FNext = &nodes_.back();
  }
}

void HeadwordStore::Clear() {
  nodes_ = {};
  keys_ = {};
}

THeadwordIndexNode* HeadwordStore::Find(std::int16_t key) {
  const std::int16_t* k = keys_.data();
  const std::size_t n = keys_.size();
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i want = _mm_set1_epi16(key);
  for (; i + 16 <= n; i += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(k + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(k + i + 8));
    const __m128i hit = _mm_or_si128(_mm_cmpeq_epi16(a, want), _mm_cmpeq_epi16(b, want));
    if (_mm_movemask_epi8(hit) != 0) break;
  }
#endif
  for (; i < n; ++i)
    if (k[i] == key) return &nodes_[i];
  return nullptr;
}

}  // namespace zvk
