/*
 * Applies the DOS rules to host files for the rest of this layer: which names fit, which files
 * count as read-only, which may be opened. OpenRegularFile resolves a DOS name and hands over to
 * OpenRegularHostFile, which tests the file by path before the open and by descriptor after it.
 */
#include "hostfile.h"

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "cp1252.h"
#include "dospath.h"
#include "ioerror.h"

namespace rtl {

std::optional<std::string> HostNameToDos(std::string_view hostName) {
  bool lossless = false;
  std::string ansi = Utf8ToCp1252(hostName, &lossless);
  if (!lossless) return std::nullopt;
  // Read as unsigned, since "à" ($E0) in a signed char would be negative and count as a control
  // character.
  for (unsigned char c : ansi)
    if (c < 0x20 || c == '\\' || c == 0x7F) return std::nullopt;
  return ansi;
}

bool IsDirectory(const std::string& hostPath) {
  struct stat st{};
  return ::stat(hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool HasReadOnlyAttribute(const char* hostPath, const struct stat& st) {
  struct statvfs fs{};
  if (::statvfs(hostPath, &fs) == 0 && (fs.f_flag & ST_RDONLY)) return true;
  const uid_t uid = ::geteuid();
  // Only the first class that fits counts, as in the host's own check: a file of mode 0464 is
  // read-only to its owner even though its group may write.
  if (uid == 0 || st.st_uid == uid) return !(st.st_mode & S_IWUSR);
  bool inGroup = st.st_gid == ::getegid();
  if (!inGroup) {
    const int n = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(n > 0 ? n : 0);
    if (n > 0 && ::getgroups(n, groups.data()) == n)
      for (gid_t g : groups) inGroup = inGroup || g == st.st_gid;
  }
  return !(st.st_mode & (inGroup ? S_IWGRP : S_IWOTH));
}

int OpenRegularFile(std::string_view dosName, int flags, int* code) {
  auto host = ResolveDosPath(dosName, code);
  if (!host) return -1;
  return OpenRegularHostFile(*host, flags, code);
}

int OpenRegularHostFile(const std::string& hostPath, int flags, int* code) {
  const bool writing = (flags & O_ACCMODE) != O_RDONLY;
  struct stat st{};
  // A failed stat is no error yet: with O_CREAT the file may be about to be made, and otherwise
  // the open reports it.
  if (::stat(hostPath.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode) || (writing && HasReadOnlyAttribute(hostPath.c_str(), st))) {
      *code = kFileAccessDenied;
      return -1;
    }
  }
  // Non-blocking, so that a named pipe put there since never holds the open.
  const int fd = ::open(hostPath.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
  if (fd < 0) {
    *code = IoCodeFromErrno(errno);
    return -1;
  }
  // Tested again on the descriptor, as something else may have taken the path since stat.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    *code = kFileAccessDenied;
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  *code = 0;
  return fd;
}

}  // namespace rtl
