/*
 * Reads and writes lines through a stdio stream wrapped around a descriptor from OpenRegularFile.
 * Assign stores the name, and Rewrite or Reset opens it in one direction, kept in writing_;
 * CheckOpen refuses transfers in the other direction. Output is buffered, so a write error may
 * first appear in Close.
 */
#include "textfile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "hostfile.h"
#include "ioerror.h"

namespace rtl {

TextFile::~TextFile() {
  if (f_) std::fclose(f_);
}

void TextFile::Assign(std::string dosName) { name_ = std::move(dosName); }

bool TextFile::CheckOpen(bool forWriting) const {
  if (!f_) return IoFail(kFileNotOpen);
  if (forWriting != writing_) return IoFail(forWriting ? kFileNotOpenForOutput : kFileNotOpenForInput);
  return true;
}

bool TextFile::Open(bool forWriting) {
  if (f_) {
    std::fclose(f_);
    f_ = nullptr;
  }
  if (name_.empty()) return IoFail(kFileNotAssigned);
  int code = 0;
  const int fd = OpenRegularFile(name_, forWriting ? O_WRONLY | O_CREAT | O_TRUNC : O_RDONLY, &code);
  if (fd < 0) return IoFail(code);
  std::FILE* f = ::fdopen(fd, forWriting ? "wb" : "rb");
  if (!f) {
    // errno is saved before close can change it; without a stream, the descriptor still has to be
    // closed here.
    code = IoCodeFromErrno(errno);
    ::close(fd);
    return IoFail(code);
  }
  f_ = f;
  writing_ = forWriting;
  return true;
}

void TextFile::Rewrite() { Open(true); }

void TextFile::Reset() { Open(false); }

void TextFile::Write(std::string_view s) {
  if (!CheckOpen(true)) return;
  // Cleared so that a short write which sets no errno can be told apart; it then counts as disk
  // full.
  errno = 0;
  if (!s.empty() && std::fwrite(s.data(), 1, s.size(), f_) != s.size())
    IoFail(errno ? IoCodeFromErrno(errno) : kDiskFull);
}

void TextFile::WriteLn(std::string_view s) {
  Write(s);
  Write("\r\n");
}

std::string TextFile::ReadLn() {
  std::string line;
  if (!CheckOpen(false)) return line;
  for (;;) {
    const int c = std::fgetc(f_);
    if (c == EOF) {
      if (std::ferror(f_)) IoFail(kReadFault);
      break;
    }
    if (c == '\n') break;
    if (c == '\r') {
      // A CR needs one byte of lookahead: in "a\r\nb" the LF is dropped with it, while in "a\rb"
      // the b is pushed back to start the next line.
      const int n = std::fgetc(f_);
      if (n != '\n' && n != EOF) std::ungetc(n, f_);
      break;
    }
    line += static_cast<char>(c);
  }
  return line;
}

bool TextFile::Eof() {
  if (!CheckOpen(false)) return true;
  const int c = std::fgetc(f_);
  if (c == EOF) return true;
  std::ungetc(c, f_);
  return false;
}

void TextFile::Close() {
  if (!f_) {
    IoFail(kFileNotOpen);
    return;
  }
  errno = 0;
  // Flushed separately to keep the errno of the failed write; fclose follows either way, so the
  // file ends up closed even when an error is reported.
  const bool flushed = std::fflush(f_) == 0;
  const int err = errno;
  const int rc = std::fclose(f_);
  f_ = nullptr;
  if (!flushed || rc != 0) IoFail(err ? IoCodeFromErrno(err) : kDiskFull);
}

}  // namespace rtl
