// Opening host files by DOS name, shared by the file kinds of this layer.
#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>
#include <string_view>

namespace rtl {

// A host name (UTF-8) as a name of a DOS path, in code page 1252; nothing when
// a DOS path cannot hold it: a character outside the code page, a backslash or
// a control character.
std::optional<std::string> HostNameToDos(std::string_view hostName);

// True when the host path names a folder (through links).
bool IsDirectory(const std::string& hostPath);

// True when the file counts as read-only: its user may not write it by its
// permission bits (for the superuser, its owner may not), or it lies on a file
// system mounted read-only. The superuser's power to write anyway is not
// counted, as the attribute on the original system was not.
bool HasReadOnlyAttribute(const char* hostPath, const struct stat& st);

// Opens the host file of a DOS name with open(2) `flags`. Only regular files
// are opened: anything else (a folder, a named pipe, a device) fails with 5,
// and the open never waits on it. Opening for writing fails with 5 when the
// existing file is read-only. Returns the descriptor, or -1 with `*code` set to
// the run-time error code.
int OpenRegularFile(std::string_view dosName, int flags, int* code);
// The same for a host path.
int OpenRegularHostFile(const std::string& hostPath, int flags, int* code);

}  // namespace rtl
