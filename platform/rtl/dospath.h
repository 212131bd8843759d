// DOS-style names on the host: a drive letter, a colon and a path with "\" as
// separator, in code page 1252. Each drive stands for a host folder (C: is the
// host's root unless set otherwise); every name of a path is matched without
// regard to case, an exact match first.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rtl {

// Binds a drive letter to a host folder (an absolute host path, UTF-8).
void SetDriveRoot(char drive, std::string hostFolder);
// The host folder of a drive, or nothing when the drive is not bound.
std::optional<std::string> DriveRoot(char drive);

// The DOS name of an absolute host path: the drive whose folder is the longest
// prefix of it, then the rest with "\" separators, in code page 1252. No
// trailing backslash unless it is the drive's root. Nothing when no drive
// holds the path.
std::optional<std::string> HostToDos(std::string_view hostPath);

// The current folder of the default drive in DOS form ("C:\work\data").
std::string GetCurrentDosFolder();

// Joins a folder and a name that begins with "\", with one separator between
// them when the folder is a drive's root ("C:\" + "\A" gives "C:\A").
std::string JoinDosName(std::string_view folder, std::string_view name);

// Resolves a DOS name to a host path, matching each name of the path without
// regard to case (an exact match first). The last name need not exist (for
// files about to be created). A name without drive is taken relative to the
// host's current folder, one beginning with "\" relative to the default
// drive's root. On failure returns nothing and sets `ioCode` to the run-time
// error code (2 file not found, 3 path not found).
std::optional<std::string> ResolveDosPath(std::string_view dosName, int* ioCode = nullptr);

}  // namespace rtl
