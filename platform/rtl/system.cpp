/*
 * Keeps a stack of exit procedures and an optional handler in function-local statics, which exist
 * from their first use, and unwinds that stack in Halt before ending the process.
 */
#include "system.h"

#include <unistd.h>

#include <cstdio>
#include <utility>
#include <vector>

namespace rtl {
namespace {

std::vector<std::function<void()>>& ExitProcs() {
  static std::vector<std::function<void()>> procs;
  return procs;
}

std::function<void(int)>& HaltHandler() {
  static std::function<void(int)> handler;
  return handler;
}

}  // namespace

void AddExitProc(std::function<void()> proc) { ExitProcs().push_back(std::move(proc)); }

void Halt(int code) {
  auto& procs = ExitProcs();
  while (!procs.empty()) {
    // Taken off the list before it runs, so a procedure that itself calls Halt is not run twice,
    // and one that registers another cannot disturb the running one.
    auto proc = std::move(procs.back());
    procs.pop_back();
    if (proc) proc();
  }
  if (HaltHandler()) {
    HaltHandler()(code);
    return;
  }
  // _exit does not flush stdio buffers, so that is done here.
  std::fflush(nullptr);
  ::_exit(code);
}

void SetHaltHandler(std::function<void(int)> handler) { HaltHandler() = std::move(handler); }

int PendingExitProcs() { return static_cast<int>(ExitProcs().size()); }

}  // namespace rtl
