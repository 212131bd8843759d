// The hook that takes a balloon away in the modes without a window region.
#include "balloon/balloon.h"
#include "vcl/application.h"

namespace balloon {

win::HWND ShownBalloonHandle = nullptr;
bool MouseMoveSeen = false;
win::HHOOK BalloonHook = 0;

namespace {

// True when the window is painting a part of the screen that the balloon
// covers.
bool PaintMeetsBalloon(win::HWND window) {
  // The update rectangle is in client coordinates and the balloon's in screen coordinates, so both
  // corners are converted before the comparison.
  win::RECT update;
  win::GetUpdateRect(window, &update, false);
  win::POINT topLeft{update.left, update.top};
  win::POINT bottomRight{update.right, update.bottom};
  win::ClientToScreen(window, &topLeft);
  win::ClientToScreen(window, &bottomRight);
  const win::RECT painted{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
  win::RECT balloonRect;
  if (!win::GetWindowRect(ShownBalloonHandle, &balloonRect)) return false;
  win::RECT common;
  return win::IntersectRect(&common, &painted, &balloonRect);
}

}  // namespace

win::LRESULT BalloonHookProc(std::int16_t code, win::WPARAM wParam, win::LPARAM lParam) {
  // Windows requires a negative code to be passed on unprocessed.
  if (code >= 0) {
    const auto* msg = reinterpret_cast<const win::MSG*>(lParam);
    switch (msg->message) {
      case win::WM_NCLBUTTONDOWN:
      case win::WM_NCRBUTTONDOWN:
      case win::WM_NCMBUTTONDOWN:
      case win::WM_LBUTTONDOWN:
      case win::WM_RBUTTONDOWN:
      case win::WM_MBUTTONDOWN:
        vcl::Application()->CancelHint();
        break;
      // Windows can report a move although the mouse stood still, for instance when a window
      // appears under it. The first move therefore only sets the flag, which ActivateHint clears
      // for each balloon shown with the hook.
      case win::WM_MOUSEMOVE:
        if (MouseMoveSeen) vcl::Application()->CancelHint();
        else MouseMoveSeen = true;
        break;
      case win::WM_PAINT:
        // The balloon's own paint is left out, as it would otherwise cancel the hint by being
        // drawn.
        if (msg->hwnd != ShownBalloonHandle && PaintMeetsBalloon(msg->hwnd)) vcl::Application()->CancelHint();
        break;
      default:
        break;
    }
  }
  return win::CallNextHookEx(BalloonHook, code, wParam, lParam);
}

void TBalloonWindow::WMShowWindow(bool show) {
  // Showing needs no work here, since ActivateHint installs the hook after the window is shown.
  // Hiding may come twice, or in region mode without a hook, hence the test below.
  if (show) return;
  ShownBalloonHandle = nullptr;
  if (BalloonHook != 0) {
    win::UnhookWindowsHookEx(BalloonHook);
    BalloonHook = 0;
  }
}

}  // namespace balloon
