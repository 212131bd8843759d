// The probe program started as a separate program with an environment of its
// own: its input is a pipe that the test ends, its output is read by lines.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "tempdir.h"

class Probe {
 public:
  // Starts the probe with `args` after its name and exactly the variables
  // of `env` ("NAME=value"); its input is `input` (a pipe's reading end).
  // `program` is the probe's file, or a copy of it.
  Probe(const std::vector<std::string>& args, const std::vector<std::string>& env, int input,
        const std::string& program = ZVK_INSTALLER_PROBE) {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return;
    std::vector<std::string> a = {program};
    a.insert(a.end(), args.begin(), args.end());
    std::vector<char*> argv, envp;
    for (std::string& s : a) argv.push_back(s.data());
    argv.push_back(nullptr);
    std::vector<std::string> e = env;
    for (std::string& s : e) envp.push_back(s.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    if (::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    out_ = out[0];
  }
  // A probe still running is ended first: a test that stopped early must
  // not wait for it.
  ~Probe() {
    if (out_ >= 0) ::close(out_);
    if (pid_ > 0) ::kill(pid_, SIGKILL);
    Wait();
  }
  Probe(const Probe&) = delete;
  Probe& operator=(const Probe&) = delete;

  // The next line of its output, without the line end; empty at its end or
  // after 20 s without one.
  std::string ReadLine() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
      if (const std::size_t nl = buffer_.find('\n'); nl != std::string::npos) {
        std::string line = buffer_.substr(0, nl);
        buffer_.erase(0, nl + 1);
        return line;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd p{out_, POLLIN, 0};
      if (out_ < 0 || left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) return {};
      char chunk[256];
      const ssize_t n = ::read(out_, chunk, sizeof chunk);
      if (n <= 0) return {};
      buffer_.append(chunk, static_cast<std::size_t>(n));
    }
  }
  // Every line still to come, to the end of its output.
  std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    for (std::string l = ReadLine(); !l.empty(); l = ReadLine()) lines.push_back(l);
    return lines;
  }
  // Its exit status; -1 when it did not start or end normally.
  int Wait() {
    if (pid_ <= 0) return -1;
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = 0;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return status_;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  int status_ = -1;
  std::string buffer_;
};

// A pipe whose reading end is the probes' input; ending it lets every probe
// that waits for the end of its input go on at the same instant.
class StartSignal {
 public:
  StartSignal() {
    if (::pipe2(fds_, O_CLOEXEC) != 0) fds_[0] = fds_[1] = -1;
  }
  ~StartSignal() {
    Give();
    if (fds_[0] >= 0) ::close(fds_[0]);
  }
  int input() const { return fds_[0]; }
  void Give() {
    if (fds_[1] >= 0) ::close(fds_[1]);
    fds_[1] = -1;
  }

 private:
  int fds_[2];
};

// Environments a program of the user can have: started from the desktop
// with its runtime folder, after su or over ssh with none or another one,
// with other home and temporary folders. Their folders are made in `dir`.
inline std::vector<std::vector<std::string>> ProbeEnvironments(const TempDir& dir) {
  for (const char* f : {"xdg1", "xdg2", "home1", "home2", "t1", "t2"}) {
    std::filesystem::create_directories(dir / f);
    ::chmod((dir / f).c_str(), 0700);
  }
  return {
      {"XDG_RUNTIME_DIR=" + (dir / "xdg1"), "HOME=" + (dir / "home1")},
      {"HOME=" + (dir / "home2"), "TMPDIR=" + (dir / "t1")},
      {"XDG_RUNTIME_DIR=" + (dir / "xdg2"), "HOME=" + (dir / "home1"), "TMPDIR=" + (dir / "t2")},
  };
}
