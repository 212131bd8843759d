// Program Manager's stand-in: serves the DDE service "ProgMan" for the
// installer and keeps its groups and items as the desktop's menu. Started by
// the installer when no server answers; ends by itself once idle.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <QCoreApplication>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "menus.h"
#include "server.h"
#include "win/dde.h"

namespace {

// The stand-in is started from the installer's medium and outlives the
// installer, while the user wants the medium back as soon as the installer
// has ended. So it holds nothing there: it works in the root folder, passes
// no inherited descriptor on, and runs from a copy of its program in memory.
// Where the system runs no program from memory, it goes on from the medium.
void LeaveTheMedium(char** argv) {
  if (::chdir("/") != 0) return;
  if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0)
    for (int fd = 3; fd < 1024; ++fd) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  char self[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0 || std::strncmp(self, "/memfd:", 7) == 0) return;  // the copy already
  const int exe = ::open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
  const int copy = ::memfd_create("ProgMan", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  bool whole = exe >= 0 && copy >= 0;
  char buf[65536];
  while (whole) {
    const ssize_t got = ::read(exe, buf, sizeof buf);
    if (got == 0) break;
    whole = got > 0 && ::write(copy, buf, static_cast<std::size_t>(got)) == got;
  }
  if (exe >= 0) ::close(exe);
  if (whole) {
    ::fcntl(copy, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL);
    ::fexecve(copy, argv, environ);
  }
  if (copy >= 0) ::close(copy);
}

}  // namespace

int main(int argc, char** argv) {
  LeaveTheMedium(argv);
  QCoreApplication app(argc, argv);  // for the image readers of the icons
  progman::Groups groups(progman::MenuFolders::FromEnvironment());
  // How long it waits for a client before it ends; tests shorten it.
  const char* idle = std::getenv("LESSIGRAFO_PROGMAN_IDLE_MS");
  const int idleMs = idle && std::atoi(idle) > 0 ? std::atoi(idle) : 5000;
  const bool served = progman::Serve(
      win::DdeServicePath("ProgMan"), [&](const std::string& cmd) { groups.Execute(cmd); }, idleMs);
  return served ? 0 : 1;
}
