// Linked into every test program (tests/CMakeLists.txt): before anything
// else runs, the program gets folders of its own, made afresh in the
// temporary folder and removed when it ends: a home folder with its
// configuration, data, state and cache folders, and a runtime folder. So no
// test reads or writes the user's own (Qt's file dialog keeps its history in
// the configuration folder, the programs' sessions live in the runtime
// folder), and tests running side by side share none of them. A test that
// sets HOME itself can still do so; it finds these in place when it restores
// the value it found.
//
// The program also takes the locale of its environment, as the programs do
// (the class library's application sets it at start-up), so a test run
// under another locale tests what a user of that locale sees.
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::string& Root() {
  static std::string* root = new std::string;  // never destroyed: used at exit
  return *root;
}
pid_t owner = 0;

void RemoveRoot() {
  // A child that ends through exit() (a forked death test) leaves the
  // folders to the process that made them.
  if (Root().empty() || ::getpid() != owner) return;
  std::error_code ec;
  std::filesystem::remove_all(Root(), ec);
}

void MakeFolder(const std::string& path, const char* variable) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  if (variable) ::setenv(variable, path.c_str(), 1);
}

__attribute__((constructor(101))) void GiveTheTestFoldersOfItsOwn() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp == '/' ? tmp : "/tmp") + "/zvk_test_XXXXXX";
  if (!::mkdtemp(pattern.data())) {
    // Rather no test than one in the user's own folders.
    std::perror(("test folders: " + pattern).c_str());
    ::_exit(1);
  }
  Root() = pattern;
  owner = ::getpid();
  std::atexit(RemoveRoot);

  // A Wayland display named relative to the session's runtime folder stays
  // reachable under its full name.
  const char* session = std::getenv("XDG_RUNTIME_DIR");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (session && *session && wayland && *wayland && *wayland != '/')
    ::setenv("WAYLAND_DISPLAY", (std::string(session) + "/" + wayland).c_str(), 1);

  const std::string home = pattern + "/home";
  MakeFolder(home, "HOME");
  MakeFolder(home + "/.config", "XDG_CONFIG_HOME");
  MakeFolder(home + "/.local/share", "XDG_DATA_HOME");
  MakeFolder(home + "/.local/state", "XDG_STATE_HOME");
  MakeFolder(home + "/.cache", "XDG_CACHE_HOME");
  const std::string runtime = pattern + "/runtime";
  MakeFolder(runtime, "XDG_RUNTIME_DIR");
  ::chmod(runtime.c_str(), 0700);

  std::setlocale(LC_ALL, "");
}

}  // namespace
