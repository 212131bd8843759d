#include "win/findwindow.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace win {
namespace {

struct Bases {
  std::string runUser = "/run/user";
  std::string tmp = "/tmp";
};

Bases& MarkBases() {
  static Bases bases;
  return bases;
}

// True when `folder` is a folder of the user's that nobody else may enter;
// with `make`, it is made first when missing.
bool OwnClosedFolder(const std::string& folder, bool make) {
  if (make) ::mkdir(folder.c_str(), 0700);
  struct stat st {};
  return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
         (st.st_mode & 0077) == 0;
}

// The folders of the marks, the one for new marks first: one in the runtime
// folder the system keeps for the user, when there is one, and one in /tmp.
// Both follow from the user's number alone, never from the environment. A
// folder that someone else owns or may write is never used: it could fake
// or hide windows.
std::vector<std::string> MarkFolders(bool make) {
  const uid_t uid = ::getuid();
  const std::string id = std::to_string(uid);
  std::vector<std::string> folders;
  const std::string runtime = MarkBases().runUser + "/" + id;
  struct stat st {};
  if (::lstat(runtime.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == uid && (st.st_mode & 0022) == 0) {
    const std::string own = runtime + "/lessigrafo";
    if (OwnClosedFolder(own, make) && OwnClosedFolder(own + "/windows", make)) folders.push_back(own + "/windows");
  }
  const std::string own = MarkBases().tmp + "/lessigrafo-" + id;
  if (OwnClosedFolder(own, make) && OwnClosedFolder(own + "/windows", make)) folders.push_back(own + "/windows");
  return folders;
}

bool WriteAll(int fd, const std::string& text) {
  if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0) return false;
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

class FileMark : public WindowMark {
 public:
  FileMark(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  ~FileMark() override {
    ::unlink(path_.c_str());
    ::close(fd_);
  }
  void SetTitle(const std::string& cp1252) override { WriteAll(fd_, cp1252); }

 private:
  int fd_;
  std::string path_;
};

bool FindIn(const std::string& folder, const std::string& cp1252Title) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return false;
  bool found = false;
  while (!found) {
    const dirent* e = ::readdir(dir);
    if (!e) break;
    if (e->d_name[0] == '.') continue;  // passing names and claims
    const std::string path = folder + "/" + e->d_name;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) continue;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
      if (::flock(fd, LOCK_SH | LOCK_NB) == 0) {
        // Nobody holds it: left by a program that has ended.
        ::unlink(path.c_str());
      } else {
        std::string title(static_cast<std::size_t>(st.st_size) + 1, '\0');
        const ssize_t n = ::pread(fd, title.data(), title.size(), 0);
        found = n >= 0 && static_cast<std::size_t>(n) == cp1252Title.size() &&
                title.compare(0, cp1252Title.size(), cp1252Title) == 0;
      }
    }
    ::close(fd);
  }
  ::closedir(dir);
  return found;
}

class LockClaim : public TitleClaim {
 public:
  ~LockClaim() override {
    for (const int fd : fds) ::close(fd);
  }
  std::vector<int> fds;
};

// The lock file of a title's claim; its name starts with "." so that
// searches pass it over.
std::string ClaimName(const std::string& cp1252Title) {
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (const unsigned char c : cp1252Title) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  char name[32];
  std::snprintf(name, sizeof name, ".claim-%016llx", static_cast<unsigned long long>(hash));
  return name;
}

}  // namespace

std::unique_ptr<WindowMark> MarkWindow(const std::string& cp1252Title) {
  const std::vector<std::string> folders = MarkFolders(true);
  if (folders.empty()) return nullptr;
  const std::string& folder = folders.front();
  static std::atomic<unsigned> counter{0};
  const std::string name = std::to_string(::getpid()) + "-" + std::to_string(counter++);
  // Written and locked under a passing name first, so that a search never
  // sees an unlocked mark of a live window.
  const std::string temp = folder + "/." + name;
  const int fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return nullptr;
  const std::string path = folder + "/" + name;
  if (::flock(fd, LOCK_EX) != 0 || !WriteAll(fd, cp1252Title) || ::rename(temp.c_str(), path.c_str()) != 0) {
    ::unlink(temp.c_str());
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<FileMark>(fd, path);
}

bool FindWindow(const char*, const std::string& cp1252Title) {
  for (const std::string& folder : MarkFolders(false))
    if (FindIn(folder, cp1252Title)) return true;
  return false;
}

std::unique_ptr<TitleClaim> ClaimTitle(const std::string& cp1252Title) {
  auto claim = std::make_unique<LockClaim>();
  // A lock in every folder, always in the same order: a program that can
  // have only one of the folders still meets the others in it.
  for (const std::string& folder : MarkFolders(true)) {
    const std::string path = folder + "/" + ClaimName(cp1252Title);
    // Never removed: a lock file taken away while another program opens it
    // would let two programs hold the claim.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) continue;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      claim->fds.push_back(fd);
      continue;
    }
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) return nullptr;  // another program holds it
  }
  // Windows of that title that were marked without a claim.
  if (FindWindow(nullptr, cp1252Title)) return nullptr;
  return claim;
}

void SetWindowMarkBases(std::string runUser, std::string tmp) {
  MarkBases().runUser = runUser.empty() ? "/run/user" : std::move(runUser);
  MarkBases().tmp = tmp.empty() ? "/tmp" : std::move(tmp);
}

WindowMarkBases CurrentWindowMarkBases() { return {MarkBases().runUser, MarkBases().tmp}; }

}  // namespace win
