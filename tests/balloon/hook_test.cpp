#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <functional>
#include <memory>
#include <vector>

#include "balloon/balloon.h"
#include "fixture.h"
#include "vcl/application.h"

using namespace balloon;

namespace {

// The messages an older hook was passed, with their codes.
std::vector<std::pair<int, std::uint16_t>> g_passed;
win::HHOOK g_recorder = 0;
win::LRESULT Recorder(std::int16_t code, win::WPARAM wParam, win::LPARAM lParam) {
  const auto* msg = reinterpret_cast<const win::MSG*>(lParam);
  if (msg->message != win::WM_PAINT) g_passed.push_back({code, msg->message});
  return win::CallNextHookEx(g_recorder, code, wParam, lParam);
}

// A balloon shown in hook mode at (301, 201) over a window with a child
// beside it; an older hook records what the balloon's hook passes on. The
// windows are plain widgets, so that the class library's own hint handling
// leaves the balloon alone.
class BalloonHookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hint_ = balloon::testing::StartBalloonHints();
    // The cursor is placed while no window lies under it.
    QCursor::setPos(300, 200);
    form_ = std::make_unique<QWidget>(nullptr, Qt::FramelessWindowHint);
    form_->setGeometry(0, 0, 640, 480);
    panel_ = new QWidget(form_.get());
    panel_->setGeometry(0, 0, 300, 480);
    form_->show();
    QTest::qWait(20);
    g_passed.clear();
    g_recorder = win::SetWindowsHookEx(win::WH_GETMESSAGE, &Recorder, win::ProgramInstance(), win::GetCurrentTask());
    Show();
  }
  void TearDown() override {
    vcl::Application()->CancelHint();
    win::UnhookWindowsHookEx(g_recorder);
    g_recorder = 0;
    hint_.reset();
    form_.reset();
  }
  TBalloonHintWindow* W() { return dynamic_cast<TBalloonHintWindow*>(vcl::Application()->HintWindow()); }
  void Show() {
    W()->ActivateHint(QRect(), "Esci dal programma");
    ASSERT_TRUE(W()->isVisible());
    ASSERT_NE(BalloonHook, 0u);
    QApplication::processEvents();
  }
  void Send(std::uint16_t message, win::HWND to = nullptr) {
    win::MSG msg;
    msg.hwnd = to ? to : form_.get();
    msg.message = message;
    win::CallMessageHooks(msg);
  }
  bool Gone() const { return BalloonHook == 0 && ShownBalloonHandle == nullptr; }

  std::unique_ptr<TBalloonHint> hint_;
  std::unique_ptr<QWidget> form_;
  QWidget* panel_ = nullptr;
};

}  // namespace

TEST_F(BalloonHookTest, TheFirstMouseMoveKeepsTheBalloonAndTheSecondTakesItAway) {
  Send(win::WM_MOUSEMOVE);
  EXPECT_TRUE(W()->isVisible());
  EXPECT_TRUE(MouseMoveSeen);
  Send(win::WM_MOUSEMOVE, panel_);
  EXPECT_FALSE(W()->isVisible());
  EXPECT_TRUE(Gone());
  // Both were passed on to the older hook.
  ASSERT_EQ(g_passed.size(), 2u);
  EXPECT_EQ(g_passed[1].second, win::WM_MOUSEMOVE);
}

TEST_F(BalloonHookTest, EveryButtonPressTakesItAway) {
  for (std::uint16_t m : {win::WM_LBUTTONDOWN, win::WM_RBUTTONDOWN, win::WM_MBUTTONDOWN, win::WM_NCLBUTTONDOWN,
                          win::WM_NCRBUTTONDOWN, win::WM_NCMBUTTONDOWN}) {
    Send(m);
    EXPECT_FALSE(W()->isVisible()) << m;
    EXPECT_TRUE(Gone()) << m;
    Show();
  }
  // A button release or a key is no reason.
  Send(0x0202);
  Send(0x0100);
  EXPECT_TRUE(W()->isVisible());
}

TEST_F(BalloonHookTest, ANegativeCodeIsPassedOnUnread) {
  win::MSG msg;
  msg.hwnd = form_.get();
  msg.message = win::WM_MOUSEMOVE;
  BalloonHookProc(-1, 0, reinterpret_cast<win::LPARAM>(&msg));
  EXPECT_FALSE(MouseMoveSeen);
  msg.message = win::WM_LBUTTONDOWN;
  BalloonHookProc(-1, 0, reinterpret_cast<win::LPARAM>(&msg));
  EXPECT_TRUE(W()->isVisible());
  ASSERT_EQ(g_passed.size(), 2u);
  EXPECT_EQ(g_passed[0].first, -1);
}

TEST_F(BalloonHookTest, ARepaintBeneathTakesItAwayOneThatOnlyTouchesDoesNot) {
  win::RECT balloonRect;
  win::GetWindowRect(W(), &balloonRect);
  ASSERT_EQ(balloonRect.left, 301);
  ASSERT_EQ(balloonRect.top, 201);
  QWidget* panel = panel_;  // x 0..299, beside the balloon
  QWidget* form = form_.get();
  // The balloon's own paint, and paints that end at its left edge or above
  // its top edge.
  W()->repaint();
  form->repaint(QRect(250, 150, 51, 300));
  form->repaint(QRect(290, 150, 100, 51));
  panel->repaint();
  EXPECT_TRUE(W()->isVisible());
  EXPECT_FALSE(Gone());
  // One pixel over the balloon's left edge.
  form->repaint(QRect(250, 220, 52, 10));
  EXPECT_FALSE(W()->isVisible());
  EXPECT_TRUE(Gone());
  Show();
  // Its shadow counts too: the last column of the window.
  form->repaint(QRect(balloonRect.right - 1, balloonRect.bottom - 1, 20, 20));
  EXPECT_TRUE(Gone());
}

// Repaints of the window beneath that touch each edge of the balloon's window
// rectangle leave it; the same rectangles one pixel further in take it away.
TEST_F(BalloonHookTest, ARepaintTouchingEachEdgeLeavesItOnePixelOverTakesItAway) {
  win::RECT b;
  win::GetWindowRect(W(), &b);
  struct Case {
    const char* edge;
    QRect touching, overlapping;
  } cases[] = {
      {"left", QRect(b.left - 10, b.top + 5, 10, 5), QRect(b.left - 10, b.top + 5, 11, 5)},
      {"right", QRect(b.right, b.top + 5, 10, 5), QRect(b.right - 1, b.top + 5, 10, 5)},
      {"top", QRect(b.left + 5, b.top - 10, 5, 10), QRect(b.left + 5, b.top - 10, 5, 11)},
      {"bottom", QRect(b.left + 5, b.bottom, 5, 10), QRect(b.left + 5, b.bottom - 1, 5, 10)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edge);
    form_->repaint(c.touching);
    EXPECT_FALSE(Gone());
    form_->repaint(c.overlapping);
    EXPECT_TRUE(Gone());
    Show();
  }
  // A paint message without an update region meets nothing.
  Send(win::WM_PAINT);
  EXPECT_FALSE(Gone());
}

// A child window's update rectangle is in its own coordinates: it is taken
// to the screen, both corners, before it is compared with the balloon.
TEST_F(BalloonHookTest, AChildsRepaintIsComparedOnTheScreen) {
  win::RECT b;
  win::GetWindowRect(W(), &b);
  // Opaque, so that the form does not paint beneath it.
  auto* child = new QWidget(form_.get());
  child->setAttribute(Qt::WA_OpaquePaintEvent);
  child->setGeometry(b.right, b.top, 30, 30);  // beside the balloon
  child->show();
  QApplication::processEvents();
  child->repaint();
  EXPECT_FALSE(Gone());
  // Its top-left pixel under the balloon's bottom-right one.
  child->move(b.right - 1, b.bottom - 1);
  QApplication::processEvents();
  child->repaint(QRect(0, 0, 1, 1));
  EXPECT_TRUE(Gone());
  Show();
  // Its bottom-right pixel under the balloon's top-left one.
  child->move(b.left - 29, b.top - 29);
  QApplication::processEvents();
  child->repaint(QRect(29, 29, 1, 1));
  EXPECT_TRUE(Gone());
}

// The text cursor of a field under the balloon blinks by itself: the
// system draws it without a paint of the field, so it leaves the balloon in
// place; a change of the field's text is a repaint beneath. The fields: a
// line, an editable combo box and a memo.
TEST_F(BalloonHookTest, ABlinkingTextCursorBeneathLeavesItAChangedTextTakesItAway) {
  const char* text = "consultare il vocabolario";
  for (int kind = 0; kind < 3; ++kind) {
    SCOPED_TRACE(kind);
    vcl::Application()->CancelHint();
    std::unique_ptr<QWidget> field;
    QWidget* drawer = nullptr;  // the widget that draws the cursor
    std::function<void()> change;
    if (kind == 0) {
      auto* line = new QLineEdit(text);
      line->setCursorPosition(12);
      change = [line] { line->setText("cercare un vocabolo"); };
      field.reset(drawer = line);
    } else if (kind == 1) {
      auto* box = new QComboBox;
      box->setEditable(true);
      box->lineEdit()->setText(text);
      box->lineEdit()->setCursorPosition(12);
      change = [box] { box->lineEdit()->setText("cercare un vocabolo"); };
      drawer = box->lineEdit();
      field.reset(box);
    } else {
      auto* memo = new QPlainTextEdit(text);
      QTextCursor c = memo->textCursor();
      c.setPosition(12);
      memo->setTextCursor(c);
      change = [memo] { memo->setPlainText("cercare un vocabolo"); };
      field.reset(drawer = memo);
    }
    field->setParent(form_.get());
    field->setGeometry(250, 205, 200, 40);
    field->show();
    form_->activateWindow();
    QApplication::setActiveWindow(form_.get());
    field->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(drawer->hasFocus());
    ASSERT_GT(QApplication::cursorFlashTime(), 0);
    Show();
    win::RECT b;
    win::GetWindowRect(W(), &b);
    const QRect cursor = drawer->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    ASSERT_TRUE(QRect(drawer->mapToGlobal(cursor.topLeft()), cursor.size())
                    .intersects(QRect(b.left, b.top, b.right - b.left, b.bottom - b.top)));
    // A few blinks.
    QTest::qWait(QApplication::cursorFlashTime() + 200);
    EXPECT_TRUE(W()->isVisible());
    EXPECT_FALSE(Gone());
    change();
    QApplication::processEvents();
    EXPECT_TRUE(Gone());
  }
}

TEST_F(BalloonHookTest, RealInputReachesTheHookOncePerEvent) {
  QWindow* window = form_.get()->windowHandle();
  ASSERT_NE(window, nullptr);
  QTest::mouseMove(window, QPoint(100, 100));
  QApplication::processEvents();
  EXPECT_TRUE(W()->isVisible());
  EXPECT_TRUE(MouseMoveSeen);
  QTest::mouseMove(window, QPoint(101, 100));
  QApplication::processEvents();
  EXPECT_TRUE(Gone());
  Show();
  g_passed.clear();
  QTest::mousePress(window, Qt::MiddleButton, {}, QPoint(100, 100));
  QTest::mouseRelease(window, Qt::MiddleButton, {}, QPoint(100, 100));
  EXPECT_TRUE(Gone());
  int presses = 0;
  for (const auto& [code, message] : g_passed) presses += message == win::WM_MBUTTONDOWN;
  EXPECT_EQ(presses, 1);
}
