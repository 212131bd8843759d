/*
 * Builds the general list operations on the few primitives a concrete list supplies, then gives a
 * vector-backed list and streams over a file and over memory. The vector-backed list checks an
 * index before touching its storage and raises EListError for a bad one. ReadToEnd uses just Size,
 * Position and Read, so it works for both streams.
 */
#include "classes.h"

#include <algorithm>
#include <cstring>

#include "rtl/dospath.h"

namespace vcl {

// Fallback for lists without a replace of their own. It relies on Insert accepting an index equal
// to the count, which is the case once the last item has been deleted.
void TStrings::Put(std::int32_t index, std::string_view s) {
  Delete(index);
  Insert(index, s);
}

std::int32_t TStrings::Add(std::string_view s) {
  const std::int32_t at = Count();
  Insert(at, s);
  return at;
}

void TStrings::Move(std::int32_t from, std::int32_t to) {
  if (from == to) return;
  if (from < 0 || from >= Count() || to < 0 || to >= Count()) throw EListError();
  // `to` is the index after the removal: moving 0 to 2 in A, B, C first leaves B, C, then inserts
  // at 2 to give B, C, A.
  const std::string s = Get(from);
  Delete(from);
  Insert(to, s);
}

std::int32_t TStrings::IndexOf(std::string_view s) const {
  const std::int32_t n = Count();
  for (std::int32_t i = 0; i < n; ++i)
    if (Get(i) == s) return i;
  return -1;
}

void TStrings::Assign(const std::vector<std::string>& items) {
  Clear();
  for (const auto& s : items) Add(s);
}

std::string TStringList::Get(std::int32_t index) const {
  if (index < 0 || index >= Count()) throw EListError();
  return items_[static_cast<std::size_t>(index)];
}

void TStringList::Put(std::int32_t index, std::string_view s) {
  if (index < 0 || index >= Count()) throw EListError();
  items_[static_cast<std::size_t>(index)] = std::string(s);
}

void TStringList::Insert(std::int32_t index, std::string_view s) {
  if (index < 0 || index > Count()) throw EListError();
  items_.insert(items_.begin() + index, std::string(s));
}

void TStringList::Delete(std::int32_t index) {
  if (index < 0 || index >= Count()) throw EListError();
  items_.erase(items_.begin() + index);
}

std::string TStream::ReadToEnd() {
  std::string out;
  const std::int64_t left = std::max<std::int64_t>(0, Size() - Position());
  out.resize(static_cast<std::size_t>(left));
  std::size_t got = 0;
  while (got < out.size()) {
    // Read takes a 32-bit count, so a long rest is fetched in pieces of at most 2^30 bytes.
    const auto chunk = static_cast<std::int32_t>(std::min<std::size_t>(out.size() - got, 1 << 30));
    const std::int32_t n = Read(out.data() + got, chunk);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  // A read that ended early gives a shorter text, without a tail of zero bytes.
  out.resize(got);
  return out;
}

TFileStream::TFileStream(const std::string& dosName) {
  if (auto host = rtl::ResolveDosPath(dosName)) f_ = std::fopen(host->c_str(), "rb");
  if (!f_) throw EFOpenError(dosName);
}

TFileStream::~TFileStream() {
  if (f_) std::fclose(f_);
}

std::int32_t TFileStream::Read(void* buffer, std::int32_t count) {
  // A negative count would become a huge one in the cast to size_t.
  if (count <= 0) return 0;
  return static_cast<std::int32_t>(std::fread(buffer, 1, static_cast<std::size_t>(count), f_));
}

std::int64_t TFileStream::Size() const {
  // Measuring moves the file's one position, so it is saved here and put back below.
  const long here = std::ftell(f_);
  std::fseek(f_, 0, SEEK_END);
  const long size = std::ftell(f_);
  std::fseek(f_, here, SEEK_SET);
  return size;
}

std::int64_t TFileStream::Position() const { return std::ftell(f_); }

void TFileStream::SetPosition(std::int64_t pos) { std::fseek(f_, static_cast<long>(pos), SEEK_SET); }

std::int32_t TMemoryStream::Read(void* buffer, std::int32_t count) {
  // With 10 bytes, position 7 and count 5 this yields 3. The inner max keeps the upper bound from
  // falling below 0, which clamp requires.
  const std::int64_t n = std::clamp<std::int64_t>(Size() - pos_, 0, std::max(0, count));
  if (n) std::memcpy(buffer, bytes_.data() + pos_, static_cast<std::size_t>(n));
  pos_ += n;
  return static_cast<std::int32_t>(n);
}

void TMemoryStream::SetPosition(std::int64_t pos) { pos_ = std::clamp<std::int64_t>(pos, 0, Size()); }

}  // namespace vcl
