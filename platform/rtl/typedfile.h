// Typed files of fixed-size records, as the run-time library offers them:
// assign a DOS name, open, seek to a record, read one record, test for the end,
// take the size in records, close. A failing operation raises EInOutError, or
// leaves its code for IOResult while the I/O check is off.
//
// Files are opened for reading only, and only regular files are opened. The
// file's bytes are read into memory when it is opened: a positioned read then
// costs a memory copy, and the file changing on disk later (shrunk or
// rewritten by a copy over it) leaves the data as opened.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>

namespace rtl {

class TypedFile {
 public:
  explicit TypedFile(std::size_t recordSize) : recordSize_(recordSize) {}
  ~TypedFile();
  TypedFile(const TypedFile&) = delete;
  TypedFile& operator=(const TypedFile&) = delete;

  std::size_t recordSize() const { return recordSize_; }

  // Names the file (a DOS name, code page 1252); nothing is opened yet.
  void Assign(std::string dosName);
  const std::string& name() const { return name_; }

  // Opens the assigned file for reading, at record 0. An open file is closed
  // first. Errors: 2 file not found, 3 path not found, 5 access denied (also
  // for anything that is not a regular file).
  void Reset();
  bool isOpen() const { return fd_ >= 0; }
  // The host descriptor of the open file, or -1.
  int handle() const { return fd_; }

  // Positions at record `k` (from 0). A position past the end is allowed;
  // the next read then fails.
  void Seek(std::int64_t k) {
    if (fd_ < 0) return Fail(kNotOpen);
    if (k < 0) return Fail(kBadSeek);
    pos_ = static_cast<std::uint64_t>(k) * recordSize_;
  }

  // Reads the record at the position into `buffer` (recordSize bytes) and
  // moves past it. A record that is not whole in the file: 100.
  void Read(void* buffer) { ReadBytes(buffer, recordSize_); }

  // The same for a buffer of the record's own type: the copy has a size
  // known at compile time, which the searches' many small reads gain from.
  template <class Record>
  void Read(Record* buffer) {
    static_assert(std::is_trivially_copyable_v<Record>);
    if (sizeof(Record) != recordSize_) return ReadBytes(buffer, recordSize_);
    if (fd_ < 0) return Fail(kNotOpen);
    if (pos_ > bytes_ || bytes_ - pos_ < sizeof(Record)) return Fail(kPastEnd);
    std::memcpy(static_cast<void*>(buffer), data_.get() + pos_, sizeof(Record));
    pos_ += sizeof(Record);
  }

  // True when the byte position is at or past the end of the file: a trailing
  // partial record is therefore not the end.
  bool Eof() const;

  // A hint that record `k` (from 0) is about to be read: its bytes are
  // fetched into the processor's cache ahead of the read. The file's position
  // and state do not change; a record outside the file is ignored.
  void Prefetch(std::int64_t k) const {
    const auto off = static_cast<std::uint64_t>(k) * recordSize_;
    if (data_ && k >= 0 && off < bytes_) __builtin_prefetch(data_.get() + off);
  }

  // Whole records in the file.
  std::int64_t FileSize() const;
  // The current position in records.
  std::int64_t FilePos() const;

  void Close();

 private:
  static constexpr int kNotOpen = 103, kPastEnd = 100, kBadSeek = 131;
  static void Fail(int code);
  void ReadBytes(void* buffer, std::size_t size);
  void Release();

  std::size_t recordSize_;
  std::string name_;
  int fd_ = -1;
  std::unique_ptr<unsigned char[]> data_;
  std::uint64_t bytes_ = 0;
  std::uint64_t pos_ = 0;  // byte position
};

}  // namespace rtl
