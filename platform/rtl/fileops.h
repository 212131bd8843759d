// File and folder operations by DOS name: search with attributes, existence
// tests, folder creation and removal, deletion, and file handles. Operations
// named as the run-time library's procedures (MkDir, RmDir, Erase,
// ForceDirectories) raise EInOutError, or leave their code for IOResult while
// the I/O check is off; the others return their result and never raise.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shortstring.h"

namespace rtl {

// File attributes. On this host: read-only when the user may not write the
// file by its permission bits; hidden when its name begins with "."; system
// for anything that is neither a regular file nor a folder (a named pipe, a
// device, a socket, a link that leads nowhere). No file has a volume label or
// the archive attribute.
enum : std::uint8_t {
  faReadOnly = 0x01,
  faHidden = 0x02,
  faSysFile = 0x04,
  faVolumeID = 0x08,
  faDirectory = 0x10,
  faArchive = 0x20,
  faAnyFile = 0x3F,
};

struct TSearchRec {
  std::int32_t Time = 0;  // last change, as a DOS packed date and time
  std::int64_t Size = 0;  // bytes; 0 for a folder
  std::uint8_t Attr = 0;
  ShortString<255> Name;  // the name alone, in code page 1252

  // The search's own state: the entries still to come.
  struct Entry {
    std::int32_t time;
    std::int64_t size;
    std::uint8_t attr;
    std::string name;
  };
  std::vector<Entry> pending;
};

// Starts a search for `pattern`: a DOS folder (or none: the current folder)
// and a last name in which "*" stands for any run of characters and "?" for
// any one, matched without regard to case; "*.*" matches every name, and a
// pattern ending in ".*" also matches the name without an extension. Ordinary
// files are always found, read-only ones included; hidden files, system files
// and folders only when `attr` asks for them. Names that no DOS path can hold
// are passed over; "." and ".." are not returned. The entries come in byte
// order of their names. Returns 0 with `rec` filled with the first entry, 18
// when nothing matches, 3 when the folder does not exist.
int FindFirst(std::string_view pattern, int attr, TSearchRec& rec);
// The next entry: 0, or 18 when there is none.
int FindNext(TSearchRec& rec);
// Ends the search and frees its state.
void FindClose(TSearchRec& rec);

// True when the name is an existing file that is not a folder.
bool FileExists(std::string_view dosName);
// True when the name is an existing folder; one trailing "\" is ignored and a
// bare drive ("C:") stands for that drive's root. False for an empty name.
bool DirectoryExists(std::string_view dosName);

// Creates a folder. Errors: 3 path not found (no parent), 5 access denied
// (it exists, or the parent cannot be written).
void MkDir(std::string_view dosName);
// Removes an empty folder. A link to a folder is removed as the folder would
// be, when the folder it leads to is empty; that folder itself stays. Errors:
// 3 path not found (no such folder, a link that leads to none), 5 access
// denied (it, or what the link leads to, still holds something, or it cannot
// be removed), 16 the current folder or a drive's root.
void RmDir(std::string_view dosName);
// Deletes a file; a link is deleted as a link, never followed. Errors: 2 file
// not found, 3 path not found, 5 access denied (a folder, a read-only file).
void Erase(std::string_view dosName);
// As Erase, returning whether the file was deleted; never raises.
bool DeleteFile(std::string_view dosName);
// Creates a folder with its missing parents, from the top down: one trailing
// "\" is ignored, a name of fewer than 3 characters creates nothing, and the
// creation of each missing level fails as MkDir does. Each folder it creates
// is added to `made`, when given, top down, also when a later level fails.
void ForceDirectories(std::string_view dosName, std::vector<std::string>* made = nullptr);

// Open modes of FileOpen.
enum : int { fmOpenRead = 0, fmOpenWrite = 1, fmOpenReadWrite = 2 };
// Opens an existing regular file; returns its handle, or -1.
int FileOpen(std::string_view dosName, int mode);
// Creates a file, or empties an existing one, for reading and writing;
// returns its handle, or -1 (a read-only file, a folder, not a regular file).
// A link in its place is replaced by the file, never written through.
int FileCreate(std::string_view dosName);
// Closes a handle of FileOpen or FileCreate.
void FileClose(int handle);

}  // namespace rtl
