/*
 * Keeps one check setting and one pending error code that every failing operation shares. IoFail
 * either throws or stores the code, and a later failure replaces one not yet fetched by IOResult,
 * which empties the slot.
 */
#include "ioerror.h"

#include <cerrno>

namespace rtl {
namespace {

bool checks = true;
int pending = 0;

}  // namespace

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
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return kPathNotFound;
    case EMFILE:
    case ENFILE: return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case EEXIST:
    case ENOTEMPTY:
    case EBUSY:
    case ENXIO: return kFileAccessDenied;
    case ENOSPC:
    case EDQUOT: return kDiskFull;
    // An errno without a case above, EIO for example, is reported as 30.
    default: return kReadFault;
  }
}

bool IoChecks() { return checks; }
void SetIoChecks(bool on) { checks = on; }

int IOResult() {
  const int code = pending;
  pending = 0;
  return code;
}

bool IoFail(int code) {
  // The throw leaves before the store, so a raised error never shows up in IOResult as well.
  if (checks) throw EInOutError(code);
  pending = code;
  return false;
}

}  // namespace rtl
