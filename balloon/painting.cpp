/*
 * A balloon is composed in memory, bottom layer first: a copy of the screen, the shadow, the
 * filled and framed shape, then the text. Shadow, mask and balloon go through the same region
 * builder, so their outlines match exactly and differ only by the offset. InitBalloon must have
 * made the shadow pattern before a shaded paint; without it the steps still run but leave the
 * background unchanged.
 */
#include "painting.h"

#include "rtl/cp1252.h"
#include "rtl/system.h"

namespace balloon {

QImage* ShadowPattern = nullptr;

void CreateShadowPattern() {
  delete ShadowPattern;
  ShadowPattern = new QImage(8, 8, QImage::Format_RGB32);
  ShadowPattern->fill(Qt::white);
  for (int y = 0; y < 8; ++y)
    for (int x = y % 2; x < 8; x += 2) ShadowPattern->setPixel(x, y, 0xFF000000u);
}

void FreeShadowPattern() {
  delete ShadowPattern;
  ShadowPattern = nullptr;
}

void InitBalloon() {
  CreateShadowPattern();
  rtl::AddExitProc(&FreeShadowPattern);
}

win::COLORREF ColorRef(vcl::TColor c) {
  // Negative values stand for system colours, counted from -1: -1 is index 0 and -6 is index 5.
  return c < 0 ? vcl::SysColorValue(-c - 1) : static_cast<win::COLORREF>(c);
}

win::HRGN MakeBalloonRegion(TBalloonShape shape, win::RECT body, const win::POINT (&pointer)[3], int offset) {
  // The points arrive by const reference, so they are copied before being moved; body is already a
  // copy.
  win::POINT points[3] = {pointer[0], pointer[1], pointer[2]};
  if (offset > 0) {
    body = {body.left + offset, body.top + offset, body.right + offset, body.bottom + offset};
    for (auto& p : points) p = {p.x + offset, p.y + offset};
  }
  win::HRGN bodyRgn = shape == bsRoundRect ? win::CreateRoundRectRgn(body.left, body.top, body.right,
                                                                     body.bottom, kCornerEllipse, kCornerEllipse)
                                           : win::CreateRectRgnIndirect(body);
  win::HRGN pointerRgn = win::CreatePolygonRgn(points, 3, win::ALTERNATE);
  // CombineRgn needs an existing region as its destination; the 1 x 1 content is replaced. The
  // result is independent of its sources, which are freed here.
  win::HRGN result = win::CreateRectRgn(0, 0, 1, 1);
  win::CombineRgn(result, bodyRgn, pointerRgn, win::RGN_OR);
  win::DeleteObject(bodyRgn);
  win::DeleteObject(pointerRgn);
  return result;
}

// The frame comes second, or the fill would cover it. Passing one colour for both gives the plain
// silhouette used for the mask and the solid shadow.
void PaintBalloonShape(win::HDC canvas, TBalloonShape shape, const win::RECT& body,
                       const win::POINT (&pointer)[3], int offset, vcl::TColor fill, vcl::TColor frame) {
  win::HRGN region = MakeBalloonRegion(shape, body, pointer, offset);
  win::PaintRgn(canvas, region, ColorRef(fill));
  win::FrameRgn(canvas, region, ColorRef(frame), 1, 1);
  win::DeleteObject(region);
}

QImage CreateBufferBitmap(int width, int height) {
  // A QImage with a zero side is null and cannot be painted on, so each side is at least 1.
  return QImage(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
}

QImage ComposeBalloon(const QImage& canvas, const BalloonLook& look) {
  const int w = look.width, h = look.height, s = look.shadowDepth;
  const BalloonGeometry g = GetBalloonGeometry(look.position, w, h, s);
  QImage background = CreateBufferBitmap(w, h);
  QImage shade = CreateBufferBitmap(w, h);
  QImage mask = CreateBufferBitmap(w, h);
  // A new QImage is uninitialised; this gives a defined colour to pixels the copy may not reach.
  background.fill(Qt::black);
  win::BitBlt(&background, 0, 0, w, h, canvas, 0, 0, win::SRCCOPY);
  if (s > 0 && look.shadowStyle == ssShaded) {
    // Every other pixel of the background blackened, kept only inside the
    // balloon and its moved copy.
    win::BitBlt(&shade, 0, 0, w, h, background, 0, 0, win::SRCCOPY);
    if (ShadowPattern) win::PatBlt(&shade, 0, 0, w, h, *ShadowPattern, win::DPa);
    mask.fill(Qt::white);
    PaintBalloonShape(&mask, look.shape, g.body, g.pointer, 0, vcl::clBlack, vcl::clBlack);
    PaintBalloonShape(&mask, look.shape, g.body, g.pointer, s, vcl::clBlack, vcl::clBlack);
    // The mask is black inside the shapes and white outside. Outside, OR gives FFFFFF and the AND
    // below keeps the background. Inside, a C0C0C0 pixel stays C0C0C0 where the pattern is white
    // and becomes 0 where it is black.
    win::BitBlt(&shade, 0, 0, w, h, mask, 0, 0, win::SRCPAINT);
    win::BitBlt(&background, 0, 0, w, h, shade, 0, 0, win::SRCAND);
  }
  if (s > 0 && look.shadowStyle == ssSolid)
    PaintBalloonShape(&background, look.shape, g.body, g.pointer, s, vcl::clBlack, vcl::clBlack);
  // Covers the shadow beneath it, so only the part that sticks out by s remains visible.
  PaintBalloonShape(&background, look.shape, g.body, g.pointer, 0, look.fill, look.frame);
  win::RECT text = g.text;
  // The break and prefix flags equal those used for measuring in AdjustBalloonSize; with others
  // the lines could break differently and outgrow the window. DT_NOPREFIX shows an ampersand as it
  // is.
  win::DrawText(&background, look.font.ToQFont(), ColorRef(look.font.Color),
                QString::fromStdString(rtl::Cp1252ToUtf8(look.caption)), &text,
                win::DT_WORDBREAK | win::DT_NOPREFIX);
  return background;
}

}  // namespace balloon
