// Top-level window titles that every program of the system can find, as the
// system's FindWindow finds them. A program marks each title while the window
// exists; a mark is a file in the session folder held under a lock, so a
// program that ends in any way, a crash included, leaves no live mark.
#pragma once

#include <memory>
#include <string>

namespace win {

class WindowMark {
 public:
  virtual ~WindowMark() = default;
  // Changes the title the mark gives.
  virtual void SetTitle(const std::string& cp1252) = 0;
};

// Marks a window with that title (code page 1252) until the mark is
// destroyed; null when the session folder cannot be had.
std::unique_ptr<WindowMark> MarkWindow(const std::string& cp1252Title);

// True when a window of this or another program of the user carries exactly
// that title. The class name is not used (the system's windows have none
// that matters here); pass null.
bool FindWindow(const char* className, const std::string& cp1252Title);

}  // namespace win
