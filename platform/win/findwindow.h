// Top-level window titles that every program of the system can find, as the
// system's FindWindow finds them. A program marks each title while the window
// exists; a mark is a file held under a lock, so a program that ends in any
// way, a crash included, leaves no live mark.
//
// The marks lie in folders of the user's own that do not depend on a
// program's environment: the user's runtime folder that the system keeps in
// /run/user, when there is one, and a folder in /tmp. Every search looks in
// both, so a program started from the desktop, after su or over ssh finds
// the windows of every other program of the same user on the machine.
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
// destroyed; null when no folder for marks can be had safely.
std::unique_ptr<WindowMark> MarkWindow(const std::string& cp1252Title);

// True when a window of this or another program of the user carries exactly
// that title. The class name is not used (the system's windows have none
// that matters here); pass null.
bool FindWindow(const char* className, const std::string& cp1252Title);

// A title held for one program alone (see ClaimTitle).
class TitleClaim {
 public:
  virtual ~TitleClaim() = default;
};

// The test that no window carries a title and the taking of it, as one step:
// of several programs that claim the same title at once, exactly one gets
// the claim, and none does while a window has that title. Null when another
// program holds the claim or a window has the title. The claim lasts until
// it is destroyed or the program ends; the program then marks its window
// with the title as usual.
std::unique_ptr<TitleClaim> ClaimTitle(const std::string& cp1252Title);

// Tests put the folders elsewhere: `runUser` stands for /run/user and `tmp`
// for /tmp. Empty texts restore them.
void SetWindowMarkBases(std::string runUser, std::string tmp);

// The folders in use, as SetWindowMarkBases set them.
struct WindowMarkBases {
  std::string runUser, tmp;
};
WindowMarkBases CurrentWindowMarkBases();

}  // namespace win
