// Exit procedures and the halt of the task.
#pragma once

#include <functional>

namespace rtl {

// Registers a procedure to run when the task halts; they run in reverse
// order of registration, each once.
void AddExitProc(std::function<void()> proc);

// Runs the exit procedures and ends the process with `code`. When a halt
// handler is set (tests), it is called with the code after the exit
// procedures, and Halt returns.
void Halt(int code = 0);

// Sets the handler that replaces ending the process; empty restores it.
void SetHaltHandler(std::function<void(int)> handler);

// Exit procedures still registered.
int PendingExitProcs();

}  // namespace rtl
