#include "server.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace progman {
namespace {

using Clock = std::chrono::steady_clock;

struct Client {
  int fd;
  std::string pending;
  Clock::time_point deadline;  // dropped unless a whole command comes by then
};

// Commands longer than this are no Program Manager command; a client that
// sends one is dropped.
constexpr std::uint32_t kMaxCommand = 64 * 1024;
// Clients served at once; further ones wait to be accepted.
constexpr std::size_t kMaxClients = 64;
// How long accepting rests when the descriptors run short.
constexpr auto kAcceptRest = std::chrono::milliseconds(100);

bool TakeFrames(Client& c, const std::function<void(const std::string&)>& execute, Clock::duration idle) {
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
    c.deadline = Clock::now() + idle;
  }
}

int MillisecondsUntil(Clock::time_point t, Clock::time_point now) {
  if (t <= now) return 0;
  return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(t - now).count());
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
  const Clock::duration idle = std::chrono::milliseconds(idleMs);
  std::vector<Client> clients;
  Clock::time_point idleSince = Clock::now();  // when the last client went
  Clock::time_point acceptFrom{};              // accepting rests until then
  const auto drop = [&](std::size_t i) {
    ::close(clients[i].fd);
    clients.erase(clients.begin() + static_cast<long>(i));
    acceptFrom = {};  // a descriptor is free again
    if (clients.empty()) idleSince = Clock::now();
  };
  // Once idle, the socket's name goes first, so that a new client starts a
  // new server; a client that connected just before is still served.
  bool closing = false;
  for (;;) {
    Clock::time_point now = Clock::now();
    for (std::size_t i = clients.size(); i-- > 0;)
      if (now >= clients[i].deadline) drop(i);
    now = Clock::now();
    if (clients.empty() && !closing && now >= idleSince + idle) {
      ::unlink(socketPath.c_str());
      closing = true;
    }
    // Waiting: for the clients' deadlines, the idle limit, the end of a rest.
    int timeout = -1;
    const auto until = [&](Clock::time_point t) {
      const int ms = MillisecondsUntil(t, now);
      timeout = timeout < 0 ? ms : std::min(timeout, ms);
    };
    for (const Client& c : clients) until(c.deadline);
    if (clients.empty()) {
      if (closing) timeout = 0;
      else until(idleSince + idle);
    }
    const bool accepting = (closing && clients.empty()) || (now >= acceptFrom && clients.size() < kMaxClients);
    if (!accepting && clients.size() < kMaxClients) until(acceptFrom);

    std::vector<pollfd> fds{{accepting ? listener : -1, POLLIN, 0}};
    for (const Client& c : clients) fds.push_back({c.fd, POLLIN, 0});
    const int n = ::poll(fds.data(), fds.size(), timeout);
    if (n < 0) {
      if (errno != EINTR) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      continue;
    }
    if (n == 0) {
      if (closing && clients.empty()) break;
      continue;
    }
    if (fds[0].revents & POLLIN) {
      const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (fd >= 0) {
        clients.push_back({fd, {}, Clock::now() + idle});
      } else if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
        // The client stays queued; polling a listener that cannot be
        // accepted from would only spin.
        acceptFrom = Clock::now() + kAcceptRest;
      }
    }
    for (std::size_t i = fds.size() - 1; i >= 1; --i) {
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      Client& c = clients[i - 1];
      char buf[4096];
      const ssize_t got = ::read(c.fd, buf, sizeof buf);
      if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      bool keep = got > 0;
      if (keep) {
        c.pending.append(buf, static_cast<std::size_t>(got));
        keep = TakeFrames(c, execute, idle);
      }
      if (!keep) drop(i - 1);
    }
  }
  ::close(listener);
  return true;
}

}  // namespace progman
