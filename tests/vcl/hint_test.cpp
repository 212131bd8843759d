#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vcl/application.h"
#include "vcl/extctrls.h"
#include "vcl/forms.h"
#include "vcl/hintwindow.h"
#include "vcl/stdctrls.h"

using namespace vcl;

namespace {

constexpr int kPause = 60;

bool WaitUntil(const std::function<bool()>& done, int ms = 2000) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > ms) return false;
    QTest::qWait(5);
  }
  return true;
}

// A hint window class of the tests: counts its windows and the hints they
// were asked to show.
class SpyHintWindow : public THintWindow {
 public:
  SpyHintWindow() { ++created; }
  void ActivateHint(const QRect& rect, const std::string& hint) override {
    shown.push_back({rect, hint});
    THintWindow::ActivateHint(rect, hint);
  }
  struct Shown {
    QRect rect;
    std::string hint;
  };
  static inline int created = 0;
  static inline std::vector<Shown> shown;
};

// A window with a panel whose hints are on, a label inside it that takes
// the panel's setting and has a hint, a label without a hint of its own,
// and a panel beside them whose own setting is off.
class Hints : public ::testing::Test {
 protected:
  void SetUp() override {
    Application()->SetShowHint(true);
    Application()->SetHintPause(kPause);
    form_ = std::make_unique<TForm>(nullptr);
    form_->SetBounds(0, 0, 400, 200);
    panel_ = new TPanel(form_.get(), form_.get());
    panel_->SetBounds(0, 0, 200, 200);
    panel_->SetHint("Il pannello");
    panel_->SetShowHint(true);
    label_ = new TLabel(form_.get(), panel_);
    label_->AutoSize = false;
    label_->SetBounds(10, 10, 100, 30);
    label_->SetHint("Esci dal programma");
    bare_ = new TLabel(form_.get(), panel_);
    bare_->AutoSize = false;
    bare_->SetBounds(10, 100, 100, 30);
    off_ = new TPanel(form_.get(), form_.get());
    off_->SetBounds(200, 0, 200, 200);
    off_->SetHint("Mai");
    off_->SetShowHint(false);
    form_->ShowForm();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form_->Widget()));
  }
  void TearDown() override {
    Application()->CancelHint();
    form_.reset();
    Application()->SetShowHint(false);
    Application()->HintWindowClass = THintWindowClass::Of<THintWindow>();
    Application()->SetShowHint(true);
  }

  static bool HintShowing() {
    THintWindow* w = Application()->HintWindow();
    return w && w->isVisible();
  }
  static std::string HintText() { return Application()->HintWindow()->Caption(); }
  void Rest(TControl* c, QPoint at = {5, 5}) { QTest::mouseMove(c->Widget(), at); }
  // Away from every control with a hint.
  void Away() { QTest::mouseMove(off_->Widget(), {100, 100}); }

  std::unique_ptr<TForm> form_;
  TPanel* panel_ = nullptr;
  TLabel* label_ = nullptr;
  TLabel* bare_ = nullptr;
  TPanel* off_ = nullptr;
};

TEST_F(Hints, ShowAfterThePauseUnderTheCursorUntilTheMouseLeaves) {
  Application()->SetHintPause(300);
  Rest(label_, {20, 8});
  EXPECT_FALSE(HintShowing());  // not before the pause
  ASSERT_TRUE(WaitUntil(HintShowing));
  EXPECT_EQ(HintText(), "Esci dal programma");
  const QPoint cursor = label_->Widget()->mapToGlobal(QPoint(20, 8));
  const QRect g = Application()->HintWindow()->geometry();
  EXPECT_EQ(g.left(), cursor.x());
  EXPECT_GT(g.top(), cursor.y());
  EXPECT_LT(g.top(), cursor.y() + 40);
  EXPECT_FALSE(Application()->HintWindow()->hasFocus());
  EXPECT_EQ(QApplication::activeWindow() == Application()->HintWindow(), false);

  Away();
  EXPECT_FALSE(HintShowing());

  // The pointer leaving for another program's window, where the program
  // sees no further mouse move: the control is left and the hint goes.
  Rest(label_, {21, 8});
  ASSERT_TRUE(WaitUntil(HintShowing));
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(label_->Widget(), &leave);
  EXPECT_FALSE(HintShowing());
}

// Run on screens of more than one size: the foot is the screen's own, and
// a little higher up the hint stays below the cursor.
TEST_F(Hints, AtTheFootOfTheScreenTheHintGoesAboveTheCursorOnAnyScreen) {
  for (const int fromFoot : {160, 300}) {
    SCOPED_TRACE(fromFoot);
    Away();
    form_->SetBounds(0, Screen()->Height() - fromFoot, 400, 160);
    QApplication::processEvents();
    Rest(bare_, {5, 25});
    ASSERT_TRUE(WaitUntil(HintShowing));
    const QPoint cursor = bare_->Widget()->mapToGlobal(QPoint(5, 25));
    const QRect hint = Application()->HintWindow()->geometry();
    if (fromFoot == 160) {
      ASSERT_GT(cursor.y(), Screen()->Height() - 40);
      EXPECT_LT(hint.bottom(), cursor.y());
    } else {
      EXPECT_GT(hint.top(), cursor.y());
      EXPECT_LT(hint.bottom(), Screen()->Height());
    }
  }
}

// The application's pause as it is set: a timer never fires early, so the
// hint of a long pause is not there halfway through it.
TEST_F(Hints, TheHintWaitsThePauseAsSet) {
  Application()->SetHintPause(800);
  Rest(label_, {20, 8});
  QTest::qWait(400);
  EXPECT_FALSE(HintShowing());
  ASSERT_TRUE(WaitUntil(HintShowing, 4000));
  Away();
}

TEST_F(Hints, ShowEveryTimeTheMouseRestsOnTheControl) {
  for (int i = 0; i < 10; ++i) {
    Rest(label_, {5 + i, 5});
    ASSERT_TRUE(WaitUntil(HintShowing)) << "rest " << i;
    Away();
    ASSERT_FALSE(HintShowing()) << "rest " << i;
  }
}

TEST_F(Hints, NoHintWhileShowHintIsOff) {
  // The control's own setting off.
  Rest(off_, {50, 50});
  QTest::qWait(4 * kPause);
  EXPECT_FALSE(HintShowing());
  // A child that takes its parent's setting, the parent's off.
  panel_->SetShowHint(false);
  Rest(label_);
  QTest::qWait(4 * kPause);
  EXPECT_FALSE(HintShowing());
  // The application's hints off: no window at all.
  panel_->SetShowHint(true);
  Application()->SetShowHint(false);
  EXPECT_EQ(Application()->HintWindow(), nullptr);
  Rest(bare_);
  Rest(label_);
  QTest::qWait(4 * kPause);
  EXPECT_EQ(Application()->HintWindow(), nullptr);
}

// A control that asks for hints but has no hint text, nor a parent with one:
// no hint window is shown, and none is asked to show anything; with a text
// it shows. A text emptied during the pause shows nothing either.
TEST_F(Hints, AnEmptyHintShowsNoWindowANonEmptyOneDoes) {
  Application()->SetShowHint(false);
  Application()->HintWindowClass = THintWindowClass::Of<SpyHintWindow>();
  Application()->SetShowHint(true);
  SpyHintWindow::shown.clear();
  TForm other(nullptr);
  other.SetBounds(0, 250, 200, 100);
  auto* blank = new TLabel(&other, &other);
  blank->AutoSize = false;
  blank->SetBounds(10, 10, 150, 60);
  blank->SetShowHint(true);
  other.ShowForm();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(other.Widget()));
  ASSERT_TRUE(blank->EffectiveShowHint());

  Rest(blank, {20, 20});
  QTest::qWait(4 * kPause);
  EXPECT_FALSE(HintShowing());
  EXPECT_TRUE(SpyHintWindow::shown.empty());

  Away();
  blank->SetHint("Pieno");
  Rest(blank, {21, 20});
  ASSERT_TRUE(WaitUntil(HintShowing));
  EXPECT_EQ(HintText(), "Pieno");
  EXPECT_EQ(SpyHintWindow::shown.size(), 1u);

  Away();
  Application()->SetHintPause(200);
  Rest(blank, {22, 20});
  blank->SetHint("");
  QTest::qWait(400);
  EXPECT_FALSE(HintShowing());
  EXPECT_EQ(SpyHintWindow::shown.size(), 1u);
}

TEST_F(Hints, ParentShowHintAndTheParentsHintText) {
  // The label's ShowHint comes from the panel.
  EXPECT_TRUE(label_->ParentShowHint());
  Rest(label_);
  ASSERT_TRUE(WaitUntil(HintShowing));
  EXPECT_EQ(HintText(), "Esci dal programma");
  // A control without a hint of its own shows its parent's.
  Rest(bare_);
  ASSERT_TRUE(WaitUntil(HintShowing));
  EXPECT_EQ(HintText(), "Il pannello");
  // Its own setting, once set, no longer follows the parent.
  Away();
  label_->SetShowHint(false);
  EXPECT_FALSE(label_->ParentShowHint());
  Rest(label_);
  QTest::qWait(4 * kPause);
  EXPECT_FALSE(HintShowing());
  label_->SetParentShowHint(true);
  Away();
  Rest(label_);
  EXPECT_TRUE(WaitUntil(HintShowing));
}

TEST_F(Hints, CancelStopsAPendingHintAndHidesTheWindow) {
  Rest(label_);
  Application()->CancelHint();
  QTest::qWait(4 * kPause);
  EXPECT_FALSE(HintShowing());
  // The next move over the control starts the hint again.
  Rest(label_, {6, 6});
  ASSERT_TRUE(WaitUntil(HintShowing));
  Application()->CancelHint();
  EXPECT_FALSE(HintShowing());
  // A click cancels too, and so does setting the hint pause.
  Rest(label_, {7, 7});
  ASSERT_TRUE(WaitUntil(HintShowing));
  QTest::mousePress(label_->Widget(), Qt::LeftButton, {}, {7, 7});
  EXPECT_FALSE(HintShowing());
  QTest::mouseRelease(label_->Widget(), Qt::LeftButton, {}, {7, 7});
  Away();
  Rest(label_);
  Application()->SetHintPause(kPause);
  QTest::qWait(4 * kPause);
  EXPECT_FALSE(HintShowing());
}

TEST_F(Hints, SwitchingTheClassWithShowHintOffAndOnReplacesTheWindow) {
  const THintWindow* hint = Application()->HintWindow();
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(typeid(*hint), typeid(THintWindow));
  SpyHintWindow::created = 0;
  SpyHintWindow::shown.clear();

  Application()->SetShowHint(false);
  EXPECT_EQ(Application()->HintWindow(), nullptr);
  Application()->HintWindowClass = THintWindowClass::Of<SpyHintWindow>();
  EXPECT_EQ(SpyHintWindow::created, 0);  // the class takes effect when hints come on
  Application()->HintColor = clAqua;
  Application()->SetShowHint(true);
  auto* spy = dynamic_cast<SpyHintWindow*>(Application()->HintWindow());
  ASSERT_NE(spy, nullptr);
  EXPECT_EQ(spy->Color, clAqua);
  Application()->HintColor = 0x0080FFFF;
  Application()->SetShowHint(true);  // unchanged: the same window
  EXPECT_EQ(Application()->HintWindow(), spy);
  EXPECT_EQ(SpyHintWindow::created, 1);

  Rest(label_, {12, 9});
  ASSERT_TRUE(WaitUntil(HintShowing));
  ASSERT_EQ(SpyHintWindow::shown.size(), 1u);
  EXPECT_EQ(SpyHintWindow::shown[0].hint, "Esci dal programma");
  const QRect need = spy->CalcHintRect(Screen()->Width(), "Esci dal programma");
  EXPECT_EQ(SpyHintWindow::shown[0].rect.size(), need.size());
  EXPECT_EQ(SpyHintWindow::shown[0].rect.left(), label_->Widget()->mapToGlobal(QPoint(12, 9)).x());

  // Off and on again: a new window of the class.
  Application()->SetShowHint(false);
  Application()->SetShowHint(true);
  EXPECT_EQ(SpyHintWindow::created, 2);
  Application()->SetShowHint(false);
  Application()->HintWindowClass = THintWindowClass::Of<THintWindow>();
  Application()->SetShowHint(true);
  hint = Application()->HintWindow();
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(typeid(*hint), typeid(THintWindow));
  EXPECT_EQ(SpyHintWindow::created, 2);
}

TEST(HintWindow, SizesToTheTextAndTakesNoFocus) {
  THintWindow w;
  const QRect one = w.CalcHintRect(640, "Esci");
  const QRect longer = w.CalcHintRect(640, "Esci dal programma");
  EXPECT_EQ(one.topLeft(), QPoint(0, 0));
  EXPECT_GT(longer.width(), one.width());
  EXPECT_EQ(longer.height(), one.height());
  // Broken into lines no wider than asked.
  const QRect narrow = w.CalcHintRect(100, "Esci dal programma");
  EXPECT_LE(narrow.width(), 100);
  EXPECT_GT(narrow.height(), one.height());
  // Kept on the screen.
  w.ActivateHint(QRect(630, 470, one.width(), one.height()), "Esci");
  EXPECT_LE(w.geometry().right(), Screen()->Width() - 1);
  EXPECT_LE(w.geometry().bottom(), Screen()->Height() - 1);
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(w.focusPolicy(), Qt::NoFocus);
  EXPECT_TRUE(w.testAttribute(Qt::WA_ShowWithoutActivating));
}

}  // namespace
