// The stand-in as a program of its own: what it keeps of the medium it was
// started from, and how it copes with clients that misbehave and with
// descriptors running short.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "environment.h"
#include "menus.h"
#include "probe.h"
#include "server.h"
#include "tempdir.h"
#include "win/dde.h"
#include "win/session.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Every use that a process makes of a path under `folder`, one line each
// ("pid what path"): its program, its working or root folder, an open file,
// a mapping. What keeps a medium "busy" for umount.
std::string UsesOf(const std::string& folder) {
  const auto under = [&](const std::string& p) { return p == folder || p.rfind(folder + "/", 0) == 0; };
  std::string uses;
  std::error_code ec;
  for (const auto& proc : fs::directory_iterator("/proc", ec)) {
    const std::string pid = proc.path().filename();
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::vector<std::pair<std::string, std::string>> links;
    for (const char* what : {"exe", "cwd", "root"}) links.emplace_back(what, proc.path() / what);
    for (auto fd = fs::directory_iterator(proc.path() / "fd", ec); !ec && fd != fs::directory_iterator();
         fd.increment(ec))
      links.emplace_back("fd", fd->path());
    for (const auto& [what, link] : links) {
      std::error_code lec;
      const std::string target = fs::read_symlink(link, lec).string();
      if (!lec && under(target)) uses += pid + " " + what + " " + target + "\n";
    }
    std::ifstream maps(proc.path() / "maps");
    for (std::string line; std::getline(maps, line);) {
      const std::size_t slash = line.find('/');
      if (slash != std::string::npos && under(line.substr(slash))) uses += pid + " map " + line.substr(slash) + "\n";
    }
  }
  return uses;
}

// The process whose environment holds `entry` exactly, or 0.
pid_t ProcessWith(const std::string& entry) {
  std::error_code ec;
  for (const auto& proc : fs::directory_iterator("/proc", ec)) {
    const std::string pid = proc.path().filename();
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string env = ReadBytes(proc.path() / "environ");
    std::size_t at = 0;
    for (std::size_t end; (end = env.find('\0', at)) != std::string::npos; at = end + 1)
      if (env.compare(at, end - at, entry) == 0) return static_cast<pid_t>(std::stol(pid));
  }
  return 0;
}

// Waits for a child to end; false when it is still running after `limit`.
bool Reaped(pid_t pid, std::chrono::milliseconds limit) {
  const auto until = Clock::now() + limit;
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (Clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

int Connect(const std::string& path, bool nonBlocking = false) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | (nonBlocking ? SOCK_NONBLOCK : 0), 0);
  if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// A command as the conversation sends it: its length, its bytes, a zero.
std::string Frame(const std::string& cmd) {
  const std::uint32_t size = static_cast<std::uint32_t>(cmd.size() + 1);
  std::string f;
  for (int i = 0; i < 4; ++i) f.push_back(static_cast<char>(size >> (8 * i)));
  return f + cmd + '\0';
}

void Send(int fd, const std::string& bytes) {
  ASSERT_EQ(::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
}

// The installer starts the stand-in from its medium (SYSTEM/ProgMan) when
// none answers, with its working folder there and, possibly, a file of the
// medium open. Once the installer has ended, nothing keeps the medium in use
// although the stand-in still runs, and every command reached the menu
// files.
TEST(StandIn, TheMediumIsFreeOnceTheInstallerHasEnded) {
  TempDir root;
  const std::string medium = root / "medium", home = root / "home", xdg = root / "xdg";
  fs::create_directories(medium + "/SYSTEM");
  fs::copy_file(ZVK_PROGMAN, medium + "/SYSTEM/ProgMan");
  ::chmod((medium + "/SYSTEM/ProgMan").c_str(), 0755);
  WriteBytes(medium + "/ZVK.ICO", "icon");
  WriteBytes(home + "/Qdr/Zvk/ZVK.EXE", "#!/bin/sh\n");
  fs::create_directories(xdg);
  ::chmod(xdg.c_str(), 0700);
  fs::create_directories(root / "etc");
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
  Environment env({{"PATH", medium + "/SYSTEM:" + path},
                   {"HOME", home},
                   {"XDG_RUNTIME_DIR", xdg},
                   {"XDG_DATA_HOME", home + "/.local/share"},
                   {"XDG_CONFIG_HOME", home + "/.config"},
                   {"XDG_CONFIG_DIRS", root / "etc"},
                   {"LESSIGRAFO_PROGMAN_IDLE_MS", "2000"}});
  const fs::path saved = fs::current_path();
  {
    // The installer, on its medium.
    fs::current_path(medium);
    const int held = ::open((medium + "/ZVK.ICO").c_str(), O_RDONLY);  // inherited by what it starts
    win::TDdeClientConv conv;
    conv.DdeService = "ProgMan";
    ASSERT_TRUE(conv.OpenLink());
    for (const char* cmd : {"[CreateGroup(Marvetti Qdr +)]\r\n",
                            "[AddItem(C:\\Qdr\\Zvk\\Zvk.exe,Lessigrafo,C:\\Qdr\\Zvk\\Zvk.ico)]\r\n",
                            "[ShowGroup(Marvetti Qdr +,1)]\r\n"})
      EXPECT_TRUE(conv.ExecuteMacro(cmd, false));
    conv.CloseLink();
    ::close(held);
    fs::current_path(saved);
  }
  const pid_t server = ProcessWith("XDG_RUNTIME_DIR=" + xdg);
  ASSERT_GT(server, 0) << "the stand-in is not running";
  EXPECT_EQ(UsesOf(medium), "");
  // It runs on its own, as a program started minimised and not activated
  // would: a session of its own, no terminal, nothing to read or show.
  EXPECT_EQ(::getsid(server), server);
  for (const char* fd : {"0", "1", "2"})
    EXPECT_EQ(fs::read_symlink("/proc/" + std::to_string(server) + "/fd/" + fd).string(), "/dev/null") << fd;
  EXPECT_TRUE(Reaped(server, std::chrono::seconds(10)));
  progman::Groups groups({home + "/.local/share", home + "/.config", {}});
  EXPECT_TRUE(fs::exists(groups.EntryFile("Marvetti Qdr +", "Lessigrafo")));
  EXPECT_FALSE(fs::exists(xdg + "/lessigrafo/dde-ProgMan"));
}

// A client is dropped once it has sent no whole command for the idle limit,
// however it holds back; the clients beside it are served, and the server
// then ends as idle. A client that sends whole commands more often than that
// is never dropped.
TEST(StandIn, AClientIsDroppedWhenItSendsNoWholeCommandForTheIdleLimit) {
  constexpr int kIdleMs = 600;
  const std::string command = Frame("[CreateGroup(A)]\r\n");
  struct Case {
    const char* name;
    std::function<void(int fd, const std::atomic<bool>& ended)> behave;
    int commandsSent;
  } cases[] = {
      {"silent", [](int, const std::atomic<bool>&) {}, 0},
      {"half a length", [](int fd, const std::atomic<bool>&) { Send(fd, std::string("\x10\0", 2)); }, 0},
      {"half a command", [&](int fd, const std::atomic<bool>&) { Send(fd, command.substr(0, command.size() - 3)); }, 0},
      {"a trickle",
       [](int fd, const std::atomic<bool>& ended) {
         Send(fd, Frame(std::string(1000, 'x')).substr(0, 4));
         for (int i = 0; i < 100 && !ended; ++i) {
           ::send(fd, "x", 1, MSG_NOSIGNAL);
           std::this_thread::sleep_for(std::chrono::milliseconds(50));
         }
       },
       0},
      {"whole commands, under the limit apart",
       [&](int fd, const std::atomic<bool>&) {
         for (int i = 0; i < 4; ++i) {
           Send(fd, command);
           std::this_thread::sleep_for(std::chrono::milliseconds(kIdleMs * 45 / 100));
         }
       },
       4},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string socket = dir / "dde-ProgMan";
    std::vector<std::string> commands;
    std::atomic<bool> ended{false};
    const auto start = Clock::now();
    std::thread server([&] {
      progman::Serve(socket, [&](const std::string& cmd) { commands.push_back(cmd); }, kIdleMs);
      ended = true;
    });
    int client = -1;
    for (int i = 0; i < 400 && client < 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      client = Connect(socket);
    }
    ASSERT_GE(client, 0) << c.name;
    // Another client's command goes through meanwhile.
    const int other = Connect(socket);
    ASSERT_GE(other, 0);
    Send(other, Frame("[ShowGroup(A,1)]\r\n"));
    ::close(other);
    c.behave(client, ended);
    while (!ended && Clock::now() - start < std::chrono::seconds(6))
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(ended) << c.name << ": the server still waits for its client";
    ::close(client);
    server.join();
    std::vector<std::string> expected{"[ShowGroup(A,1)]\r\n"};
    for (int i = 0; i < c.commandsSent; ++i) expected.push_back("[CreateGroup(A)]\r\n");
    std::sort(commands.begin(), commands.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(commands, expected) << c.name;
  }
}

// Clock ticks of a process's time on the CPU.
long CpuTicks(pid_t pid) {
  const std::string stat = ReadBytes("/proc/" + std::to_string(pid) + "/stat");
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string f;
  long ticks = 0;
  for (int i = 3; fields >> f && i <= 15; ++i)
    if (i == 14 || i == 15) ticks += std::stol(f);  // utime, stime
  return ticks;
}

// With every descriptor taken by clients that stay, the stand-in rests
// instead of trying to accept on and on; once they go, it serves again.
TEST(StandIn, OutOfDescriptorsItRestsAndServesOnceOneIsFree) {
  constexpr rlim_t kDescriptors = 32;
  TempDir root;
  const std::string home = root / "home", xdg = root / "xdg";
  fs::create_directories(xdg);
  ::chmod(xdg.c_str(), 0700);
  fs::create_directories(root / "etc");
  std::vector<std::string> vars = {"HOME=" + home,
                                   "XDG_RUNTIME_DIR=" + xdg,
                                   "XDG_DATA_HOME=" + home + "/.local/share",
                                   "XDG_CONFIG_HOME=" + home + "/.config",
                                   "XDG_CONFIG_DIRS=" + root / "etc",
                                   "LESSIGRAFO_PROGMAN_IDLE_MS=3000"};
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "ASAN_", 5) == 0 || std::strncmp(*e, "UBSAN_", 6) == 0 || std::strncmp(*e, "LSAN_", 5) == 0)
      vars.emplace_back(*e);
  std::vector<char*> envp;
  for (std::string& v : vars) envp.push_back(v.data());
  envp.push_back(nullptr);
  std::string program = ZVK_PROGMAN;
  char* argv[] = {program.data(), nullptr};
  const pid_t pid = ::fork();
  if (pid == 0) {
    const rlimit limit{kDescriptors, kDescriptors};
    ::setrlimit(RLIMIT_NOFILE, &limit);
    ::execve(argv[0], argv, envp.data());
    ::_exit(127);
  }
  ASSERT_GT(pid, 0);
  const std::string socket = xdg + "/lessigrafo/dde-ProgMan";
  const auto descriptors = [&] {
    rlim_t open = 0;
    std::error_code ec;
    for (auto it = fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec);
         !ec && it != fs::directory_iterator(); it.increment(ec))
      ++open;
    return open;
  };
  // Clients that stay until every descriptor of the stand-in is taken, and
  // a few more that wait to be accepted.
  std::vector<int> clients;
  for (const auto until = Clock::now() + std::chrono::seconds(10);
       descriptors() < kDescriptors && Clock::now() < until;) {
    if (const int fd = Connect(socket, true); fd >= 0) clients.push_back(fd);
    else std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  for (int i = 0; i < 8; ++i)
    if (const int fd = Connect(socket, true); fd >= 0) clients.push_back(fd);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(descriptors(), kDescriptors) << "the stand-in's descriptors did not run short";
  const long before = CpuTicks(pid);
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const long used = CpuTicks(pid) - before;
  EXPECT_LT(used, ::sysconf(_SC_CLK_TCK) / 5) << "ticks on the CPU in one second";
  for (const int fd : clients) ::close(fd);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const int late = Connect(socket);
  ASSERT_GE(late, 0);
  Send(late, Frame("[CreateGroup(Dopo)]\r\n"));
  ::close(late);
  const bool ended = Reaped(pid, std::chrono::seconds(10));
  EXPECT_TRUE(ended);
  if (!ended) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
  progman::Groups groups({home + "/.local/share", home + "/.config", {}});
  EXPECT_TRUE(fs::exists(groups.DirectoryFile("Dopo")));
}

// The session folder, where the stand-in's socket lies, is taken from
// XDG_RUNTIME_DIR only when that is an absolute path.
// The installer finds the stand-in in SYSTEM beside itself on the medium,
// where nothing else would find it (the user's PATH has no ProgMan): a copy
// of the installer's conversation, lying on a medium as SETUP.EXE, starts it
// when none answers, and the item arrives. Without it the commands go
// nowhere and nothing is said.
TEST(StandIn, TheInstallerStartsTheStandInFromSystemBesideItself) {
  for (const bool withStandIn : {true, false}) {
    SCOPED_TRACE(withStandIn ? "SYSTEM/ProgMan on the medium" : "no stand-in on the medium");
    TempDir root;
    const std::string medium = root / "medium", home = root / "home", xdg = root / "xdg";
    fs::create_directories(medium + "/SYSTEM");
    fs::copy_file(ZVK_INSTALLER_PROBE, medium + "/SETUP.EXE");
    ::chmod((medium + "/SETUP.EXE").c_str(), 0755);
    if (withStandIn) {
      fs::copy_file(ZVK_PROGMAN, medium + "/SYSTEM/ProgMan");
      ::chmod((medium + "/SYSTEM/ProgMan").c_str(), 0755);
    }
    WriteBytes(home + "/Qdr/Zvk/ZVK.EXE", "#!/bin/sh\n");
    fs::create_directories(xdg);
    ::chmod(xdg.c_str(), 0700);
    fs::create_directories(root / "etc");
    const std::vector<std::string> env = {
        "PATH=/usr/bin:/bin", "HOME=" + home, "XDG_RUNTIME_DIR=" + xdg, "XDG_DATA_HOME=" + home + "/.local/share",
        "XDG_CONFIG_HOME=" + home + "/.config", "XDG_CONFIG_DIRS=" + (root / "etc"), "LESSIGRAFO_PROGMAN_IDLE_MS=300"};
    StartSignal none;
    none.Give();
    Probe installer({root / "run", root / "tmp", "progman", "C:\\Qdr\\Zvk"}, env, none.input(), medium + "/SETUP.EXE");
    EXPECT_EQ(installer.Lines(), std::vector<std::string>{"sent"});
    EXPECT_EQ(installer.Wait(), 0);
    // The stand-in ends once idle, having applied every command.
    const std::string socket = xdg + "/lessigrafo/dde-ProgMan";
    for (int i = 0; i < 200 && fs::exists(socket); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    EXPECT_FALSE(fs::exists(socket));
    progman::Groups groups({home + "/.local/share", home + "/.config", {}});
    EXPECT_EQ(fs::exists(groups.EntryFile("Marvetti Qdr +", "Lessigrafo")), withStandIn);
  }
}

// The stand-in may end (idle, or killed) while a conversation is open: each
// send then fails, and the installer goes on; it is never ended by the
// broken connection.
TEST(StandIn, ASendAfterTheServerHasGoneFailsAndTheInstallerGoesOn) {
  TempDir dir;
  win::SetSessionFolder(dir / "session");
  win::SetDdeServerStarter([](const std::string&, const std::string&) { return false; });
  const std::string path = win::DdeServicePath("ProgMan");
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::listen(listener, 1), 0);
  win::TDdeClientConv conv;
  conv.DdeService = "ProgMan";
  ASSERT_TRUE(conv.OpenLink());
  ::close(::accept(listener, nullptr, nullptr));
  ::close(listener);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(conv.ExecuteMacro("[CreateGroup(Marvetti Qdr +)]\r\n", false)) << i;
  conv.CloseLink();
  win::SetDdeServerStarter({});
  win::SetSessionFolder({});
}

// The menu folders follow the base directory rules: a relative data or
// configuration home is ignored for the one under the home folder.
TEST(StandIn, ARelativeDataOrConfigurationHomeIsIgnored) {
  struct Case {
    const char* data;
    const char* config;
    std::string dataFolder, configFolder;
  } cases[] = {
      {"/x/data", "/x/config", "/x/data", "/x/config"},
      {"data", "/x/config", "/h/.local/share", "/x/config"},
      {"/x/data", "./config", "/x/data", "/h/.config"},
      {"", "", "/h/.local/share", "/h/.config"},
  };
  for (const Case& c : cases) {
    Environment env({{"HOME", "/h"}, {"XDG_DATA_HOME", c.data}, {"XDG_CONFIG_HOME", c.config}, {"XDG_CONFIG_DIRS", "/nonexistent"}});
    const progman::MenuFolders folders = progman::MenuFolders::FromEnvironment();
    EXPECT_EQ(folders.data, c.dataFolder) << c.data;
    EXPECT_EQ(folders.config, c.configFolder) << c.config;
  }
}

TEST(StandIn, ARelativeRuntimeFolderIsIgnored) {
  const std::string fallback = "/tmp/lessigrafo-" + std::to_string(::getuid());
  const std::pair<const char*, std::string> cases[] = {
      {"/run/user/1000", "/run/user/1000/lessigrafo"},
      {"run", fallback},
      {"./run", fallback},
      {"../run", fallback},
      {"", fallback},
      {nullptr, fallback},
  };
  win::SetSessionFolder({});
  for (const auto& [value, folder] : cases) {
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    if (value) ::setenv("XDG_RUNTIME_DIR", value, 1);
    else ::unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(win::SessionFolderPath(), folder) << (value ? value : "(unset)");
    if (saved) ::setenv("XDG_RUNTIME_DIR", saved->c_str(), 1);
    else ::unsetenv("XDG_RUNTIME_DIR");
  }
}

}  // namespace
