#include "ioerror.h"

#include <cerrno>

namespace rtl {

std::string IoErrorText(int code) {
  switch (code) {
    case kFileNotFound: return "File not found";
    case kFileAccessDenied: return "File access denied";
    case kReadBeyondEnd: return "Read beyond end of file";
    case kDiskFull: return "Disk full";
    default: return "I/O error " + std::to_string(code);
  }
}

int IoCodeFromErrno(int err) {
  switch (err) {
    case ENOENT: return kFileNotFound;
    case ENOTDIR: return kPathNotFound;
    case EMFILE:
    case ENFILE: return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY: return kFileAccessDenied;
    case ENOSPC:
    case EDQUOT: return kDiskFull;
    default: return kReadFault;
  }
}

}  // namespace rtl
