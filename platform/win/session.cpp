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

std::string SessionFolderPath() {
  if (!Override().empty()) return Override();
  // A relative runtime folder is to be ignored, as the base directory rules
  // say: it would name another folder wherever a program happens to run.
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && runtime[0] == '/') return std::string(runtime) + "/lessigrafo";
  return "/tmp/lessigrafo-" + std::to_string(::getuid());
}

std::optional<std::string> SessionFolder() {
  const std::string folder = SessionFolderPath();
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
