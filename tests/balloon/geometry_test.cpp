#include <gtest/gtest.h>

#include "balloon/geometry.h"

using namespace balloon;
using win::POINT;
using win::RECT;

TEST(BalloonGeometry, BodyPointerAndTextInEachQuadrant) {
  // 120 x 90 with a shadow of 10.
  struct Case {
    TBalloonPosition position;
    RECT body;
    POINT tip, second, third;
  } cases[] = {
      {bpAboveLeft, {0, 0, 95, 61}, {110, 80}, {89, 60}, {69, 60}},
      {bpAboveRight, {15, 0, 110, 61}, {0, 80}, {21, 60}, {41, 60}},
      {bpBelowLeft, {0, 19, 95, 80}, {110, 0}, {89, 19}, {69, 19}},
      {bpBelowRight, {15, 19, 110, 80}, {0, 0}, {21, 19}, {41, 19}},
  };
  for (const Case& c : cases) {
    const BalloonGeometry g = GetBalloonGeometry(c.position, 120, 90, 10);
    EXPECT_EQ(g.body, c.body) << int(c.position);
    EXPECT_EQ(g.pointer[0], c.tip) << int(c.position);
    EXPECT_EQ(g.pointer[1], c.second) << int(c.position);
    EXPECT_EQ(g.pointer[2], c.third) << int(c.position);
    const RECT text{c.body.left + 9, c.body.top + 9, c.body.right - 9, c.body.bottom - 9};
    EXPECT_EQ(g.text, text) << int(c.position);
    // The text rectangle is as wide as the measuring width.
    EXPECT_EQ(g.text.right - g.text.left, 120 - 10 - kExtraWidth);
  }
}

TEST(BalloonGeometry, NarrowestBalloonWithTheDeepestShadow) {
  const BalloonGeometry g = GetBalloonGeometry(bpBelowRight, kMinWidth, 80, 16);
  EXPECT_EQ(g.body.left, 15);
  EXPECT_EQ(g.body.right, 43);
  EXPECT_LT(g.pointer[2].x, g.body.right);
}

TEST(BalloonGeometry, SizeAroundTheMeasuredText) {
  struct Case {
    int right, bottom, depth, width, height;
  } cases[] = {
      {100, 26, 0, 133, 64}, {100, 26, 16, 149, 80}, {10, 13, 0, 59, 51}, {10, 13, 16, 59, 67}, {26, 13, 0, 59, 51},
      {27, 13, 0, 60, 51},
  };
  for (const Case& c : cases) {
    int w = 0, h = 0;
    BalloonSize(c.right, c.bottom, c.depth, w, h);
    EXPECT_EQ(w, c.width) << c.right << " " << c.depth;
    EXPECT_EQ(h, c.height) << c.bottom << " " << c.depth;
  }
}

TEST(BalloonGeometry, MeasuringWidthIsBoundByTheWiderSideOfTheCursor) {
  EXPECT_EQ(MeasuringWidth(200, 100, 640, 10), 157);
  EXPECT_EQ(MeasuringWidth(200, 620, 640, 10), 157);
  EXPECT_EQ(MeasuringWidth(640, 100, 640, 10), 540 - 43);
  EXPECT_EQ(MeasuringWidth(640, 600, 640, 0), 600 - 33);
  // No lower bound.
  EXPECT_EQ(MeasuringWidth(0, 100, 640, 10), -43);
}

TEST(BalloonPlacement, EachQuadrantPutsItsCornerAtTheCursor) {
  struct Case {
    TBalloonPosition position;
    RECT placed;
  } cases[] = {
      {bpAboveLeft, {200, 160, 300, 200}},
      {bpAboveRight, {300, 160, 400, 200}},
      {bpBelowLeft, {200, 200, 300, 240}},
      {bpBelowRight, {301, 201, 401, 241}},
  };
  for (const Case& c : cases) {
    RECT r{0, 0, 100, 40};
    PlaceAtPoint(c.position, r, POINT{300, 200});
    EXPECT_EQ(r, c.placed) << int(c.position);
  }
}

TEST(BalloonPlacement, TheScreenEdgesChooseAnotherQuadrant) {
  struct Case {
    const char* what;
    TBalloonPosition preferred;
    POINT cursor;
    int width, height;
    TBalloonPosition chosen;
    RECT rect;
  } cases[] = {
      {"room", bpBelowRight, {300, 200}, 100, 60, bpBelowRight, {301, 201, 401, 261}},
      {"bottom", bpBelowRight, {300, 470}, 100, 60, bpAboveRight, {300, 410, 400, 470}},
      {"right", bpBelowRight, {600, 100}, 100, 60, bpBelowLeft, {500, 100, 600, 160}},
      {"corner", bpBelowRight, {600, 470}, 100, 60, bpAboveLeft, {500, 410, 600, 470}},
      // Too tall for the room above: below, even when it runs off the bottom.
      {"top", bpAboveLeft, {300, 20}, 100, 500, bpBelowLeft, {200, 20, 300, 520}},
      {"left", bpAboveLeft, {50, 300}, 100, 60, bpAboveRight, {50, 240, 150, 300}},
      {"top left", bpAboveLeft, {5, 5}, 100, 60, bpBelowRight, {6, 6, 106, 66}},
      // The last fitting test wins: too wide on both sides leaves it right.
      {"wide", bpBelowLeft, {300, 100}, 400, 60, bpBelowRight, {301, 101, 701, 161}},
      // Exactly filling the room below still fits.
      {"exact", bpBelowRight, {300, 419}, 100, 60, bpBelowRight, {301, 420, 401, 480}},
  };
  for (const Case& c : cases) {
    const Placement p = PlaceBalloon(c.preferred, c.cursor, c.width, c.height, 640, 480);
    EXPECT_EQ(p.position, c.chosen) << c.what;
    EXPECT_EQ(p.rect, c.rect) << c.what;
  }
}

// A 100 x 60 balloon on a 640 x 480 screen whose first placement ends one
// pixel inside, exactly on or one pixel beyond each edge: only beyond the
// edge does it turn to the other side.
TEST(BalloonPlacement, EachScreenEdgeOnItAndOnePixelEitherSide) {
  struct Case {
    const char* what;
    TBalloonPosition preferred;
    POINT cursor;
    TBalloonPosition chosen;
    RECT rect;
  } cases[] = {
      // The bottom edge, below the cursor: the window's bottom at 479, 480, 481.
      {"bottom inside", bpBelowRight, {300, 418}, bpBelowRight, {301, 419, 401, 479}},
      {"bottom on", bpBelowRight, {300, 419}, bpBelowRight, {301, 420, 401, 480}},
      {"bottom beyond", bpBelowRight, {300, 420}, bpAboveRight, {300, 360, 400, 420}},
      // The top edge, above the cursor: the window's top at 1, 0, -1.
      {"top inside", bpAboveRight, {300, 61}, bpAboveRight, {300, 1, 400, 61}},
      {"top on", bpAboveRight, {300, 60}, bpAboveRight, {300, 0, 400, 60}},
      {"top beyond", bpAboveRight, {300, 59}, bpBelowRight, {301, 60, 401, 120}},
      // The right edge, right of the cursor.
      {"right inside", bpBelowRight, {538, 200}, bpBelowRight, {539, 201, 639, 261}},
      {"right on", bpBelowRight, {539, 200}, bpBelowRight, {540, 201, 640, 261}},
      {"right beyond", bpBelowRight, {540, 200}, bpBelowLeft, {440, 200, 540, 260}},
      {"right on, above", bpAboveRight, {540, 200}, bpAboveRight, {540, 140, 640, 200}},
      {"right beyond, above", bpAboveRight, {541, 200}, bpAboveLeft, {441, 140, 541, 200}},
      // The left edge, left of the cursor.
      {"left inside", bpBelowLeft, {101, 200}, bpBelowLeft, {1, 200, 101, 260}},
      {"left on", bpBelowLeft, {100, 200}, bpBelowLeft, {0, 200, 100, 260}},
      {"left beyond", bpBelowLeft, {99, 200}, bpBelowRight, {100, 201, 200, 261}},
      {"left beyond, above", bpAboveLeft, {99, 200}, bpAboveRight, {99, 140, 199, 200}},
  };
  for (const Case& c : cases) {
    const Placement p = PlaceBalloon(c.preferred, c.cursor, 100, 60, 640, 480);
    EXPECT_EQ(p.position, c.chosen) << c.what;
    EXPECT_EQ(p.rect, c.rect) << c.what;
  }
}

TEST(BalloonPlacement, SplitAndJoinPositions) {
  for (int v = 0; v < 2; ++v)
    for (int h = 0; h < 2; ++h) {
      std::uint8_t sv = 9, sh = 9;
      const TBalloonPosition p = JoinPosition(v, h);
      EXPECT_EQ(int(p), v * 2 + h);
      SplitPosition(p, sv, sh);
      EXPECT_EQ(sv, v);
      EXPECT_EQ(sh, h);
    }
  EXPECT_EQ(JoinPosition(1, 1), bpBelowRight);
  EXPECT_EQ(JoinPosition(0, 1), bpAboveRight);
}
