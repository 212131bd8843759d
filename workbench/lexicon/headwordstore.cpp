#include "headwordstore.h"

#include <algorithm>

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
  if (!keys_.empty() && key <= keys_.back()) rising_ = false;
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
  rising_ = true;
}

namespace {

// The index of the first of `n` keys equal to `key`, or n. Blocks of 128 keys
// are compared without branches (the compiler vectorises the inner loop, with
// AVX2 where the processor has it), and the block with a match is searched
// key by key.
#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target_clones("avx2", "default")))
#endif
std::size_t FirstEqual(const std::int16_t* k, std::size_t n, std::int16_t key) {
  constexpr std::size_t kBlock = 128;
  std::size_t i = 0;
  for (; i + kBlock <= n; i += kBlock) {
    int hit = 0;
    for (std::size_t j = 0; j < kBlock; ++j) hit |= k[i + j] == key;
    if (hit) break;
  }
  for (; i < n; ++i)
    if (k[i] == key) return i;
  return n;
}

}  // namespace

THeadwordIndexNode* HeadwordStore::Find(std::int16_t key) {
  std::size_t i;
  if (rising_) {
    i = static_cast<std::size_t>(std::lower_bound(keys_.begin(), keys_.end(), key) - keys_.begin());
    if (i < keys_.size() && keys_[i] != key) i = keys_.size();
  } else {
    i = FirstEqual(keys_.data(), keys_.size(), key);
  }
  return i < nodes_.size() ? &nodes_[i] : nullptr;
}

}  // namespace zvk
