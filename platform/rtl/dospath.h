// DOS-style names on the host: a drive letter, a colon and a path with "\" as
// separator, in code page 1252. Each drive stands for a host folder, its root;
// the program cannot name anything above a drive's root. Every name of a path
// is matched without regard to case, an exact match first.
//
// The drive table: C: is the user's home folder and Z: the host's root folder;
// further drives are bound by the program (a medium, a test folder) or stand
// in for a current folder that no DOS path can name. The current drive and
// folder follow the host's current folder: its DOS name through the drive
// whose root holds it most closely.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace rtl {

// Binds a drive letter to a host folder (an absolute host path, UTF-8).
void SetDriveRoot(char drive, std::string hostFolder);
// The host folder of a drive, or nothing when the drive is not bound.
std::optional<std::string> DriveRoot(char drive);
// Binds the highest free letter from Y: down to D: to a host folder and
// returns it; a folder that is already a drive's root gives that drive. 0 when
// every letter is taken.
char AddDrive(std::string hostFolder);
// Unbinds a drive.
void RemoveDrive(char drive);
// Restores the table to C: (home folder) and Z: (host root) only.
void ResetDrives();

// The longest DOS name of a folder that the program can use: room is left for
// a backslash and an 8.3 file name within a short string of 255 bytes.
constexpr std::size_t kMaxDosFolderLength = 242;

// The DOS name of an absolute host path, through the drive whose root holds it
// most closely: drive, colon, backslash, then the path with "\" separators, in
// code page 1252; no trailing backslash unless it is the drive's root.
// Nothing when no DOS path can name it: a name not in code page 1252 or
// holding a backslash or a control character, or a result longer than 255.
std::optional<std::string> HostToDos(std::string_view hostPath);

// The DOS name of a host folder for use as a program's folder: as HostToDos,
// within kMaxDosFolderLength; when no DOS path can name it, a drive is added
// whose root is the folder (a substitute drive) and its root is returned
// ("Y:\"). Nothing only when the folder is not absolute or no letter is free.
std::optional<std::string> DosFolderOf(std::string_view hostFolder);

// The current folder of the current drive in DOS form ("C:\work\data"), by
// DosFolderOf of the host's current folder.
std::string GetCurrentDosFolder();

// Changes the current folder (the host's) to a DOS folder. Raises, or leaves
// for IOResult: 3 path not found.
void ChDir(std::string_view dosFolder);

// Joins a folder and a name that begins with "\", with one separator between
// them when the folder is a drive's root ("C:\" + "\A" gives "C:\A").
std::string JoinDosName(std::string_view folder, std::string_view name);

// Resolves a DOS name to a host path, matching each name of the path without
// regard to case: an exact match first, otherwise the first match in byte
// order. The last name need not exist (for files about to be created). "/"
// also separates names; "." stays and ".." goes up, never above the drive's
// root. A name without drive is on the current drive, relative to the current
// folder unless it begins with "\". On failure returns nothing and sets
// `ioCode` to the run-time error code (3 path not found).
std::optional<std::string> ResolveDosPath(std::string_view dosName, int* ioCode = nullptr);

// Free bytes of a drive by number (0 the current drive, 1 A:, 3 C:, ...): those
// of the file system that holds the drive's root; -1 when the drive is not
// bound or cannot be asked.
std::int64_t DiskFree(int drive);
// Replaces the host query behind DiskFree (tests); it gets the drive's host
// root. Empty restores the file system's own.
void SetDiskFreeQuery(std::function<std::int64_t(const std::string& hostRoot)> query);

}  // namespace rtl
