// Untyped files: blocks of records of a size chosen when the file is opened
// (128 bytes unless given), read and written with BlockRead and BlockWrite. A
// failing operation raises EInOutError, or leaves its code for IOResult while
// the I/O check is off.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace rtl {

class UntypedFile {
 public:
  UntypedFile() = default;
  ~UntypedFile();
  UntypedFile(const UntypedFile&) = delete;
  UntypedFile& operator=(const UntypedFile&) = delete;

  // Names the file (a DOS name, code page 1252); nothing is opened yet.
  void Assign(std::string dosName);
  const std::string& name() const { return name_; }

  // Opens the existing file for reading, at record 0. Only regular files are
  // opened (others: 5). Errors: 2 file not found, 3 path not found, 5 access
  // denied, 102 no name assigned.
  void Reset(std::size_t recordSize = 128);
  // Creates the file, or empties an existing one, for reading and writing. A
  // read-only file, a folder or anything not a regular file: 5.
  void Rewrite(std::size_t recordSize = 128);
  bool isOpen() const { return fd_ >= 0; }
  // The host descriptor of the open file, or -1.
  int handle() const { return fd_; }
  std::size_t recordSize() const { return recordSize_; }

  // Reads `count` records into `buffer`. With `result`, it gets the number of
  // whole records read and reaching the end is no error; without it, fewer
  // than `count` records fail with 100. The position moves past what was read.
  void BlockRead(void* buffer, std::size_t count, std::size_t* result = nullptr);
  // Writes `count` records. With `result`, it gets the number of whole records
  // written; without it, a short write fails with 101 (disk full).
  void BlockWrite(const void* buffer, std::size_t count, std::size_t* result = nullptr);

  // Positions at record `k` (from 0); past the end is allowed.
  void Seek(std::int64_t k);
  std::int64_t FilePos() const;
  // Whole records in the file.
  std::int64_t FileSize() const;
  bool Eof() const;

  void Close();

 private:
  bool Open(int flags, std::size_t recordSize);

  std::string name_;
  int fd_ = -1;
  bool writable_ = false;
  std::size_t recordSize_ = 128;
  std::uint64_t pos_ = 0;  // byte position
};

}  // namespace rtl
