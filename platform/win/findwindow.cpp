#include "win/findwindow.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>

#include "win/session.h"

namespace win {
namespace {

std::string MarksFolder() {
  const auto session = SessionFolder();
  if (!session) return {};
  const std::string folder = *session + "/windows";
  ::mkdir(folder.c_str(), 0700);
  return folder;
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

}  // namespace

std::unique_ptr<WindowMark> MarkWindow(const std::string& cp1252Title) {
  const std::string folder = MarksFolder();
  if (folder.empty()) return nullptr;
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
  const std::string folder = MarksFolder();
  if (folder.empty()) return false;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return false;
  bool found = false;
  while (!found) {
    const dirent* e = ::readdir(dir);
    if (!e) break;
    if (e->d_name[0] == '.') continue;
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

}  // namespace win
