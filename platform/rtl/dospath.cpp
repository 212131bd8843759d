#include "dospath.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <vector>

#include "cp1252.h"
#include "ioerror.h"

namespace rtl {
namespace {

std::map<char, std::string>& Drives() {
  static std::map<char, std::string> drives{{'C', "/"}};
  return drives;
}

std::string StripTrailingSlash(std::string p) {
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

bool IsDir(const std::string& p) {
  struct stat st{};
  return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Exists(const std::string& p) {
  struct stat st{};
  return ::lstat(p.c_str(), &st) == 0;
}

std::string JoinHost(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

// Finds `name` (code page 1252) in host folder `folder`: an exact match first,
// then the first entry, in byte order, equal to it without regard to case.
std::optional<std::string> MatchName(const std::string& folder, std::string_view name) {
  const std::string utf8 = Cp1252ToUtf8(name);
  if (Exists(JoinHost(folder, utf8))) return utf8;
  DIR* d = ::opendir(folder.c_str());
  if (!d) return std::nullopt;
  const std::string want = AnsiLowerCase(name);
  std::vector<std::string> hits;
  while (dirent* e = ::readdir(d)) {
    const std::string entry = e->d_name;
    bool lossless = false;
    const std::string ansi = Utf8ToCp1252(entry, &lossless);
    if (lossless && AnsiLowerCase(ansi) == want) hits.push_back(entry);
  }
  ::closedir(d);
  if (hits.empty()) return std::nullopt;
  std::sort(hits.begin(), hits.end());
  return hits.front();
}

}  // namespace

void SetDriveRoot(char drive, std::string hostFolder) {
  Drives()[static_cast<char>(std::toupper(static_cast<unsigned char>(drive)))] =
      StripTrailingSlash(std::move(hostFolder));
}

std::optional<std::string> DriveRoot(char drive) {
  auto it = Drives().find(static_cast<char>(std::toupper(static_cast<unsigned char>(drive))));
  if (it == Drives().end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> HostToDos(std::string_view hostPath) {
  const std::string path = StripTrailingSlash(std::string(hostPath));
  char best = 0;
  std::size_t bestLen = 0;
  for (const auto& [drive, root] : Drives()) {
    const bool holds = root == "/" ? path.starts_with("/")
                                   : (path == root || path.starts_with(root + "/"));
    if (holds && (best == 0 || root.size() > bestLen)) {
      best = drive;
      bestLen = root.size();
    }
  }
  if (!best) return std::nullopt;
  const std::string& root = Drives()[best];
  std::string rest = root == "/" ? path.substr(1) : path.substr(std::min(path.size(), root.size() + 1));
  std::replace(rest.begin(), rest.end(), '/', '\\');
  return std::string(1, best) + ":\\" + Utf8ToCp1252(rest);
}

std::string GetCurrentDosFolder() {
  std::string buf(4096, '\0');
  if (!::getcwd(buf.data(), buf.size())) return "C:\\";
  buf.resize(std::char_traits<char>::length(buf.c_str()));
  return HostToDos(buf).value_or("C:\\");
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
  std::string base;
  if (dos.size() >= 2 && dos[1] == ':' && std::isalpha(static_cast<unsigned char>(dos[0]))) {
    auto root = DriveRoot(dos[0]);
    if (!root) return fail(kPathNotFound);
    base = *root;
    dos.remove_prefix(2);
    if (!dos.empty() && dos.front() != '\\') {
      // "C:NAME": relative to the drive's root in this layer.
    }
  } else if (!dos.empty() && dos.front() == '\\') {
    base = DriveRoot('C').value_or("/");
  } else {
    std::string buf(4096, '\0');
    if (!::getcwd(buf.data(), buf.size())) return fail(kPathNotFound);
    base = buf.c_str();
  }
  std::vector<std::string_view> names;
  std::size_t start = 0;
  while (start <= dos.size()) {
    std::size_t end = dos.find('\\', start);
    if (end == std::string_view::npos) end = dos.size();
    if (end > start) names.push_back(dos.substr(start, end - start));
    start = end + 1;
  }
  std::string host = base.empty() ? "/" : base;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const bool last = i + 1 == names.size();
    if (names[i] == ".") continue;
    if (names[i] == "..") {
      auto slash = host.find_last_of('/');
      host = slash == 0 || slash == std::string::npos ? "/" : host.substr(0, slash);
      continue;
    }
    if (!IsDir(host)) return fail(kPathNotFound);
    auto match = MatchName(host, names[i]);
    if (match) {
      host = JoinHost(host, *match);
    } else if (last) {
      host = JoinHost(host, Cp1252ToUtf8(names[i]));
    } else {
      return fail(kPathNotFound);
    }
  }
  if (ioCode) *ioCode = 0;
  return host;
}

}  // namespace rtl
