// The balloon on a real X server, with real pointer input: resting over the
// exit image shows it below and to the right of the cursor, its shadow over
// the screen beneath; a click, or a second mouse move, takes it away. The
// screenshot is kept beside the test.
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <functional>

#include "balloon/balloon.h"
#include "window_fixture.h"

namespace zvk::testing {
namespace {

bool WaitUntil(const std::function<bool()>& done, int ms = 3000) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > ms) return false;
    QTest::qWait(10);
  }
  return true;
}

// Real input through the X server.
void Pointer(const QStringList& args) {
  ASSERT_EQ(QProcess::execute("xdotool", args), 0) << args.join(' ').toStdString();
}

QImage GrabScreen() {
  return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

class BalloonLive : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    balloon::InitBalloonSupport();
    balloon::InitBalloon();
    WriteDataFiles();
    Create();
    Show();
    RunTitle();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(W().Widget()));
    // The title's end re-creates the maximised window. The screen beneath
    // the balloon is compared with a grab taken before it shows, and a
    // window repainting under the balloon takes it away, so the window must
    // cover the screen and be at rest before the test begins.
    ASSERT_TRUE(WaitUntil([this] {
      return W().Widget()->frameGeometry() == QGuiApplication::primaryScreen()->availableGeometry();
    })) << "the maximised window does not cover the screen";
    QTest::qWait(200);
  }
  balloon::TBalloonHintWindow* Balloon() {
    return dynamic_cast<balloon::TBalloonHintWindow*>(vcl::Application()->HintWindow());
  }
  bool Shown() { return Balloon() && Balloon()->isVisible(); }
  // Rests the pointer near the top of the exit image until the balloon
  // shows; its shadow then falls on the red menu bar and below it.
  QPoint RestOverExitImage() {
    const vcl::TImage* img = W().Image1;
    const QPoint p = img->Widget()->mapToGlobal(QPoint(img->Width() / 2, 3));
    Pointer({"mousemove", QString::number(p.x() - 30), QString::number(p.y() - 60)});
    QTest::qWait(100);
    Pointer({"mousemove", QString::number(p.x()), QString::number(p.y())});
    EXPECT_TRUE(WaitUntil([this] { return Shown(); }));
    QTest::qWait(300);  // painted
    return p;
  }
};

TEST_F(BalloonLive, RestingOverTheExitImageShowsTheBalloonAndAClickTakesItAway) {
  const QImage before = GrabScreen();
  const QPoint cursor = RestOverExitImage();
  ASSERT_TRUE(Shown());
  balloon::TBalloonHintWindow* b = Balloon();
  EXPECT_EQ(b->Caption(), "Esci dal programma");
  EXPECT_EQ(b->CurrentPosition(), balloon::bpBelowRight);
  EXPECT_EQ(b->geometry().topLeft(), cursor + QPoint(1, 1));
  EXPECT_EQ(balloon::ShownBalloonHandle, b);
  EXPECT_NE(balloon::BalloonHook, 0u);

  const QImage shot = GrabScreen();
  shot.save(ZVK_LIVE_SHOT);
  // On the screen: the body in the hint colour, the frame, and the shadow
  // checkered over what the screen showed before.
  win::RECT text, body;
  win::POINT pointer[3];
  b->GetBalloonGeometry(text, body, pointer);
  const QPoint origin = b->geometry().topLeft();
  EXPECT_EQ(shot.pixel(origin + QPoint(body.left + 4, (body.top + body.bottom) / 2)), 0xFFFFFF80u);
  EXPECT_EQ(shot.pixel(origin + QPoint((body.left + body.right) / 2, body.top)), 0xFF000000u);
  win::HRGN balloonRgn = b->MakeBalloonRegion(body, pointer, 0);
  win::HRGN shadowRgn = b->MakeBalloonRegion(body, pointer, 10);
  int shadow = 0, overColour = 0, wrong = 0, outside = 0, changed = 0;
  for (int y = 0; y < b->height(); ++y)
    for (int x = 0; x < b->width(); ++x) {
      const QPoint s = origin + QPoint(x, y);
      if (balloonRgn->region.contains(QPoint(x, y))) continue;
      if (shadowRgn->region.contains(QPoint(x, y))) {
        ++shadow;
        overColour += before.pixel(s) != 0xFF000000u;
        const QRgb expected = (x + y) % 2 == 0 ? 0xFF000000u : before.pixel(s);
        wrong += shot.pixel(s) != expected;
      } else {
        ++outside;
        changed += shot.pixel(s) != before.pixel(s);
      }
    }
  win::DeleteObject(balloonRgn);
  win::DeleteObject(shadowRgn);
  EXPECT_GT(shadow, 1000);
  EXPECT_GT(overColour, 20);  // beside the pointer, over the red menu bar
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(outside, 100);
  EXPECT_EQ(changed, 0);

  // A click takes it away, and the hook with it.
  Pointer({"click", "3"});
  EXPECT_TRUE(WaitUntil([this] { return !Shown(); }, 1000));
  EXPECT_EQ(balloon::ShownBalloonHandle, nullptr);
  EXPECT_EQ(balloon::BalloonHook, 0u);
}

TEST_F(BalloonLive, TheSecondMouseMoveTakesItAway) {
  RestOverExitImage();
  ASSERT_TRUE(Shown());
  Pointer({"mousemove_relative", "--", "1", "0"});
  QTest::qWait(60);
  EXPECT_TRUE(Shown());
  Pointer({"mousemove_relative", "--", "1", "0"});
  // Gone before the hint pause could bring it back.
  EXPECT_TRUE(WaitUntil([this] { return !Shown(); }, 150));
}

}  // namespace
}  // namespace zvk::testing
