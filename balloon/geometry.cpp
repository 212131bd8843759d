/*
 * Integer arithmetic takes a balloon from its text to its place on the screen. MeasuringWidth
 * limits the line length, BalloonSize turns the measured text into a window size, PlaceBalloon
 * picks the quadrant, and GetBalloonGeometry lays out the shapes for it. The size is the same in
 * all four quadrants, so it can be settled before the place. The margins in the header and the
 * offsets here describe the same layout and must change together.
 */
#include "geometry.h"

#include <algorithm>

namespace balloon {

// With a maximum of 256, the cursor at 200 on a 1024 wide screen and depth 8, the wider side
// offers 824, so 256 - 41 = 215 is left for text.
int MeasuringWidth(int maxWidthPixels, int cursorX, int screenWidth, int shadowDepth) {
  const int available = std::max(cursorX, screenWidth - cursorX);
  const int w = maxWidthPixels < available ? maxWidthPixels : available;
  return w - (shadowDepth + kExtraWidth);
}

// Text of 100 x 13 with depth 8 gives 141 x 59. The minimum counts the shadow: at depth 8 it
// leaves 10 pixels beside the pointer's base.
void BalloonSize(int textRight, int textBottom, int shadowDepth, int& width, int& height) {
  width = textRight + shadowDepth + kExtraWidth;
  if (width < kMinWidth) width = kMinWidth;
  height = textBottom + kExtraHeight + shadowDepth;
}

// The last s columns and rows stay free for the shadow. For 141 x 59, depth 8 and bpAboveLeft the
// body is {0, 0, 118, 32}, the tip (133, 51) and the text {9, 9, 109, 23}. The pointer's base lies
// on the body's edge row, here 31, so the two join without a gap.
BalloonGeometry GetBalloonGeometry(TBalloonPosition position, int w, int h, int s) {
  BalloonGeometry g;
  switch (position) {
    case bpAboveLeft:
      g.body = {0, 0, w - s - 15, h - s - 19};
      g.pointer[0] = {w - s, h - s};
      g.pointer[1] = {w - s - 21, h - s - 20};
      g.pointer[2] = {w - s - 41, h - s - 20};
      break;
    case bpAboveRight:
      g.body = {15, 0, w - s, h - s - 19};
      g.pointer[0] = {0, h - s};
      g.pointer[1] = {21, h - s - 20};
      g.pointer[2] = {41, h - s - 20};
      break;
    case bpBelowLeft:
      g.body = {0, 19, w - s - 15, h - s};
      g.pointer[0] = {w - s, 0};
      g.pointer[1] = {w - s - 21, 19};
      g.pointer[2] = {w - s - 41, 19};
      break;
    case bpBelowRight:
      g.body = {15, 19, w - s, h - s};
      g.pointer[0] = {0, 0};
      g.pointer[1] = {21, 19};
      g.pointer[2] = {41, 19};
      break;
  }
  g.text = {g.body.left + 9, g.body.top + 9, g.body.right - 9, g.body.bottom - 9};
  return g;
}

// r must start at the origin, because its right and bottom are taken as width and height.
void PlaceAtPoint(TBalloonPosition position, win::RECT& r, win::POINT p) {
  int dx = 0, dy = 0;
  switch (position) {
    case bpAboveLeft: dx = p.x - r.right; dy = p.y - r.bottom; break;
    case bpAboveRight: dx = p.x; dy = p.y - r.bottom; break;
    case bpBelowLeft: dx = p.x - r.right; dy = p.y; break;
    case bpBelowRight: dx = p.x + 1; dy = p.y + 1; break;
  }
  r = {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

Placement PlaceBalloon(TBalloonPosition preferred, win::POINT p, int width, int height, int screenWidth,
                       int screenHeight) {
  const win::RECT client{0, 0, width, height};
  Placement out{preferred, client};
  PlaceAtPoint(preferred, out.rect, p);
  // A 141 x 59 balloon preferred above right at (1000, 20) on 1024 x 768 first gets top -39 and
  // right edge 1141. That turns v to 1 and h to 0, so it ends below left at {859, 20, 1000, 79}.
  // The second placement is not tested again.
  std::uint8_t v = 0, h = 0;
  SplitPosition(preferred, v, h);
  // Each test on the first placement; a later one overrides an earlier one.
  if (out.rect.top + height > screenHeight) v = 0;
  if (out.rect.top < 0) v = 1;
  if (out.rect.left + width > screenWidth) h = 0;
  if (out.rect.left < 0) h = 1;
  out.position = JoinPosition(v, h);
  if (out.position != preferred) {
    out.rect = client;
    PlaceAtPoint(out.position, out.rect, p);
  }
  return out;
}

}  // namespace balloon
