// String lists and streams of the class library. Texts are in code page 1252
// (or in the OEM code page where a control's face draws it).
#pragma once

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vcl {

// An index outside a list.
class EListError : public std::runtime_error {
 public:
  EListError() : std::runtime_error("List index out of bounds") {}
};

// A list of texts. Controls keep their lists in their widgets; a TStringList
// keeps its own.
class TStrings {
 public:
  virtual ~TStrings() = default;
  virtual std::int32_t Count() const = 0;
  virtual std::string Get(std::int32_t index) const = 0;
  virtual void Put(std::int32_t index, std::string_view s);
  virtual void Insert(std::int32_t index, std::string_view s) = 0;
  virtual void Delete(std::int32_t index) = 0;
  virtual void Clear() = 0;

  std::string operator[](std::int32_t index) const { return Get(index); }
  // Adds at the end; returns the new item's index.
  std::int32_t Add(std::string_view s);
  // Moves the item at `from` so that it stands at `to`.
  void Move(std::int32_t from, std::int32_t to);
  // The first item equal to `s` (byte-wise), or -1.
  std::int32_t IndexOf(std::string_view s) const;
  void Assign(const std::vector<std::string>& items);
};

class TStringList : public TStrings {
 public:
  std::int32_t Count() const override { return static_cast<std::int32_t>(items_.size()); }
  std::string Get(std::int32_t index) const override;
  void Put(std::int32_t index, std::string_view s) override;
  void Insert(std::int32_t index, std::string_view s) override;
  void Delete(std::int32_t index) override;
  void Clear() override { items_.clear(); }

 private:
  std::vector<std::string> items_;
};

// A file stream that cannot be opened: "Cannot open file %s" with the full
// file name.
class EFOpenError : public std::runtime_error {
 public:
  explicit EFOpenError(const std::string& fileName)
      : std::runtime_error("Cannot open file " + fileName) {}
};

class TStream {
 public:
  virtual ~TStream() = default;
  // Reads up to `count` bytes; returns how many were read.
  virtual std::int32_t Read(void* buffer, std::int32_t count) = 0;
  virtual std::int64_t Size() const = 0;
  virtual std::int64_t Position() const = 0;
  virtual void SetPosition(std::int64_t pos) = 0;
  // The bytes from the position to the end; the position moves to the end.
  std::string ReadToEnd();
};

// A file opened by its DOS name for reading (the only mode the programs use).
class TFileStream : public TStream {
 public:
  // Raises EFOpenError with the file's full DOS name when it cannot be
  // opened.
  explicit TFileStream(const std::string& dosName);
  ~TFileStream() override;
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;
  std::int32_t Read(void* buffer, std::int32_t count) override;
  std::int64_t Size() const override;
  std::int64_t Position() const override;
  void SetPosition(std::int64_t pos) override;

 private:
  std::FILE* f_ = nullptr;
};

class TMemoryStream : public TStream {
 public:
  TMemoryStream() = default;
  explicit TMemoryStream(std::string bytes) : bytes_(std::move(bytes)) {}
  std::int32_t Read(void* buffer, std::int32_t count) override;
  std::int64_t Size() const override { return static_cast<std::int64_t>(bytes_.size()); }
  std::int64_t Position() const override { return pos_; }
  void SetPosition(std::int64_t pos) override;
  std::string& Bytes() { return bytes_; }

 private:
  std::string bytes_;
  std::int64_t pos_ = 0;
};

}  // namespace vcl
