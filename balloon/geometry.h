// The geometry of a balloon: its size around the measured text, its body,
// pointer and text rectangle in each quadrant, and its place at the cursor.
#pragma once

#include "balloon/types.h"
#include "win/gdi.h"

namespace balloon {

// The margins around the text, without the shadow: 9 on each side of the
// body, and the pointer's 15 pixels across or 19 down.
inline constexpr int kExtraWidth = 33;
inline constexpr int kExtraHeight = 38;
inline constexpr int kMinWidth = 59;

// The width within which the text is measured: the maximum width, but no
// more than the room on the wider side of the cursor, less the margins.
int MeasuringWidth(int maxWidthPixels, int cursorX, int screenWidth, int shadowDepth);
// The window's size for the text's measured extent.
void BalloonSize(int textRight, int textBottom, int shadowDepth, int& width, int& height);

struct BalloonGeometry {
  win::RECT text;
  win::RECT body;
  win::POINT pointer[3];  // the tip first
};
// The shapes of a width x height balloon in client coordinates.
BalloonGeometry GetBalloonGeometry(TBalloonPosition position, int width, int height, int shadowDepth);

// Moves r so that the balloon of that quadrant points at p.
void PlaceAtPoint(TBalloonPosition position, win::RECT& r, win::POINT p);

struct Placement {
  TBalloonPosition position;
  win::RECT rect;  // the window's rectangle on the screen
};
// The place of a width x height balloon at the cursor p: the preferred
// quadrant, or the one the screen's edges leave room for.
Placement PlaceBalloon(TBalloonPosition preferred, win::POINT p, int width, int height, int screenWidth,
                       int screenHeight);

}  // namespace balloon
