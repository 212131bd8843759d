#include "win/session.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace win {
namespace {
std::string& Override() {
  static std::string folder;
  return folder;
}
}  // namespace

void SetSessionFolder(std::string folder) { Override() = std::move(folder); }

std::optional<std::string> SessionFolder() {
  std::string folder = Override();
  if (folder.empty()) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    folder = runtime && *runtime ? std::string(runtime) + "/lessigrafo"
                                 : "/tmp/lessigrafo-" + std::to_string(::getuid());
  }
  ::mkdir(folder.c_str(), 0700);
  struct stat st {};
  // A folder someone else made, or one others may write, could be used to
  // steal or fake what the programs tell each other.
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
      (st.st_mode & 0077) != 0)
    return std::nullopt;
  return folder;
}

}  // namespace win
