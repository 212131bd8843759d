/*
 * Does file and folder work on DOS names, which ResolveDosPath turns into host paths. A search
 * reads the whole folder in FindFirst and leaves the sorted entries in the record; FindNext only
 * takes the next one, so no folder stays open between calls and later changes on disk do not show.
 * MkDir, RmDir and Erase each run a function that returns a run-time error code, 0 for success,
 * and pass any other code to IoFail; DeleteFile shares Erase's function but returns the outcome.
 */
#include "fileops.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>

#include "cp1252.h"
#include "dospath.h"
#include "hostfile.h"
#include "ioerror.h"

namespace rtl {
namespace {

// Packs, from the top bit down, years since 1980, month, day, hour, minute and seconds halved, in
// local time. 15 March 2024 13:45:30 has the parts 44, 3, 15, 13, 45 and 15 and gives 1483697583.
std::int32_t DosTime(std::time_t t) {
  std::tm tm{};
  if (!::localtime_r(&t, &tm) || tm.tm_year < 80) return (1 << 21) | (1 << 16);  // 1 Jan 1980
  return static_cast<std::int32_t>(((tm.tm_year - 80) << 25) | ((tm.tm_mon + 1) << 21) |
                                   (tm.tm_mday << 16) | (tm.tm_hour << 11) | (tm.tm_min << 5) |
                                   (tm.tm_sec / 2));
}

// "*" any run, "?" any one character; both texts lower-cased already.
bool Glob(std::string_view p, std::string_view s) {
  // After a mismatch the latest star takes one more character, counted by mark, and the match
  // resumes behind it. For "a*c" on "abcc" the star first takes "b" and the pattern ends too
  // early; it then takes "bc" and the last "c" fits.
  std::size_t pi = 0, si = 0, star = std::string_view::npos, mark = 0;
  while (si < s.size()) {
    if (pi < p.size() && (p[pi] == '?' || p[pi] == s[si])) {
      ++pi;
      ++si;
    } else if (pi < p.size() && p[pi] == '*') {
      star = pi++;
      mark = si;
    } else if (star != std::string_view::npos) {
      pi = star + 1;
      si = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

bool Matches(std::string_view pattern, std::string_view name) {
  if (Glob(pattern, name)) return true;
  // "NAME.*" also names "NAME", and "*.*" every name.
  return pattern.ends_with(".*") && Glob(pattern.substr(0, pattern.size() - 2), name);
}

// The attributes of a found entry; `st` is its status through links, or null
// when that is not known (a link that leads nowhere).
std::uint8_t AttributesOf(const std::string& host, const std::string& name, const struct stat* st) {
  std::uint8_t attr = name.starts_with(".") ? faHidden : 0;
  if (!st) return attr | faSysFile;
  if (S_ISDIR(st->st_mode)) attr |= faDirectory;
  else if (!S_ISREG(st->st_mode)) attr |= faSysFile;
  if (HasReadOnlyAttribute(host.c_str(), *st)) attr |= faReadOnly;
  return attr;
}

bool TakeNext(TSearchRec& rec) {
  if (rec.pending.empty()) return false;
  TSearchRec::Entry& e = rec.pending.back();
  rec.Time = e.time;
  rec.Size = e.size;
  rec.Attr = e.attr;
  rec.Name = e.name;
  rec.pending.pop_back();
  return true;
}

// Splits a DOS name into its folder part (with its last separator, or the
// drive) and its last name.
std::pair<std::string_view, std::string_view> SplitLast(std::string_view dos) {
  // "C:\a\*.txt" splits into "C:\a\" and "*.txt", "C:*.txt" into "C:" and "*.txt". A plain name
  // has an empty folder part, which ResolveDosPath takes as the current folder.
  const std::size_t sep = dos.find_last_of("\\/");
  std::size_t cut = sep == std::string_view::npos ? 0 : sep + 1;
  if (cut == 0 && dos.size() >= 2 && dos[1] == ':') cut = 2;
  return {dos.substr(0, cut), dos.substr(cut)};
}

bool IsBareDrive(std::string_view dos) {
  return dos.size() == 2 && dos[1] == ':' && std::isalpha(static_cast<unsigned char>(dos[0]));
}

std::string CurrentHostFolder() {
  char buf[PATH_MAX];
  return ::getcwd(buf, sizeof buf) ? std::string(buf) : std::string();
}

std::string Canonical(const std::string& host) {
  char buf[PATH_MAX];
  return ::realpath(host.c_str(), buf) ? std::string(buf) : host;
}

// Roots are compared with links resolved, so a link to a root counts as one too. A drive added by
// DosFolderOf counts as well, for as long as it stays in the table.
bool IsDriveRoot(const std::string& host) {
  const std::string canonical = Canonical(host);
  for (char d = 'A'; d <= 'Z'; ++d)
    if (auto root = DriveRoot(d); root && Canonical(*root) == canonical) return true;
  return false;
}

int MkDirCode(std::string_view dos) {
  int code = 0;
  auto host = ResolveDosPath(dos, &code);
  if (!host) return code;
  if (::mkdir(host->c_str(), 0777) != 0) return errno == ENOENT ? kPathNotFound : IoCodeFromErrno(errno);
  return 0;
}

// True when the folder holds nothing; false also when it cannot be read.
bool IsEmptyFolder(const std::string& host) {
  DIR* d = ::opendir(host.c_str());
  if (!d) return false;
  bool empty = true;
  while (const dirent* e = ::readdir(d)) {
    const std::string_view name = e->d_name;
    if (name != "." && name != "..") {
      empty = false;
      break;
    }
  }
  ::closedir(d);
  return empty;
}

int RmDirCode(std::string_view dos) {
  int code = 0;
  auto host = ResolveDosPath(dos, &code);
  if (!host) return code;
  // The name must be a folder, or a link to one: every other operation goes
  // through such a link as through a folder.
  struct stat st{};
  if (::lstat(host->c_str(), &st) != 0) return kPathNotFound;
  const bool link = S_ISLNK(st.st_mode);
  if (link && ::stat(host->c_str(), &st) != 0) return kPathNotFound;
  if (!S_ISDIR(st.st_mode)) return kPathNotFound;
  // Tested before anything is removed, since the host itself may let an empty current folder go.
  // Both sides have links resolved, as getcwd reports them.
  if (IsDriveRoot(*host) || Canonical(*host) == CurrentHostFolder()) return kCannotRemoveCurrentDir;
  if (link) {
    // A link goes as the folder would go, when what it leads to is empty;
    // the folder it leads to is never removed.
    if (!IsEmptyFolder(*host)) return kFileAccessDenied;
    // unlink takes away the link alone; rmdir would fail on it.
    if (::unlink(host->c_str()) != 0) return errno == ENOENT ? kPathNotFound : IoCodeFromErrno(errno);
    return 0;
  }
  if (::rmdir(host->c_str()) != 0) return errno == ENOENT ? kPathNotFound : IoCodeFromErrno(errno);
  return 0;
}

int EraseCode(std::string_view dos) {
  int code = 0;
  auto host = ResolveDosPath(dos, &code);
  if (!host) return code;
  struct stat st{};
  if (::lstat(host->c_str(), &st) != 0) return kFileNotFound;
  if (S_ISDIR(st.st_mode)) return kFileAccessDenied;
  // On the host, deleting depends on the folder's permissions, not the file's, so the read-only
  // rule has to be applied here. A link is exempt, as only the link goes and its target keeps its
  // content.
  if (!S_ISLNK(st.st_mode) && HasReadOnlyAttribute(host->c_str(), st)) return kFileAccessDenied;
  if (::unlink(host->c_str()) != 0) return IoCodeFromErrno(errno);
  return 0;
}

}  // namespace

int FindFirst(std::string_view pattern, int attr, TSearchRec& rec) {
  // A record used before drops its old entries, so a search that fails leaves none for FindNext.
  FindClose(rec);
  const auto [folder, last] = SplitLast(pattern);
  int code = 0;
  auto host = ResolveDosPath(folder, &code);
  struct stat st{};
  if (!host || ::stat(host->c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return kPathNotFound;
  DIR* d = ::opendir(host->c_str());
  if (!d) return kPathNotFound;
  const std::string want = AnsiLowerCase(last.empty() ? std::string_view("*.*") : last);
  // Bits the caller did not ask for. With attr 0 this is $16, and an entry with any of the three
  // bits is dropped; with faDirectory it is $06, so folders come along with ordinary files but
  // hidden folders do not. faReadOnly is not in the mask, so read-only files pass.
  const int excluded = ~attr & (faHidden | faSysFile | faDirectory);
  std::vector<TSearchRec::Entry> found;
  while (dirent* e = ::readdir(d)) {
    const std::string entry = e->d_name;
    if (entry == "." || entry == "..") continue;
    auto name = HostNameToDos(entry);
    if (!name || !Matches(want, AnsiLowerCase(*name))) continue;
    const std::string path = host->back() == '/' ? *host + entry : *host + "/" + entry;
    struct stat es{};
    const bool known = ::stat(path.c_str(), &es) == 0;
    const std::uint8_t a = AttributesOf(path, entry, known ? &es : nullptr);
    if (a & excluded) continue;
    found.push_back({known ? DosTime(es.st_mtime) : DosTime(0),
                     known && S_ISREG(es.st_mode) ? static_cast<std::int64_t>(es.st_size) : 0, a,
                     std::move(*name)});
  }
  ::closedir(d);
  // Kept last first, so that each step takes the back.
  std::sort(found.begin(), found.end(),
            [](const auto& a, const auto& b) { return CompareBytes(a.name, b.name) > 0; });
  rec.pending = std::move(found);
  return TakeNext(rec) ? 0 : kNoMoreFiles;
}

int FindNext(TSearchRec& rec) { return TakeNext(rec) ? 0 : kNoMoreFiles; }

void FindClose(TSearchRec& rec) {
  rec.pending.clear();
  rec.pending.shrink_to_fit();
}

bool FileExists(std::string_view dos) {
  if (dos.empty()) return false;
  auto host = ResolveDosPath(dos);
  struct stat st{};
  return host && ::stat(host->c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(std::string_view dos) {
  // ResolveDosPath would take an empty name as the current folder, and likewise a bare "C:" while
  // C: is the current drive.
  if (dos.empty()) return false;
  std::optional<std::string> host;
  if (IsBareDrive(dos)) host = DriveRoot(dos[0]);
  else host = ResolveDosPath(dos);
  return host && IsDirectory(*host);
}

void MkDir(std::string_view dos) {
  if (const int code = MkDirCode(dos)) IoFail(code);
}

void RmDir(std::string_view dos) {
  if (const int code = RmDirCode(dos)) IoFail(code);
}

void Erase(std::string_view dos) {
  if (const int code = EraseCode(dos)) IoFail(code);
}

bool DeleteFile(std::string_view dos) { return EraseCode(dos) == 0; }

void ForceDirectories(std::string_view dos, std::vector<std::string>* made) {
  if (!dos.empty() && dos.back() == '\\') dos.remove_suffix(1);
  if (dos.size() < 3 || DirectoryExists(dos)) return;
  // For "C:\a\b" with neither folder present the calls go down to "C:\a" and then "C:", which is
  // under 3 characters and ends them; on the way back a is made first, then b.
  ForceDirectories(SplitLast(dos).first, made);
  MkDir(dos);
  if (made) made->emplace_back(dos);
}

int FileOpen(std::string_view dos, int mode) {
  const int access = mode == fmOpenWrite ? O_WRONLY : mode == fmOpenReadWrite ? O_RDWR : O_RDONLY;
  int code = 0;
  return OpenRegularFile(dos, access, &code);
}

int FileCreate(std::string_view dos) {
  // A link in the file's place is replaced, never written through.
  auto host = ResolveDosPath(dos);
  if (!host) return -1;
  struct stat st{};
  if (::lstat(host->c_str(), &st) == 0 && S_ISLNK(st.st_mode)) ::unlink(host->c_str());
  int code = 0;
  // O_NOFOLLOW makes the open fail if a link is still, or again, in that place.
  return OpenRegularHostFile(*host, O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW, &code);
}

void FileClose(int handle) {
  if (handle >= 0) ::close(handle);
}

}  // namespace rtl
