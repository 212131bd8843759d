// Window services of the system over Qt widgets: placement, window rectangles
// and regions, the cursor and the key state, system colours, the image of
// the screen beneath a popup, and message hooks. A window handle is the
// widget; a message hook sees, through an application-wide event filter, the
// button presses, mouse moves and paints of the program's own windows (not
// the blinks of the text cursor, which the system draws without a paint).
#pragma once

#include <QImage>
#include <cstdint>
#include <optional>

#include "win/gdi.h"

class QWidget;

namespace win {

using HWND = QWidget*;
using LRESULT = std::int32_t;
using WPARAM = std::uint16_t;
using LPARAM = std::intptr_t;  // wide enough for the address of a record
using HHOOK = std::uint32_t;
using HINSTANCE = std::uint16_t;
using HTASK = std::uint16_t;

// ---- Placement ----

inline const HWND HWND_TOPMOST = reinterpret_cast<HWND>(std::intptr_t{-1});

enum SetWindowPosFlags : unsigned {
  SWP_NOSIZE = 0x0001,
  SWP_NOMOVE = 0x0002,
  SWP_NOACTIVATE = 0x0010,
  SWP_SHOWWINDOW = 0x0040,
  SWP_HIDEWINDOW = 0x0080,
};

// Moves, sizes, stacks and shows a top-level window. A window shown with
// SWP_NOACTIVATE never takes the activation; HWND_TOPMOST keeps it above
// every other window. Before a window appears or moves, the image of the
// screen beneath its new rectangle is taken (ScreenBeneath).
bool SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, unsigned flags);

// The window's rectangle in screen coordinates, frame included.
bool GetWindowRect(HWND window, RECT* rect);
bool ClientToScreen(HWND window, POINT* point);
// The rectangle that the window is painting, in its client coordinates,
// while hooks see that paint; empty otherwise. False when it is empty.
bool GetUpdateRect(HWND window, RECT* rect, bool erase);

// Cuts the window to the region (null: no region). The window owns the
// region from then on. Returns non-zero.
int SetWindowRgn(HWND window, HRGN region, bool redraw);

// What the screen showed beneath the window's rectangle when it last
// appeared or moved: a grab of the real screen where the platform allows
// it, the program's other windows drawn over black otherwise. Null before.
QImage ScreenBeneath(HWND window);

// ---- Input ----

inline constexpr int VK_LBUTTON = 1;
inline constexpr int VK_RBUTTON = 2;
inline constexpr int VK_MBUTTON = 4;
inline constexpr int VK_SHIFT = 16;
inline constexpr int VK_CONTROL = 17;
inline constexpr int VK_MENU = 18;

bool GetCursorPos(POINT* point);
// Negative (high bit set) when the key or mouse button is down.
std::int16_t GetKeyState(int virtualKey);

// ---- System colours ----

inline constexpr int COLOR_INFOTEXT = 23;
inline constexpr int COLOR_INFOBK = 24;

// The tool-tip colours come from the application's palette; a test can set
// any colour. Other indices without a set colour give 0.
COLORREF GetSysColor(int index);
void SetSysColor(int index, std::optional<COLORREF> color);

// ---- Messages and hooks ----

enum WindowMessage : std::uint16_t {
  WM_PAINT = 0x000F,
  WM_ERASEBKGND = 0x0014,
  WM_SHOWWINDOW = 0x0018,
  WM_NCLBUTTONDOWN = 0x00A1,
  WM_NCRBUTTONDOWN = 0x00A4,
  WM_NCMBUTTONDOWN = 0x00A7,
  WM_MOUSEMOVE = 0x0200,
  WM_LBUTTONDOWN = 0x0201,
  WM_RBUTTONDOWN = 0x0204,
  WM_MBUTTONDOWN = 0x0207,
};

struct MSG {
  HWND hwnd = nullptr;
  std::uint16_t message = 0;
  WPARAM wParam = 0;
  std::int32_t lParam = 0;
};

inline constexpr int WH_GETMESSAGE = 3;
inline constexpr std::int16_t HC_ACTION = 0;

using HOOKPROC = LRESULT (*)(std::int16_t code, WPARAM wParam, LPARAM lParam);

// Installs a hook of the program's task; the newest hook is called first and
// passes each message on with CallNextHookEx. 0 when it cannot be installed.
// WH_GETMESSAGE hooks get the address of a MSG in lParam.
HHOOK SetWindowsHookEx(int idHook, HOOKPROC proc, HINSTANCE instance, HTASK task);
bool UnhookWindowsHookEx(HHOOK hook);
LRESULT CallNextHookEx(HHOOK hook, std::int16_t code, WPARAM wParam, LPARAM lParam);
int InstalledHookCount();
// Runs the installed hooks on a message, as the program's queue does.
void CallMessageHooks(const MSG& msg);

HINSTANCE ProgramInstance();
HTASK GetCurrentTask();

}  // namespace win
