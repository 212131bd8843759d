// Text files as the run-time library writes and reads them: lines end in
// CR LF when written; CR LF, LF or CR end a line when read. A failing
// operation raises EInOutError, or leaves its code for IOResult while the I/O
// check is off. Only regular files are opened.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace rtl {

class TextFile {
 public:
  TextFile() = default;
  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  void Assign(std::string dosName);
  const std::string& name() const { return name_; }

  // Creates the file, or empties an existing one, for writing.
  void Rewrite();
  // Opens an existing file for reading.
  void Reset();
  bool isOpen() const { return f_ != nullptr; }

  void Write(std::string_view s);
  void WriteLn(std::string_view s = {});

  // Reads the next line without its end; at the end of the file gives "".
  std::string ReadLn();
  bool Eof();

  void Close();

 private:
  bool CheckOpen(bool forWriting) const;
  bool Open(bool forWriting);

  std::string name_;
  std::FILE* f_ = nullptr;
  bool writing_ = false;
};

}  // namespace rtl
