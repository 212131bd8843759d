#include "searches.h"

#include <cstdint>

#include "collation.h"
#include "datafiles.h"

namespace zvk {

std::int16_t LengthClassOf(std::int16_t length) {
  if (length >= 1 && length <= 7) return 1;
  if (length >= 8 && length <= 10) return 2;
  if (length >= 11 && length <= 14) return 3;
  if (length >= 15 && length <= 30) return 4;
  return 0;
}

std::int32_t CeilReal(double x) {
  // The conversion cuts towards zero; values beyond 32 bits are held at the
  // bounds.
  if (!(x > -2147483648.0)) return INT32_MIN;
  if (!(x < 2147483647.0)) return INT32_MAX;
  auto r = static_cast<std::int32_t>(x);
  if (x > r) ++r;
  return r;
}

namespace {

// Reads record k (from 1) of an open data file into its buffer. Record 0
// exists only for an empty file, where the read fails past the end.
template <class Record>
void ReadRecord(TOpenDataFile<Record>& f, std::int32_t k) {
  f.File.Seek(k > 0 ? k - 1 : 0);
  f.File.Read(&f.Buffer);
}

// The binary search of both files over records 1..n; `keyOf` gives the sort
// key of the record in the buffer.
template <class Record, class KeyOf>
TSearchResult Search(TOpenDataFile<Record>& f, std::int32_t n, std::string_view key,
                     KeyOf keyOf) {
  std::int32_t lo = 0, hi = n;
  for (;;) {
    // CeilReal((lo + hi) / 2): the half of a whole number below 2^32 is exact,
    // so it always equals (lo + hi + 1) div 2, which is what is computed here
    // (the floating-point round trip would lengthen every probe).
    const auto mid = static_cast<std::int32_t>((std::int64_t{lo} + hi + 1) / 2);
    if (mid == hi) {
      if (mid == n) {
        ReadRecord(f, mid);
        if (SameText(keyOf(f.Buffer), key)) return {mid, mid};
      }
      return {0, mid};
    }
    // Either half may come next: fetch the records of both next probes, so
    // that their memory latency overlaps this comparison.
    f.File.Prefetch((std::int64_t{lo} + mid + 1) / 2 - 1);
    f.File.Prefetch((std::int64_t{mid} + hi + 1) / 2 - 1);
    ReadRecord(f, mid);
    const std::string_view got = keyOf(f.Buffer);
    if (SameText(got, key)) {
      // Walk back one positioned read a step to the first equal record.
      for (std::int32_t k = mid - 1; k >= 1; --k) {
        ReadRecord(f, k);
        if (!SameText(keyOf(f.Buffer), key)) {
          f.File.Read(&f.Buffer);  // record k + 1, the first equal one
          return {k + 1, k + 1};
        }
      }
      return {1, 1};  // record 1 is equal and in the buffer
    }
    if (SortsBefore(got, key))
      lo = mid;
    else
      hi = mid;
  }
}

}  // namespace

std::int32_t FindFormRecord(std::string_view key) {
  const std::int16_t cls =
      LengthClassOf(static_cast<std::int16_t>(key.size() > 255 ? 255 : key.size()));
  if (cls == 0) return 0;
  return WithFormsFile(cls, [&](auto& f) {
    return Search(f, FormsFileSizes[cls], key,
                  [](const auto& r) { return r.FWordForm.view(); })
        .FFound;
  });
}

TSearchResult FindVocabularyEntry(std::string_view key) {
  return Search(VocabularyFile, VocabularyCount, key,
                [](const TVocabularyEntry& r) { return r.FLemma.view(); });
}

}  // namespace zvk
