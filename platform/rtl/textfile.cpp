#include "textfile.h"

#include <cerrno>

#include "dospath.h"
#include "ioerror.h"

namespace rtl {

TextFile::~TextFile() {
  if (f_) std::fclose(f_);
}

void TextFile::Assign(std::string dosName) { name_ = std::move(dosName); }

void TextFile::CheckOpen(bool forWriting) const {
  if (!f_) throw EInOutError(kFileNotOpen);
  if (forWriting != writing_) throw EInOutError(forWriting ? 105 : 104);
}

void TextFile::Rewrite() {
  if (f_) Close();
  int code = 0;
  auto host = ResolveDosPath(name_, &code);
  if (!host) throw EInOutError(code);
  std::FILE* f = std::fopen(host->c_str(), "wb");
  if (!f) throw EInOutError(IoCodeFromErrno(errno));
  f_ = f;
  writing_ = true;
}

void TextFile::Reset() {
  if (f_) Close();
  int code = 0;
  auto host = ResolveDosPath(name_, &code);
  if (!host) throw EInOutError(code);
  std::FILE* f = std::fopen(host->c_str(), "rb");
  if (!f) throw EInOutError(IoCodeFromErrno(errno));
  f_ = f;
  writing_ = false;
}

void TextFile::Write(std::string_view s) {
  CheckOpen(true);
  if (!s.empty() && std::fwrite(s.data(), 1, s.size(), f_) != s.size())
    throw EInOutError(errno ? IoCodeFromErrno(errno) : kDiskFull);
}

void TextFile::WriteLn(std::string_view s) {
  Write(s);
  Write("\r\n");
}

std::string TextFile::ReadLn() {
  CheckOpen(false);
  std::string line;
  for (;;) {
    const int c = std::fgetc(f_);
    if (c == EOF) {
      if (std::ferror(f_)) throw EInOutError(kReadFault);
      break;
    }
    if (c == '\n') break;
    if (c == '\r') {
      const int n = std::fgetc(f_);
      if (n != '\n' && n != EOF) std::ungetc(n, f_);
      break;
    }
    line += static_cast<char>(c);
  }
  return line;
}

bool TextFile::Eof() {
  CheckOpen(false);
  const int c = std::fgetc(f_);
  if (c == EOF) return true;
  std::ungetc(c, f_);
  return false;
}

void TextFile::Close() {
  if (!f_) throw EInOutError(kFileNotOpen);
  errno = 0;
  const bool flushed = std::fflush(f_) == 0;
  const int err = errno;
  const int rc = std::fclose(f_);
  f_ = nullptr;
  if (!flushed || rc != 0) throw EInOutError(err ? IoCodeFromErrno(err) : kDiskFull);
}

}  // namespace rtl
