// The balloon window: its size, geometry, placement and activation.
#include <QPainter>
#include <QShowEvent>

#include "balloon/balloon.h"
#include "rtl/cp1252.h"
#include "vcl/application.h"

namespace balloon {
namespace {

QString FromCp1252(const std::string& s) { return QString::fromStdString(rtl::Cp1252ToUtf8(s)); }

// A font handle's attributes in a font object, which then owns the handle
// and so frees it.
void AdoptFont(vcl::TFont& font, win::HFONT handle) {
  const win::LOGFONT& lf = handle->logFont;
  font.Name = lf.lfFaceName;
  font.Height = lf.lfHeight;
  font.Style = (lf.lfWeight >= 700 ? vcl::fsBold : 0u) | (lf.lfItalic ? vcl::fsItalic : 0u) |
               (lf.lfUnderline ? vcl::fsUnderline : 0u) | (lf.lfStrikeOut ? vcl::fsStrikeOut : 0u);
  win::DeleteObject(handle);
}

}  // namespace

bool IsKeyDown(int virtualKey) { return win::GetKeyState(virtualKey) < 0; }

bool IsMouseButtonDown() {
  return IsKeyDown(win::VK_LBUTTON) || IsKeyDown(win::VK_RBUTTON) || IsKeyDown(win::VK_MBUTTON);
}

// ---- TBalloonWindow ----

TBalloonWindow::TBalloonWindow() {
  // What a fresh component holds, for a window made while no component's
  // settings are current.
  fallback_.Position = bpAboveRight;
  fallback_.ShadowDepth = 8;
  fallback_.MaxWidth = -4;
  fallback_.MaxWidthPixels = static_cast<std::int16_t>(vcl::Screen()->Width() / 4);
  fallback_.Color = vcl::Application()->HintColor;
  CreateParams();
}

TBalloonWindow::~TBalloonWindow() {
  // A window that goes while shown is hidden first.
  if (ShownBalloonHandle == this) WMShowWindow(false);
}

void TBalloonWindow::CreateParams() {
  setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                 Qt::WindowTransparentForInput);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  // The background is never erased: a paint starts from what the screen
  // showed beneath the window.
  setAttribute(Qt::WA_NoSystemBackground);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAutoFillBackground(false);
}

const TBalloonSettings& TBalloonWindow::Use() const { return FSettings ? *FSettings : fallback_; }

void TBalloonWindow::AdjustBalloonSize() {
  const int s = Use().ShadowDepth;
  win::POINT p;
  win::GetCursorPos(&p);
  win::RECT r{0, 0, MeasuringWidth(Use().MaxWidthPixels, p.x, vcl::Screen()->Width(), s), 0};
  win::DrawText(nullptr, Font.ToQFont(), 0, FromCp1252(Caption()), &r,
                win::DT_CALCRECT | win::DT_WORDBREAK | win::DT_NOPREFIX);
  int w = 0, h = 0;
  BalloonSize(r.right, r.bottom, s, w, h);
  resize(w, h);
}

void TBalloonWindow::CMTextChanged() { AdjustBalloonSize(); }

void TBalloonWindow::PlaceAtPoint(win::RECT& r, win::POINT p) const { balloon::PlaceAtPoint(FPosition, r, p); }

void TBalloonWindow::GetBalloonGeometry(win::RECT& text, win::RECT& body, win::POINT (&pointer)[3]) const {
  const BalloonGeometry g = balloon::GetBalloonGeometry(FPosition, width(), height(), Use().ShadowDepth);
  text = g.text;
  body = g.body;
  for (int i = 0; i < 3; ++i) pointer[i] = g.pointer[i];
}

win::HRGN TBalloonWindow::MakeBalloonRegion(const win::RECT& body, const win::POINT (&pointer)[3], int offset) const {
  return balloon::MakeBalloonRegion(Use().Shape, body, pointer, offset);
}

void TBalloonWindow::PaintBalloonShape(win::HDC canvas, const win::RECT& body, const win::POINT (&pointer)[3],
                                       int offset, vcl::TColor fill, vcl::TColor frame) const {
  balloon::PaintBalloonShape(canvas, Use().Shape, body, pointer, offset, fill, frame);
}

QImage TBalloonWindow::CreateBufferBitmap() const { return balloon::CreateBufferBitmap(width(), height()); }

void TBalloonWindow::Paint(QPainter& p) {
  vcl::Dispatch([&] {
    BalloonLook look;
    look.width = width();
    look.height = height();
    look.position = FPosition;
    look.shape = Use().Shape;
    look.shadowDepth = Use().ShadowDepth;
    look.shadowStyle = Use().ShadowStyle;
    look.fill = FFillColor;
    look.frame = FFrameColor;
    look.font = Font;
    look.caption = Caption();
    p.drawImage(0, 0, ComposeBalloon(win::ScreenBeneath(this), look));
  });
}

void TBalloonWindow::showEvent(QShowEvent* e) {
  vcl::THintWindow::showEvent(e);
  WMShowWindow(true);
}

void TBalloonWindow::hideEvent(QHideEvent* e) {
  vcl::THintWindow::hideEvent(e);
  WMShowWindow(false);
}

// ---- TBalloonHintWindow ----

TBalloonHintWindow::TBalloonHintWindow() { FSettings = CurrentBalloonSettings; }

void TBalloonHintWindow::ActivateHint(const QRect&, const std::string& hint) {
  const TBalloonSettings& s = Use();
  // 1. No balloon while a button is held, when so asked.
  if (s.Operation == boNoShowMouseDown && IsMouseButtonDown()) {
    vcl::Application()->CancelHint();
    return;
  }
  // 2. The caption, sized with the font the window still has.
  SetCaption(hint);
  CMTextChanged();
  // 3. Font and colours.
  switch (s.Style) {
    case hsDefault:
      if (DefaultHintFont) Font = *DefaultHintFont;
      FFillColor = vcl::Application()->HintColor;
      FFrameColor = vcl::clWindowFrame;
      break;
    case hsCustom:
      if (s.Font) Font = *s.Font;
      FFillColor = s.Color;
      FFrameColor = s.BorderColor;
      break;
    case hsSystem: {
      win::HFONT handle = nullptr;
      vcl::TColor fill = 0, text = 0;
      GetSystemHintLook(handle, kFontPixelsPerInch, fill, text);
      if (handle) AdoptFont(Font, handle);
      Font.Color = text;
      FFillColor = fill;
      FFrameColor = vcl::clWindowFrame;
      break;
    }
  }
  // 4. The size with that font.
  AdjustBalloonSize();
  // 5. The place at the cursor.
  win::POINT p;
  win::GetCursorPos(&p);
  const Placement placed =
      PlaceBalloon(s.Position, p, width(), height(), vcl::Screen()->Width(), vcl::Screen()->Height());
  FPosition = placed.position;
  // 6. Shown above every window without taking the activation.
  win::SetWindowPos(this, win::HWND_TOPMOST, placed.rect.left, placed.rect.top, 0, 0,
                    win::SWP_NOSIZE | win::SWP_NOACTIVATE | win::SWP_SHOWWINDOW);
  if (s.Operation == boUseRegions) {
    // 7. Cut to the balloon and its shadow.
    win::RECT text, body;
    win::POINT pointer[3];
    GetBalloonGeometry(text, body, pointer);
    win::HRGN shadow = s.ShadowDepth > 0 ? MakeBalloonRegion(body, pointer, s.ShadowDepth) : nullptr;
    win::HRGN region = MakeBalloonRegion(body, pointer, 0);
    if (shadow) {
      win::HRGN both = win::CreateRectRgn(0, 0, 1, 1);
      win::CombineRgn(both, region, shadow, win::RGN_OR);
      win::DeleteObject(region);
      win::DeleteObject(shadow);
      region = both;
    }
    // The entry is there whenever the settings hold this mode; a region
    // that cannot be set is not kept.
    if (SetWindowRgnProc) SetWindowRgnProc(this, region, true);
    else win::DeleteObject(region);
    return;
  }
  // 8. Rectangular, with the dismissal hook.
  if (SetWindowRgnProc) SetWindowRgnProc(this, nullptr, true);
  MouseMoveSeen = false;
  ShownBalloonHandle = this;
  if (BalloonHook != 0) win::UnhookWindowsHookEx(BalloonHook);
  BalloonHook = win::SetWindowsHookEx(win::WH_GETMESSAGE, &BalloonHookProc, win::ProgramInstance(),
                                      win::GetCurrentTask());
}

}  // namespace balloon
