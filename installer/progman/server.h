// The stand-in's DDE server: takes the execute transactions of every client
// that connects, in the order each one sent them, and ends once idle.
#pragma once

#include <functional>
#include <string>

namespace progman {

// Listens on `socketPath` and hands each command (its bytes without the
// terminating zero) to `execute`; returns once no client has been connected
// for `idleMs`, or at once (false) when another server already answers
// there or the socket cannot be made. A client that sends no whole command
// for `idleMs` is dropped; while descriptors run short, new clients wait.
bool Serve(const std::string& socketPath, const std::function<void(const std::string&)>& execute, int idleMs);

}  // namespace progman
