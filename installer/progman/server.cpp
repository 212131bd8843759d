#include "server.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace progman {
namespace {

struct Client {
  int fd;
  std::string pending;
};

// Commands longer than this are no Program Manager command; a client that
// sends one is dropped.
constexpr std::uint32_t kMaxCommand = 64 * 1024;

bool TakeFrames(Client& c, const std::function<void(const std::string&)>& execute) {
  for (;;) {
    if (c.pending.size() < 4) return true;
    const auto* p = reinterpret_cast<const unsigned char*>(c.pending.data());
    const std::uint32_t size = p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24;
    if (size > kMaxCommand) return false;
    if (c.pending.size() < 4 + size) return true;
    std::string cmd = c.pending.substr(4, size);
    if (!cmd.empty() && cmd.back() == '\0') cmd.pop_back();
    c.pending.erase(0, 4 + size);
    execute(cmd);
  }
}

}  // namespace

bool Serve(const std::string& socketPath, const std::function<void(const std::string&)>& execute, int idleMs) {
  sockaddr_un addr{};
  if (socketPath.empty() || socketPath.size() >= sizeof addr.sun_path) return false;
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, socketPath.c_str(), socketPath.size() + 1);
  const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener < 0) return false;
  if (::bind(listener, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    // A socket left by a server that ended is taken over; a live one wins.
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool live = probe >= 0 && ::connect(probe, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
    if (probe >= 0) ::close(probe);
    if (live || ::unlink(socketPath.c_str()) != 0 ||
        ::bind(listener, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
      ::close(listener);
      return false;
    }
  }
  if (::listen(listener, 16) != 0) {
    ::close(listener);
    return false;
  }
  std::vector<Client> clients;
  // Once idle, the socket's name goes first, so that a new client starts a
  // new server; a client that connected just before is still served.
  bool closing = false;
  for (;;) {
    std::vector<pollfd> fds{{listener, POLLIN, 0}};
    for (const Client& c : clients) fds.push_back({c.fd, POLLIN, 0});
    const int n = ::poll(fds.data(), fds.size(), !clients.empty() ? -1 : closing ? 0 : idleMs);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0 && clients.empty()) {
      if (closing) break;
      ::unlink(socketPath.c_str());
      closing = true;
      continue;
    }
    if (fds[0].revents & POLLIN) {
      const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd >= 0) clients.push_back({fd, {}});
    }
    for (std::size_t i = fds.size() - 1; i >= 1; --i) {
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      Client& c = clients[i - 1];
      char buf[4096];
      const ssize_t got = ::read(c.fd, buf, sizeof buf);
      if (got < 0 && errno == EINTR) continue;
      bool keep = got > 0;
      if (keep) {
        c.pending.append(buf, static_cast<std::size_t>(got));
        keep = TakeFrames(c, execute);
      }
      if (!keep) {
        ::close(c.fd);
        clients.erase(clients.begin() + static_cast<long>(i - 1));
      }
    }
  }
  ::close(listener);
  return true;
}

}  // namespace progman
