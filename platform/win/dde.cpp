/*
 * Holds the client side of a conversation with a server over a local stream socket. OpenLink
 * derives the socket path from the service name and tries to connect; if that fails it has the
 * server started and keeps trying the same path for a while. ExecuteMacro then writes framed
 * commands to the open socket, and CloseLink or the destructor closes it. The descriptor fd_ is
 * the whole state of the link: -1 means that none is open.
 */
#include "win/dde.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "win/session.h"

extern char** environ;

namespace win {
namespace {

std::function<bool(const std::string&, const std::string&)>& Starter() {
  static std::function<bool(const std::string&, const std::string&)> starter;
  return starter;
}

int Connect(const std::string& path) {
  sockaddr_un addr{};
  // The path must fit with its terminating zero: where sun_path has 108 bytes, 107 characters pass
  // and 108 are refused.
  if (path.empty() || path.size() >= sizeof addr.sun_path) return -1;
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool Executable(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::string FindServerProgram(const std::string& service) {
  char self[PATH_MAX];
  // readlink writes no terminating zero, so the string below is built from the length it returns.
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n > 0) {
    std::string folder(self, static_cast<std::size_t>(n));
    folder.erase(folder.rfind('/'));
    const std::string beside = folder + "/SYSTEM/" + service;
    if (Executable(beside)) return beside;
  }
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "";
  std::size_t start = 0;
  // A last folder has no colon after it, so its end is the length of the string. "/usr/bin:/bin"
  // gives the pieces 0 to 8 and 9 to 13; start is then 14 and the loop ends.
  while (start <= dirs.size()) {
    const std::size_t end = std::min(dirs.find(':', start), dirs.size());
    const std::string dir = dirs.substr(start, end - start);
    // Only absolute folders: a relative one would depend on where the
    // installer happens to run.
    if (!dir.empty() && dir[0] == '/' && Executable(dir + "/" + service)) return dir + "/" + service;
    start = end + 1;
  }
  return {};
}

}  // namespace

std::string DdeServicePath(const std::string& service) {
  const auto folder = SessionFolder();
  if (!folder) return {};
  std::string name;
  // A slash would split the name into folders and a zero would cut the path short, so "a/b"
  // becomes "dde-a_b".
  for (const char c : service) name += (c == '/' || c == '\0') ? '_' : c;
  return *folder + "/dde-" + name;
}

bool StartDdeServer(const std::string& service, const std::string& topic) {
  const std::string program = FindServerProgram(service);
  if (program.empty()) return false;
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_init(&attr);
  // A session of its own: the server outlives the installer and its terminal.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
  // Copies, because argv takes writable strings. The server sees the service as argv[0] and the
  // topic as argv[1]; an empty topic ends the list early.
  std::string arg0 = service, arg1 = topic;
  char* argv[] = {arg0.data(), arg1.empty() ? nullptr : arg1.data(), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, program.c_str(), &actions, &attr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  // The server is never waited for; a child that ends is reaped by the
  // system once the installer ends.
  return rc == 0;
}

void SetDdeServerStarter(std::function<bool(const std::string&, const std::string&)> starter) {
  Starter() = std::move(starter);
}

TDdeClientConv::~TDdeClientConv() {
  if (fd_ >= 0) ::close(fd_);
}

bool TDdeClientConv::OpenLink() {
  if (fd_ >= 0) return true;
  if (DdeService.empty() && DdeTopic.empty()) return false;
  const std::string path = DdeServicePath(DdeService);
  fd_ = Connect(path);
  if (fd_ >= 0) return true;
  const bool started = Starter() ? Starter()(DdeService, DdeTopic) : StartDdeServer(DdeService, DdeTopic);
  if (!started) return false;
  // The new server needs a moment before it listens.
  for (int i = 0; i < 100 && fd_ < 0; ++i) {
    // At most 100 rounds of 50 ms: the caller is blocked for about five seconds before the link
    // counts as failed.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    fd_ = Connect(path);
  }
  return fd_ >= 0;
}

bool TDdeClientConv::ExecuteMacro(const std::string& cmd, bool) {
  if (fd_ < 0) return false;
  const std::uint32_t size = static_cast<std::uint32_t>(cmd.size() + 1);
  std::string frame;
  // Lowest byte first: "ab" has size 3 with its zero and is sent as 03 00 00 00 61 62 00.
  for (int i = 0; i < 4; ++i) frame.push_back(static_cast<char>(size >> (8 * i)));
  frame += cmd;
  frame.push_back('\0');
  std::size_t done = 0;
  while (done < frame.size()) {
    // send may take only part of the frame, hence the loop. MSG_NOSIGNAL turns a server that has
    // gone into an error here instead of a SIGPIPE, which would end the program by default.
    const ssize_t n = ::send(fd_, frame.data() + done, frame.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

void TDdeClientConv::CloseLink() {
  if (fd_ >= 0) ::close(fd_);
  // Keeps the destructor from closing the descriptor a second time and lets OpenLink connect anew,
  // once a service or topic is set again.
  fd_ = -1;
  DdeService.clear();
  DdeTopic.clear();
}

}  // namespace win
