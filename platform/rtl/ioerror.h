// The run-time library's I/O exception: an error code and its text; and the
// mode in which a failing operation leaves its code for IOResult instead of
// raising.
#pragma once

#include <stdexcept>
#include <string>

namespace rtl {

// Error codes the layer raises.
enum IoErrorCode : int {
  kFileNotFound = 2,
  kPathNotFound = 3,
  kTooManyOpenFiles = 4,
  kFileAccessDenied = 5,
  kCannotRemoveCurrentDir = 16,
  kNoMoreFiles = 18,
  kReadFault = 30,
  kReadBeyondEnd = 100,
  kDiskFull = 101,
  kFileNotAssigned = 102,
  kFileNotOpen = 103,
  kFileNotOpenForInput = 104,
  kFileNotOpenForOutput = 105,
  kInvalidSeek = 131,
};

// "File not found" (2), "File access denied" (5), "Read beyond end of file"
// (100), "Disk full" (101), "I/O error N" for every other code.
std::string IoErrorText(int code);

class EInOutError : public std::runtime_error {
 public:
  explicit EInOutError(int code) : std::runtime_error(IoErrorText(code)), errorCode(code) {}
  int errorCode;
};

// Maps an errno of a failed host operation to the run-time error code.
int IoCodeFromErrno(int err);

// The I/O check. On (the default), a failing file operation of this layer
// raises EInOutError. Off, it leaves its code for IOResult and returns; a
// read that failed leaves its buffer as it was.
bool IoChecks();
void SetIoChecks(bool on);

// Turns the I/O check off for a scope and restores the earlier setting.
class IoChecksOff {
 public:
  IoChecksOff() : was_(IoChecks()) { SetIoChecks(false); }
  ~IoChecksOff() { SetIoChecks(was_); }
  IoChecksOff(const IoChecksOff&) = delete;
  IoChecksOff& operator=(const IoChecksOff&) = delete;

 private:
  bool was_;
};

// The code of the last failing operation since IOResult was last called, or
// 0; calling it clears the code.
int IOResult();

// Reports a failure with `code`: raises when the check is on, otherwise
// leaves the code for IOResult. Returns false, for `return IoFail(c);`.
bool IoFail(int code);

}  // namespace rtl
