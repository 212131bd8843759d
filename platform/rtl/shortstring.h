// Length-prefixed text of at most N bytes (N <= 255), as the run-time library
// stores it: one length byte, then N bytes of which the first `length` count.
// Longer values are cut on assignment; comparison is byte-wise, unsigned, with
// the shorter string first on equal prefixes. The layout is exactly N + 1
// bytes, so a ShortString<N> can stand as a field of a record read from a file.
#pragma once

#include <algorithm>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace rtl {

template <std::size_t N>
class ShortString {
  static_assert(N >= 1 && N <= 255, "a short string holds 1 to 255 bytes");

 public:
  static constexpr std::size_t kMax = N;

  ShortString() = default;
  ShortString(std::string_view s) { assign(s); }  // NOLINT: implicit like Pascal
  ShortString(const char* s) { assign(std::string_view(s)); }  // NOLINT
  template <std::size_t M>
  ShortString(const ShortString<M>& o) {  // NOLINT
    assign(o.view());
  }

  ShortString& operator=(std::string_view s) {
    assign(s);
    return *this;
  }
  ShortString& operator=(const char* s) {
    assign(std::string_view(s));
    return *this;
  }
  template <std::size_t M>
  ShortString& operator=(const ShortString<M>& o) {
    assign(o.view());
    return *this;
  }

  void assign(std::string_view s) {
    const std::size_t n = std::min(s.size(), N);
    if (n) std::memmove(data_, s.data(), n);
    len_ = static_cast<std::uint8_t>(n);
  }

  // The length byte of a record read from a damaged file may exceed N; the
  // value never reaches past the field.
  std::size_t length() const { return std::min<std::size_t>(len_, N); }
  bool empty() const { return length() == 0; }
  std::string_view view() const { return {data_, length()}; }
  std::string str() const { return std::string(view()); }
  const char* data() const { return data_; }

  // Zero-based byte access; no range check beyond the field.
  char operator[](std::size_t i) const { return data_[i]; }
  unsigned char byte(std::size_t i) const {
    return static_cast<unsigned char>(data_[i]);
  }
  char back() const { return empty() ? '\0' : data_[length() - 1]; }

  // Pascal's Copy(S, 1, n): the first n characters.
  ShortString left(std::size_t n) const {
    return ShortString(view().substr(0, std::min(n, length())));
  }
  // The last n characters.
  ShortString right(std::size_t n) const {
    const std::size_t l = length();
    n = std::min(n, l);
    return ShortString(view().substr(l - n));
  }

  // Appends, cutting at N.
  ShortString& operator+=(std::string_view s) {
    const std::size_t l = length();
    const std::size_t n = std::min(s.size(), N - l);
    if (n) std::memmove(data_ + l, s.data(), n);
    len_ = static_cast<std::uint8_t>(l + n);
    return *this;
  }
  ShortString& operator+=(char c) { return *this += std::string_view(&c, 1); }
  template <std::size_t M>
  ShortString& operator+=(const ShortString<M>& o) {
    return *this += o.view();
  }

 private:
  std::uint8_t len_ = 0;
  char data_[N] = {};
};

// Byte-wise comparison of two texts, unsigned, shorter first on equal prefix.
inline int CompareBytes(std::string_view a, std::string_view b) {
  const std::size_t m = std::min(a.size(), b.size());
  if (m) {
    const int c = std::memcmp(a.data(), b.data(), m);
    if (c != 0) return c < 0 ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

template <std::size_t N, std::size_t M>
bool operator==(const ShortString<N>& a, const ShortString<M>& b) {
  return a.view() == b.view();
}
template <std::size_t N>
bool operator==(const ShortString<N>& a, std::string_view b) {
  return a.view() == b;
}
template <std::size_t N>
bool operator==(const ShortString<N>& a, const char* b) {
  return a.view() == std::string_view(b);
}
template <std::size_t N, std::size_t M>
std::strong_ordering operator<=>(const ShortString<N>& a, const ShortString<M>& b) {
  return CompareBytes(a.view(), b.view()) <=> 0;
}
template <std::size_t N>
std::strong_ordering operator<=>(const ShortString<N>& a, std::string_view b) {
  return CompareBytes(a.view(), b) <=> 0;
}

// Concatenation gives a string of the largest kind, cut at 255 like the
// run-time library's; the assignment that follows cuts it further.
template <std::size_t N>
ShortString<255> operator+(const ShortString<N>& a, std::string_view b) {
  ShortString<255> r(a.view());
  r += b;
  return r;
}
template <std::size_t N, std::size_t M>
ShortString<255> operator+(const ShortString<N>& a, const ShortString<M>& b) {
  return a + b.view();
}
template <std::size_t N>
ShortString<255> operator+(std::string_view a, const ShortString<N>& b) {
  ShortString<255> r(a);
  r += b.view();
  return r;
}

using String255 = ShortString<255>;

}  // namespace rtl
