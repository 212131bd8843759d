// A form's bounds are its window's outer frame; its client size is the
// inside. The offscreen platform frames a window with two pixels on each
// side, so frame and client area differ here as under a window manager.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <memory>
#include <string>

#include "vcl/forms.h"

using namespace vcl;

namespace {

// A form read from the layout `json`, shown.
std::unique_ptr<TForm> ShownForm(const std::string& json) {
  QTemporaryDir dir;
  const QString path = dir.filePath("layout.json");
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return nullptr;
  f.write(QByteArray::fromStdString(json));
  f.close();
  auto form = std::make_unique<TForm>(nullptr);
  form->LoadLayout(path);
  form->ShowForm();
  return form;
}

QRect Bounds(const TForm& f) { return QRect(f.Left(), f.Top(), f.Width(), f.Height()); }

// Waits until the window's frame stands at `frame` and the form's bounds
// say so.
bool FrameAt(const TForm& f, const QRect& frame) {
  return QTest::qWaitFor([&] { return f.Widget()->frameGeometry() == frame && Bounds(f) == frame; }, 3000);
}

}  // namespace

TEST(FormFrame, BoundsAreTheOuterFrameAndTheClientSizeIsInside) {
  ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 640, 480));
  const struct {
    const char* what;
    std::string properties;
    QRect frame;      // where the window's frame must stand
    QSize client;     // and the size inside it
  } cases[] = {
      // The installer's form: its client size and the frame's corner.
      {"dialog, client size", R"("Left":26,"Top":107,"ClientWidth":545,"ClientHeight":214,"BorderStyle":"bsDialog")",
       QRect(26, 107, 549, 218), QSize(545, 214)},
      {"sizeable, outer size", R"("Left":10,"Top":20,"Width":300,"Height":200)", QRect(10, 20, 300, 200),
       QSize(296, 196)},
      {"single, outer size", R"("Left":0,"Top":0,"Width":300,"Height":200,"BorderStyle":"bsSingle")",
       QRect(0, 0, 300, 200), QSize(296, 196)},
      {"no border: frame and client are one", R"("Left":5,"Top":6,"Width":300,"Height":200,"BorderStyle":"bsNone")",
       QRect(5, 6, 300, 200), QSize(300, 200)},
      // Centred: the frame's middle at the screen's, even where the frame
      // is larger than the screen (the workbench's restored window).
      {"centred", R"("Left":-4,"Top":-4,"Width":648,"Height":488,"Position":"poScreenCenter")",
       QRect(-4, -4, 648, 488), QSize(644, 484)},
      {"centred, smaller", R"("Width":300,"Height":200,"Position":"poScreenCenter")", QRect(170, 140, 300, 200),
       QSize(296, 196)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto form = ShownForm(R"({"name":"F","properties":{)" + c.properties + "}}");
    ASSERT_TRUE(form);
    EXPECT_TRUE(FrameAt(*form, c.frame)) << "frame at " << form->Widget()->frameGeometry().x() << ","
                                         << form->Widget()->frameGeometry().y() << " "
                                         << form->Widget()->frameGeometry().width() << "x"
                                         << form->Widget()->frameGeometry().height();
    EXPECT_EQ(form->Widget()->size(), c.client);
    EXPECT_EQ(Bounds(*form), c.frame);
    EXPECT_EQ(QSize(form->ClientWidth(), form->ClientHeight()), c.client);
  }
}

// Setting the client size keeps the frame's corner; setting the outer size
// keeps the client area's difference to it.
TEST(FormFrame, ClientSizeAndOuterSizeFollowEachOther) {
  auto form = ShownForm(R"({"name":"F","properties":{"Left":10,"Top":20,"Width":300,"Height":200}})");
  ASSERT_TRUE(FrameAt(*form, QRect(10, 20, 300, 200)));
  form->SetClientWidth(400);
  form->SetClientHeight(100);
  EXPECT_TRUE(FrameAt(*form, QRect(10, 20, 404, 104)));
  EXPECT_EQ(form->Widget()->size(), QSize(400, 100));
  form->SetBounds(30, 40, 200, 150);
  EXPECT_TRUE(FrameAt(*form, QRect(30, 40, 200, 150)));
  EXPECT_EQ(QSize(form->ClientWidth(), form->ClientHeight()), QSize(196, 146));
}

// A window shown maximised and then restored by the user takes its bounds:
// the window system keeps the normal place and size it was shown with.
TEST(FormFrame, ARestoredWindowTakesItsBounds) {
  auto form = ShownForm(
      R"({"name":"F","properties":{"Left":-4,"Top":-4,"Width":648,"Height":488,"Position":"poScreenCenter",)"
      R"("WindowState":"wsMaximized"}})");
  const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->Widget()->frameGeometry() == work; }, 3000));
  form->Widget()->windowHandle()->setWindowStates(Qt::WindowNoState);  // the title bar's restore button
  EXPECT_TRUE(FrameAt(*form, QRect(-4, -4, 648, 488)));
  EXPECT_EQ(form->Widget()->size(), QSize(644, 484));
  // Restored at once after it opened, it stays restored.
  QTest::qWait(400);
  EXPECT_EQ(form->Widget()->frameGeometry(), QRect(-4, -4, 648, 488));
  EXPECT_EQ(form->Widget()->windowHandle()->windowStates(), Qt::WindowNoState);
}

// A window of fixed size offers no maximise button; maximised all the same
// (Qt's own title bar on Wayland offers it regardless), it takes the size it
// is given and goes back to its normal state and size.
TEST(FormFrame, AFixedSizeWindowOffersNoMaximiseAndComesBackFromIt) {
  const struct {
    const char* style;
    bool maximise, minimise;
  } cases[] = {{"bsDialog", false, false}, {"bsSingle", false, true}, {"bsSizeable", true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.style);
    auto form = ShownForm(std::string(R"({"name":"F","properties":{"Left":26,"Top":107,"ClientWidth":545,)") +
                          R"("ClientHeight":214,"BorderStyle":")" + c.style + R"("}})");
    const Qt::WindowFlags flags = form->Widget()->windowFlags();
    EXPECT_EQ(bool(flags & Qt::WindowMaximizeButtonHint), c.maximise);
    EXPECT_EQ(bool(flags & Qt::WindowMinimizeButtonHint), c.minimise);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    // Only the sizeable frame lets its window be made larger or smaller.
    ASSERT_TRUE(FrameAt(*form, QRect(26, 107, 549, 218)));
    form->Widget()->resize(700, 400);
    QApplication::processEvents();
    EXPECT_EQ(form->Widget()->size(), c.maximise ? QSize(700, 400) : QSize(545, 214));
  }
  auto form = ShownForm(
      R"({"name":"F","properties":{"Left":26,"Top":107,"ClientWidth":545,"ClientHeight":214,"BorderStyle":"bsDialog"}})");
  ASSERT_TRUE(FrameAt(*form, QRect(26, 107, 549, 218)));
  QWindow* window = form->Widget()->windowHandle();
  window->setWindowStates(Qt::WindowMaximized);
  EXPECT_TRUE(QTest::qWaitFor([&] { return window->windowStates() == Qt::WindowNoState; }, 3000));
  for (int pause : {0, 0, 10, 50, 300, 700}) {
    window->setWindowStates(window->windowStates() ^ Qt::WindowMaximized);
    QTest::qWait(pause);
  }
  EXPECT_TRUE(QTest::qWaitFor([&] { return window->windowStates() == Qt::WindowNoState; }, 3000));
  EXPECT_TRUE(FrameAt(*form, QRect(26, 107, 549, 218)));
  // Fixed again: a resize is refused.
  EXPECT_TRUE(QTest::qWaitFor([&] { return form->Widget()->maximumSize() == QSize(545, 214); }, 3000));
  form->Widget()->resize(700, 400);
  EXPECT_EQ(form->Widget()->size(), QSize(545, 214));
}
