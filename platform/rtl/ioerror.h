// The run-time library's I/O exception: an error code and its text.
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
  kReadBeyondEnd = 100,
  kDiskFull = 101,
  kFileNotOpen = 103,
  kReadFault = 30,
};

// "File not found" (2), "File access denied" (5), "Read beyond end of file"
// (100), "Disk full" (101), "I/O error N" for every other code.
std::string IoErrorText(int code);

class EInOutError : public std::runtime_error {
 public:
  explicit EInOutError(int code) : std::runtime_error(IoErrorText(code)), errorCode(code) {}
  int errorCode;
};

// Maps an errno of a failed open or read to the run-time error code.
int IoCodeFromErrno(int err);

}  // namespace rtl
