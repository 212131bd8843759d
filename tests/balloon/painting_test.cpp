/*
 * Checks pixel by pixel how a balloon is drawn into an image, and how its regions and text are
 * measured. The compositing tests alter a shared look, build the balloon and shadow regions from
 * the geometry of that look, compose the balloon over a known screen image and sort the pixels by
 * region: in the balloon, in the shadow alone, or outside both. The shadow pattern is a global
 * made before composing and freed after each test. The regions handed back belong to the caller,
 * who has to delete them.
 */
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>

#include "balloon/painting.h"
#include "vcl/graphics.h"

using namespace balloon;

namespace {

// pixel() on an RGB32 image gives an alpha of FF, so the constants carry it too in order to
// compare equal.
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kBlack = 0xFF000000;
constexpr vcl::TColor kFill = 0x0080FFFF;   // $00BBGGRR
constexpr QRgb kFillRgb = 0xFFFFFF80;       // the same as an image pixel
constexpr vcl::TColor kFrame = 0x00800000;  // navy
// The colour bytes change ends: blue 80 is the highest one in 0x00800000 and the lowest one here.
constexpr QRgb kFrameRgb = 0xFF000080;

// A region can be asked about coordinates beyond the image, so the frame test may pass x - 1 even
// at x = 0.
bool Contains(win::HRGN r, int x, int y) { return r->region.contains(QPoint(x, y)); }

class BalloonPainting : public ::testing::Test {
 protected:
  void SetUp() override {
    vcl::InstallFontSubstitutes();
    CreateShadowPattern();
    look_.width = 180;
    look_.height = 90;
    look_.position = bpBelowRight;
    look_.shadowDepth = 10;
    look_.fill = kFill;
    look_.frame = kFrame;
    look_.font.Color = vcl::clBlack;
    look_.caption = "Esci dal programma & torna";
  }
  // Pairs with CreateShadowPattern in SetUp; the global pattern would otherwise outlive the test.
  void TearDown() override { FreeShadowPattern(); }

  // One colour all over and exactly the size of the look, so another colour in the result was put
  // there by the painting.
  QImage Screen(QRgb color) const {
    QImage img(look_.width, look_.height, QImage::Format_RGB32);
    img.fill(color);
    return img;
  }
  // The balloon at its place and at the shadow's place.
  void Regions(win::HRGN& balloon, win::HRGN& shadow) const {
    const BalloonGeometry g = GetBalloonGeometry(look_.position, look_.width, look_.height, look_.shadowDepth);
    // Both regions share one geometry and differ only in the offset: the shadow is the balloon
    // moved right and down by the depth. Call this after changing the look, and delete both
    // results.
    balloon = MakeBalloonRegion(look_.shape, g.body, g.pointer, 0);
    shadow = MakeBalloonRegion(look_.shape, g.body, g.pointer, look_.shadowDepth);
  }

  BalloonLook look_;
};

}  // namespace

// Each row of eight has four black pixels, 32 in all. The even side length lets the tile repeat
// without a seam, so the same even-sum rule can be applied to whole images in the tests below.
TEST(ShadowPatternTest, BlackWhereTheCoordinatesAddUpToAnEvenNumber) {
  CreateShadowPattern();
  ASSERT_NE(ShadowPattern, nullptr);
  ASSERT_EQ(ShadowPattern->size(), QSize(8, 8));
  int black = 0;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const QRgb p = ShadowPattern->pixel(x, y);
      EXPECT_EQ(p, (x + y) % 2 == 0 ? kBlack : kWhite) << x << "," << y;
      black += p == kBlack;
    }
  EXPECT_EQ(black, 32);
  FreeShadowPattern();
  EXPECT_EQ(ShadowPattern, nullptr);
}

TEST(BalloonRegion, OffsetMovesAndNonPositiveOffsetsDoNot) {
  // The count covers the whole process, so the test compares with its starting value instead of
  // zero.
  const int live = win::LiveRegionCount();
  const BalloonGeometry g = GetBalloonGeometry(bpAboveLeft, 120, 90, 10);
  win::HRGN zero = MakeBalloonRegion(bsRoundRect, g.body, g.pointer, 0);
  // An offset of -5 is treated as 0 and does not move the region up and to the left.
  win::HRGN negative = MakeBalloonRegion(bsRoundRect, g.body, g.pointer, -5);
  win::HRGN moved = MakeBalloonRegion(bsRoundRect, g.body, g.pointer, 7);
  EXPECT_EQ(negative->region, zero->region);
  EXPECT_EQ(moved->region, zero->region.translated(7, 7));
  // Only the three results are left: the parts were deleted.
  EXPECT_EQ(win::LiveRegionCount(), live + 3);
  // The body with curved corners and the pointer's tip region.
  EXPECT_FALSE(Contains(zero, g.body.left, g.body.top));
  // Nine pixels from the corner the curve has ended, so the body's outermost row and column belong
  // to the region.
  EXPECT_TRUE(Contains(zero, g.body.left + 9, g.body.top));
  EXPECT_TRUE(Contains(zero, g.body.left, g.body.top + 9));
  EXPECT_TRUE(Contains(zero, g.body.right - 1, g.body.top + 9));
  // The right edge is exclusive: right - 1 is the last column inside.
  EXPECT_FALSE(Contains(zero, g.body.right, g.body.top + 9));
  EXPECT_TRUE(Contains(zero, g.pointer[0].x - 4, g.pointer[0].y - 3));
  EXPECT_FALSE(Contains(zero, g.body.right + 1, g.body.bottom + 2));
  win::HRGN square = MakeBalloonRegion(bsRectangle, g.body, g.pointer, 0);
  EXPECT_TRUE(Contains(square, g.body.left, g.body.top));
  EXPECT_TRUE(Contains(square, g.body.right - 1, g.body.bottom - 1));
  for (win::HRGN r : {zero, negative, moved, square}) win::DeleteObject(r);
  EXPECT_EQ(win::LiveRegionCount(), live);
}

TEST_F(BalloonPainting, ShadedShadowIsACheckeredCrescentOverTheUnchangedScreen) {
  win::HRGN balloon, shadow;
  Regions(balloon, shadow);
  const QImage out = ComposeBalloon(Screen(kWhite), look_);
  ASSERT_EQ(out.size(), QSize(look_.width, look_.height));
  int crescent = 0;
  for (int y = 0; y < out.height(); ++y)
    for (int x = 0; x < out.width(); ++x) {
      const QRgb p = out.pixel(x, y);
      // The balloon covers the shadow where they overlap, so its pixels are skipped before the
      // shadow is judged.
      if (Contains(balloon, x, y)) continue;
      if (Contains(shadow, x, y)) {
        ++crescent;
        ASSERT_EQ(p, (x + y) % 2 == 0 ? kBlack : kWhite) << x << "," << y;
      } else {
        ASSERT_EQ(p, kWhite) << x << "," << y;
      }
    }
  // About ten pixels along the right and lower sides of the body.
  const BalloonGeometry g = GetBalloonGeometry(look_.position, look_.width, look_.height, look_.shadowDepth);
  // A strip ten pixels wide along two sides would hold 10 * (width + height) pixels; the factor 8
  // allows for what the corners and ends take off.
  EXPECT_GT(crescent, 8 * (g.body.right - g.body.left + g.body.bottom - g.body.top));
  win::DeleteObject(balloon);
  win::DeleteObject(shadow);
}

TEST_F(BalloonPainting, ShadedShadowKeepsTheScreenOnItsOddPixels) {
  QImage screen = Screen(kWhite);
  // Red holds x and green holds y, so no two pixels are alike and one copied from the wrong place
  // would show. With 180 by 90 pixels both fit in a byte.
  for (int y = 0; y < screen.height(); ++y)
    for (int x = 0; x < screen.width(); ++x) screen.setPixel(x, y, qRgb(x, y, (x * y) & 0xFF));
  win::HRGN balloon, shadow;
  Regions(balloon, shadow);
  const QImage out = ComposeBalloon(screen, look_);
  for (int y = 0; y < out.height(); ++y)
    for (int x = 0; x < out.width(); ++x) {
      if (Contains(balloon, x, y)) continue;
      // Inside the shadow (4, 2) turns black, while (4, 3) has an odd sum and keeps the screen's
      // own value.
      const QRgb expected = Contains(shadow, x, y) && (x + y) % 2 == 0 ? kBlack : screen.pixel(x, y);
      ASSERT_EQ(out.pixel(x, y), expected) << x << "," << y;
    }
  win::DeleteObject(balloon);
  win::DeleteObject(shadow);
}

TEST_F(BalloonPainting, SolidShadowAndNoShadow) {
  // At depth 10 the shadow is black without gaps. At depth 0 its region coincides with the
  // balloon's, so everything outside must stay white.
  for (int depth : {10, 0}) {
    look_.shadowStyle = ssSolid;
    look_.shadowDepth = depth;
    win::HRGN balloon, shadow;
    Regions(balloon, shadow);
    const QImage out = ComposeBalloon(Screen(kWhite), look_);
    for (int y = 0; y < out.height(); ++y)
      for (int x = 0; x < out.width(); ++x) {
        if (Contains(balloon, x, y)) continue;
        const QRgb expected = depth > 0 && Contains(shadow, x, y) ? kBlack : kWhite;
        ASSERT_EQ(out.pixel(x, y), expected) << depth << ": " << x << "," << y;
      }
    win::DeleteObject(balloon);
    win::DeleteObject(shadow);
  }
}

TEST_F(BalloonPainting, FramedBodyWithTheTextInsideItsRectangle) {
  for (TBalloonShape shape : {bsRoundRect, bsRectangle}) {
    look_.shape = shape;
    win::HRGN balloon, shadow;
    Regions(balloon, shadow);
    const BalloonGeometry g = GetBalloonGeometry(look_.position, look_.width, look_.height, look_.shadowDepth);
    const QImage out = ComposeBalloon(Screen(kWhite), look_);
    int textPixels = 0;
    for (int y = 0; y < out.height(); ++y)
      for (int x = 0; x < out.width(); ++x) {
        if (!Contains(balloon, x, y)) continue;
        // A border pixel has at least one of its four direct neighbours outside the region.
        // Diagonal neighbours do not count, which fits a frame one pixel thick.
        const bool border = !Contains(balloon, x - 1, y) || !Contains(balloon, x + 1, y) ||
                            !Contains(balloon, x, y - 1) || !Contains(balloon, x, y + 1);
        const QRgb p = out.pixel(x, y);
        if (border) {
          ASSERT_EQ(p, kFrameRgb) << x << "," << y;
        } else if (p != kFillRgb) {
          // Whatever is neither frame nor fill counts as text, in whatever shade it was drawn.
          ++textPixels;
          ASSERT_TRUE(x >= g.text.left && x < g.text.right && y >= g.text.top && y < g.text.bottom)
              << "text outside its rectangle at " << x << "," << y;
        }
      }
    // Without a minimum, the check of the text rectangle would also pass if no text had been
    // drawn.
    EXPECT_GT(textPixels, 50);
    // The body's corner: the screen for rounded corners, the frame for square ones.
    const QRgb corner = out.pixel(g.body.left, g.body.top);
    EXPECT_EQ(corner, shape == bsRoundRect ? kWhite : kFrameRgb);
    // Twelve pixels in from the right lies clear of the curve, so both shapes show the frame here.
    EXPECT_EQ(out.pixel(g.body.right - 12, g.body.top), kFrameRgb);
    win::DeleteObject(balloon);
    win::DeleteObject(shadow);
  }
}

TEST_F(BalloonPainting, LeavesNoRegionsBehind) {
  const int live = win::LiveRegionCount();
  ComposeBalloon(Screen(kWhite), look_);
  // The regions made while composing must be gone once the image is returned.
  EXPECT_EQ(win::LiveRegionCount(), live);
}

TEST_F(BalloonPainting, TextBreaksAtWordsWithinTheMeasuredWidth) {
  // Measured in the width the balloon gives its text, it fits there.
  const QFont font = look_.font.ToQFont();
  const QString text = QStringLiteral("Esci dal programma e torna al desktop del sistema");
  win::RECT r{0, 0, 157, 0};
  // DT_CALCRECT draws nothing: it takes the width limit from r.right, writes the measured extent
  // back into r and returns the height.
  const int h = win::DrawText(nullptr, font, 0, text, &r, win::DT_CALCRECT | win::DT_WORDBREAK | win::DT_NOPREFIX);
  EXPECT_LE(r.right, 157);
  // More than one line's height proves that the text was broken.
  EXPECT_GT(h, QFontMetrics(font).height());
  EXPECT_EQ(r.bottom, h);
  win::RECT one{0, 0, 157, 0};
  // DT_NOPREFIX keeps the ampersand as a character, so it counts in the width; without
  // DT_WORDBREAK the text stays on one line.
  win::DrawText(nullptr, font, 0, QStringLiteral("&Esci"), &one, win::DT_CALCRECT | win::DT_NOPREFIX);
  EXPECT_EQ(one.right, QFontMetrics(font).horizontalAdvance(QStringLiteral("&Esci")));
  EXPECT_EQ(one.bottom, QFontMetrics(font).height());
}
