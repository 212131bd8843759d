/*
 * Translates names both ways between DOS paths and host paths through one drive table, built on
 * first use and shared by the whole process. From host to DOS, the drive with the longest root
 * above the path is chosen and each name below it is converted. From DOS to host, the names are
 * collected in a list, then looked up folder by folder from the drive's root down. The current
 * folder is read from the host when needed, and putting it in DOS form may add a drive to the
 * table.
 */
#include "dospath.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <map>
#include <vector>

#include "cp1252.h"
#include "hostfile.h"
#include "ioerror.h"

namespace rtl {
namespace {

struct Drive {
  std::string root;       // as bound: host paths are built from it
  // getcwd reports a path with links resolved. With a root /lnk that leads to /data, the current
  // folder /data/a is matched through this field.
  std::string canonical;  // with links resolved: host paths are matched to it too
};

std::string StripTrailingSlash(std::string p) {
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

bool Exists(const std::string& p) {
  struct stat st{};
  return ::lstat(p.c_str(), &st) == 0;
}

Drive MakeDrive(std::string folder) {
  Drive d{StripTrailingSlash(std::move(folder)), {}};
  char buf[PATH_MAX];
  d.canonical = ::realpath(d.root.c_str(), buf) ? std::string(buf) : d.root;
  return d;
}

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/' && IsDirectory(home)) return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && IsDirectory(pw->pw_dir))
    return pw->pw_dir;
  return "/";
}

std::map<char, Drive> DefaultDrives() { return {{'C', MakeDrive(HomeFolder())}, {'Z', MakeDrive("/")}}; }

std::map<char, Drive>& Drives() {
  static std::map<char, Drive> drives = DefaultDrives();
  return drives;
}

char Upper(char drive) { return static_cast<char>(std::toupper(static_cast<unsigned char>(drive))); }

std::string JoinHost(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

// The rest of `path` below `root`, or nothing when `root` does not hold it.
std::optional<std::string_view> Below(std::string_view path, const std::string& root) {
  if (root == "/") return path.substr(1);
  if (path == root) return std::string_view{};
  // The character after the root must be a slash: /home/al does not hold /home/alan.
  if (path.size() > root.size() && path.starts_with(root) && path[root.size()] == '/')
    return path.substr(root.size() + 1);
  return std::nullopt;
}

// The DOS name of `hostPath` through the drive that holds it most closely,
// within `limit` bytes.
std::optional<std::string> ToDos(std::string_view hostPath, std::size_t limit) {
  if (hostPath.empty() || hostPath.front() != '/') return std::nullopt;
  std::string path(hostPath);
  path = StripTrailingSlash(std::move(path));
  char best = 0;
  std::size_t bestLen = 0;
  std::string_view bestRest;
  for (const auto& [letter, drive] : Drives()) {
    for (const std::string* root : {&drive.root, &drive.canonical}) {
      auto rest = Below(path, *root);
      // The root "/" counts as length 0, so a longer root beats it. With C: on /home/u and Z: on
      // /, the path /home/u/work matches C: with 7 and Z: with 0 and becomes C:\work. On equal
      // lengths the earlier letter stays.
      const std::size_t len = *root == "/" ? 0 : root->size();
      if (rest && (best == 0 || len > bestLen)) {
        best = letter;
        bestLen = len;
        bestRest = *rest;
      }
    }
  }
  if (!best) return std::nullopt;
  std::string dos = std::string(1, best) + ":\\";
  std::size_t start = 0;
  while (start < bestRest.size()) {
    std::size_t end = bestRest.find('/', start);
    if (end == std::string_view::npos) end = bestRest.size();
    if (end > start) {
      auto name = HostNameToDos(bestRest.substr(start, end - start));
      if (!name) return std::nullopt;
      if (dos.size() > 3) dos += '\\';
      dos += *name;
    }
    start = end + 1;
  }
  if (dos.size() > limit) return std::nullopt;
  return dos;
}

// Finds `name` (code page 1252) in host folder `folder`: an exact match first,
// then the first entry, in byte order, equal to it without regard to case.
std::optional<std::string> MatchName(const std::string& folder, std::string_view name) {
  const std::string utf8 = Cp1252ToUtf8(name);
  if (Exists(JoinHost(folder, utf8))) return utf8;
  DIR* d = ::opendir(folder.c_str());
  if (!d) return std::nullopt;
  const std::string want = AnsiLowerCase(name);
  std::optional<std::string> first;
  while (dirent* e = ::readdir(d)) {
    const std::string entry = e->d_name;
    // readdir gives entries in no fixed order, so the smallest match is kept. Asked for "readme"
    // with README and Readme present, README wins, as "E" ($45) sorts before "e" ($65).
    if (first && entry >= *first) continue;
    auto ansi = HostNameToDos(entry);
    // Compared in code page 1252, but the host's own spelling is kept, since the path is built
    // from it.
    if (ansi && AnsiLowerCase(*ansi) == want) first = entry;
  }
  ::closedir(d);
  return first;
}

std::function<std::int64_t(const std::string&)>& DiskFreeQuery() {
  static std::function<std::int64_t(const std::string&)> query;
  return query;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Appends the names of `path` to `names`: "." stays, ".." drops the last name
// and stops at the root.
void AddNames(std::vector<std::string>& names, std::string_view path) {
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = start;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    const std::string_view name = path.substr(start, end - start);
    if (name == "..") {
      if (!names.empty()) names.pop_back();
    } else if (!name.empty() && name != ".") {
      names.emplace_back(name);
    }
    start = end + 1;
  }
}

}  // namespace

void SetDriveRoot(char drive, std::string hostFolder) {
  Drives()[Upper(drive)] = MakeDrive(std::move(hostFolder));
}

std::optional<std::string> DriveRoot(char drive) {
  auto it = Drives().find(Upper(drive));
  if (it == Drives().end()) return std::nullopt;
  return it->second.root;
}

char AddDrive(std::string hostFolder) {
  const Drive wanted = MakeDrive(std::move(hostFolder));
  // Either form is enough to recognise a folder, so one reached through a link shares the drive of
  // its target.
  for (const auto& [letter, drive] : Drives())
    if (drive.root == wanted.root || drive.canonical == wanted.canonical) return letter;
  for (char letter = 'Y'; letter >= 'D'; --letter) {
    if (!Drives().contains(letter)) {
      Drives()[letter] = wanted;
      return letter;
    }
  }
  return 0;
}

void RemoveDrive(char drive) { Drives().erase(Upper(drive)); }

void ResetDrives() { Drives() = DefaultDrives(); }

std::optional<std::string> HostToDos(std::string_view hostPath) { return ToDos(hostPath, 255); }

std::optional<std::string> DosFolderOf(std::string_view hostFolder) {
  // Once a drive has been added for a folder, that drive's root is the closest match, so asking
  // again gives the same letter and uses up no other.
  if (auto dos = ToDos(hostFolder, kMaxDosFolderLength)) return dos;
  if (hostFolder.empty() || hostFolder.front() != '/') return std::nullopt;
  const char letter = AddDrive(std::string(hostFolder));
  if (!letter) return std::nullopt;
  return std::string(1, letter) + ":\\";
}

std::string GetCurrentDosFolder() {
  std::string buf(PATH_MAX, '\0');
  if (!::getcwd(buf.data(), buf.size())) return "C:\\";
  buf.resize(std::char_traits<char>::length(buf.c_str()));
  return DosFolderOf(buf).value_or("C:\\");
}

void ChDir(std::string_view dosFolder) {
  int code = 0;
  auto host = ResolveDosPath(dosFolder, &code);
  if (!host) {
    IoFail(code);
    return;
  }
  // ResolveDosPath accepts a last name that does not exist, so the folder is tested here. Only the
  // host's current folder is kept, with none per drive: "D:" given while another drive is current
  // goes to the root of D:.
  if (!IsDirectory(*host) || ::chdir(host->c_str()) != 0) IoFail(kPathNotFound);
}

std::string JoinDosName(std::string_view folder, std::string_view name) {
  if (!folder.empty() && folder.back() == '\\' && !name.empty() && name.front() == '\\')
    name.remove_prefix(1);
  return std::string(folder) + std::string(name);
}

std::optional<std::string> ResolveDosPath(std::string_view dos, int* ioCode) {
  auto fail = [&](int code) -> std::optional<std::string> {
    if (ioCode) *ioCode = code;
    return std::nullopt;
  };
  const bool hasDrive =
      dos.size() >= 2 && dos[1] == ':' && std::isalpha(static_cast<unsigned char>(dos[0]));
  const char named = hasDrive ? Upper(dos[0]) : 0;
  if (hasDrive) dos.remove_prefix(2);
  const bool absolute = !dos.empty() && IsSeparator(dos.front());
  // The current folder is asked only when the name needs it.
  const std::string current = hasDrive && absolute ? std::string() : GetCurrentDosFolder();
  const char letter = hasDrive ? named : current[0];
  // Looked up after GetCurrentDosFolder, as that call may have just added the drive the letter
  // names.
  auto drive = Drives().find(letter);
  if (drive == Drives().end()) return fail(kPathNotFound);
  // ".." is settled on this list before the host is asked for any name, so in "a\..\b" the folder
  // a need not exist. From C:\work\data, "..\x.txt" starts with work and data, drops data and adds
  // x.txt.
  std::vector<std::string> names;
  // "D:NAME" is relative to the current folder only on the current drive.
  if (!absolute && letter == current[0]) AddNames(names, std::string_view(current).substr(3));
  AddNames(names, dos);

  // With C: on /home/u and a folder docs in it, "C:\DOCS\New.txt" finds docs, then, with no
  // New.txt there, takes that last name as typed: /home/u/docs/New.txt. For "C:\" the loop does
  // not run, and the root is returned without a test that it exists.
  std::string host = drive->second.root;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (!IsDirectory(host)) return fail(kPathNotFound);
    if (auto match = MatchName(host, names[i])) {
      host = JoinHost(host, *match);
    } else if (i + 1 == names.size()) {
      host = JoinHost(host, Cp1252ToUtf8(names[i]));
    } else {
      return fail(kPathNotFound);
    }
  }
  if (ioCode) *ioCode = 0;
  return host;
}

std::int64_t DiskFree(int drive) {
  char letter = 0;
  if (drive == 0) letter = GetCurrentDosFolder()[0];
  else if (drive >= 1 && drive <= 26) letter = static_cast<char>('A' + drive - 1);
  auto root = letter ? DriveRoot(letter) : std::nullopt;
  if (!root) return -1;
  if (DiskFreeQuery()) return DiskFreeQuery()(*root);
  struct statvfs fs{};
  if (::statvfs(root->c_str(), &fs) != 0) return -1;
  // f_bavail counts blocks open to ordinary users, in units of f_frsize. Both are widened before
  // the product: 2,000,000 blocks of 4,096 bytes make 8,192,000,000, too much for 32 bits.
  return static_cast<std::int64_t>(fs.f_bavail) * static_cast<std::int64_t>(fs.f_frsize);
}

void SetDiskFreeQuery(std::function<std::int64_t(const std::string&)> query) {
  DiskFreeQuery() = std::move(query);
}

}  // namespace rtl
