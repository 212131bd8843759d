// The balloon hints: the settings component that a form carries, the
// balloon window that the application builds its hint window from while the
// component is active, and the hook that takes a balloon away again.
#pragma once

#include <QRect>
#include <cstdint>
#include <string>

#include "balloon/balloonsupport.h"
#include "balloon/geometry.h"
#include "balloon/painting.h"
#include "balloon/types.h"
#include "vcl/controls.h"
#include "vcl/hintwindow.h"
#include "win/windows.h"

namespace balloon {

// The settings as published properties.
class TBalloonBase : public vcl::TComponent {
 public:
  explicit TBalloonBase(vcl::TComponent* owner);
  ~TBalloonBase() override;

  vcl::TColor BorderColor() const { return FSettings.BorderColor; }
  void SetBorderColor(vcl::TColor v) { FSettings.BorderColor = v; }
  vcl::TColor Color() const { return FSettings.Color; }
  void SetColor(vcl::TColor v) { FSettings.Color = v; }
  // The component's own font object; setting copies the attributes.
  vcl::TFont* Font() const { return FSettings.Font; }
  void SetFont(const vcl::TFont& font) { *FSettings.Font = font; }
  // Pixels when 0 or more (at most the screen width); negative: the screen
  // width divided by its magnitude. MaxWidthPixels is derived when it is set.
  std::int16_t MaxWidth() const { return FSettings.MaxWidth; }
  void SetMaxWidth(std::int16_t v);
  std::int16_t MaxWidthPixels() const { return FSettings.MaxWidthPixels; }
  // boUseRegions falls back to boDefault where windows cannot have regions.
  TBalloonOperation Operation() const { return FSettings.Operation; }
  void SetOperation(TBalloonOperation v);
  TBalloonPosition Position() const { return FSettings.Position; }
  void SetPosition(TBalloonPosition v) { FSettings.Position = v; }
  TShadowDepth ShadowDepth() const { return FSettings.ShadowDepth; }
  void SetShadowDepth(TShadowDepth v) { FSettings.ShadowDepth = v; }
  TBalloonShadowStyle ShadowStyle() const { return FSettings.ShadowStyle; }
  void SetShadowStyle(TBalloonShadowStyle v) { FSettings.ShadowStyle = v; }
  TBalloonShape Shape() const { return FSettings.Shape; }
  void SetShape(TBalloonShape v) { FSettings.Shape = v; }
  // hsSystem falls back to hsDefault at run time where the registry cannot
  // be read; a designed component keeps it.
  THintStyle Style() const { return FSettings.Style; }
  void SetStyle(THintStyle v);

  bool SetProperty(const std::string& name, const QJsonValue& value, vcl::LayoutContext& ctx) override;

 protected:
  TBalloonSettings FSettings;
};

// Settings that, while active, make every hint of the program a balloon.
class TBalloonHint : public TBalloonBase {
 public:
  explicit TBalloonHint(vcl::TComponent* owner);
  ~TBalloonHint() override;

  bool Active() const { return FActive; }
  // Switches the application's hint window class to the balloon window (or
  // back to the plain one) by turning its hints off and on again.
  void SetActive(bool value);

  bool SetProperty(const std::string& name, const QJsonValue& value, vcl::LayoutContext& ctx) override;

 private:
  bool FActive = false;
};

// The settings of the TBalloonHint created last, while it exists.
extern TBalloonSettings* CurrentBalloonSettings;

// A borderless popup that sizes itself as a balloon around its caption and
// paints itself over the screen beneath, never erasing its background.
class TBalloonWindow : public vcl::THintWindow {
 public:
  TBalloonWindow();
  ~TBalloonWindow() override;

  void AdjustBalloonSize();
  void PlaceAtPoint(win::RECT& r, win::POINT p) const;
  void GetBalloonGeometry(win::RECT& text, win::RECT& body, win::POINT (&pointer)[3]) const;
  win::HRGN MakeBalloonRegion(const win::RECT& body, const win::POINT (&pointer)[3], int offset) const;
  void PaintBalloonShape(win::HDC canvas, const win::RECT& body, const win::POINT (&pointer)[3], int offset,
                         vcl::TColor fill, vcl::TColor frame) const;
  QImage CreateBufferBitmap() const;

  TBalloonPosition CurrentPosition() const { return FPosition; }
  vcl::TColor FillColor() const { return FFillColor; }
  vcl::TColor FrameColor() const { return FFrameColor; }
  const TBalloonSettings* Settings() const { return FSettings; }

 protected:
  // The caption changed: the balloon's size for it.
  void CMTextChanged();
  // The window's style: a popup without border that is never enabled for
  // input and never erases its background.
  void CreateParams();
  void Paint(QPainter& p) override;
  // The window is shown (true) or hidden (false).
  void WMShowWindow(bool show);
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;

  // The settings in use: the component's, or the defaults of a fresh
  // component when the window was made without one.
  const TBalloonSettings& Use() const;

  TBalloonSettings* FSettings = nullptr;
  TBalloonPosition FPosition = bpAboveLeft;
  vcl::TColor FFillColor = 0;
  vcl::TColor FFrameColor = 0;

 private:
  TBalloonSettings fallback_;
};

// The application's hint window while a TBalloonHint is active: it reads the
// settings of CurrentBalloonSettings, as they stand at each activation.
class TBalloonHintWindow : public TBalloonWindow {
 public:
  TBalloonHintWindow();
  // Shows the balloon at the mouse cursor; the rectangle is not used.
  void ActivateHint(const QRect& rect, const std::string& hintCp1252) override;
};

bool IsKeyDown(int virtualKey);
bool IsMouseButtonDown();

// The dismissal hook's state: the balloon window shown in hook mode, whether
// the first mouse move since has been seen, and the installed hook.
extern win::HWND ShownBalloonHandle;
extern bool MouseMoveSeen;
extern win::HHOOK BalloonHook;

// Cancels the hint on a button press, on the second mouse move, and on a
// paint of another window that overlaps the balloon.
win::LRESULT BalloonHookProc(std::int16_t code, win::WPARAM wParam, win::LPARAM lParam);

}  // namespace balloon
