// Storage of HeadwordIndex: the nodes are allocated in one block in list
// order, so that node i's FNext is node i + 1, and their keys are kept side by
// side as well, so that a scan from the head compares several keys at a time.
// The scan still visits the nodes in list order and returns the first match.
// When the keys rise strictly along the list, as the lexicon compiler writes
// them, every key stands once and in order, and the first match is found by
// bisection instead, with the same result.
#pragma once

#include <cstdint>
#include <vector>

#include "datafiles.h"

namespace zvk {

class HeadwordStore {
 public:
  void Reserve(std::int64_t n);
  void Append(std::int16_t key, std::uint16_t recordNo);
  THeadwordIndexNode* Head() { return nodes_.empty() ? nullptr : nodes_.data(); }
  bool empty() const { return nodes_.empty(); }
  void Clear();
  // The first node, from the head, whose key equals `key`; null when none.
  THeadwordIndexNode* Find(std::int16_t key);

 private:
  void Relink();
  std::vector<THeadwordIndexNode> nodes_;
  std::vector<std::int16_t> keys_;
  bool rising_ = true;  // every key above the one before it
};

extern HeadwordStore HeadwordNodes;

}  // namespace zvk
