// Painting of a balloon: its regions, the shape painter, the work bitmaps and
// the composition of shadow, balloon and text over the screen beneath.
#pragma once

#include <QImage>
#include <string>

#include "balloon/geometry.h"
#include "balloon/types.h"
#include "vcl/graphics.h"
#include "win/gdi.h"

namespace balloon {

// 8 x 8, black where x + y is even and white elsewhere: the brush of the
// shaded shadow. Made by the unit's initialisation, freed at the end.
extern QImage* ShadowPattern;
void CreateShadowPattern();
void FreeShadowPattern();
// The unit's initialisation: the shadow pattern and its exit procedure.
void InitBalloon();

// The corners of a bsRoundRect body: quarter ellipses of this width and height.
inline constexpr int kCornerEllipse = 18;

// The body and pointer as one region, moved right and down by offset when it
// is positive. The caller owns the region.
win::HRGN MakeBalloonRegion(TBalloonShape shape, win::RECT body, const win::POINT (&pointer)[3], int offset);
// Fills the balloon's outline and frames it one pixel wide.
void PaintBalloonShape(win::HDC canvas, TBalloonShape shape, const win::RECT& body,
                       const win::POINT (&pointer)[3], int offset, vcl::TColor fill, vcl::TColor frame);
// A work bitmap of the window's size in the screen's colour format.
QImage CreateBufferBitmap(int width, int height);

// What one paint of a balloon window draws.
struct BalloonLook {
  int width = 0, height = 0;
  TBalloonPosition position = bpAboveLeft;
  TBalloonShape shape = bsRoundRect;
  int shadowDepth = 0;
  TBalloonShadowStyle shadowStyle = ssShaded;
  vcl::TColor fill = 0;
  vcl::TColor frame = 0;
  vcl::TFont font;
  std::string caption;  // code page 1252
};

// The finished image of the window: the shadow and the balloon with its text
// drawn over a copy of what the window's canvas shows (the screen beneath).
QImage ComposeBalloon(const QImage& canvas, const BalloonLook& look);

// The $00BBGGRR value of a colour; system colours resolved.
win::COLORREF ColorRef(vcl::TColor c);

}  // namespace balloon
