/*
 * Drives a vertical scroll bar on a panel of a shown form, by direct calls and by synthetic mouse,
 * wheel and context-menu events, and checks the notifications and the resulting position. The
 * fixture's handler appends what it receives to calls_, then lets an optional rewrite_ change the
 * position or throw. Tests usually start with Range, which sets bounds and position and empties
 * the record, so that calls_ holds only what the next action caused. Expected positions follow
 * from the range, the step sizes and the desktop's wheel setting.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QTimer>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWheelEvent>
#include <stdexcept>
#include <vector>

#include "vcl/application.h"
#include "vcl/dialogs.h"
#include "vcl/extctrls.h"
#include "vcl/forms.h"
#include "vcl/scrollbar.h"

using namespace vcl;

namespace {

struct Call {
  int code;
  int scrollPos;  // as OnScroll received it
  bool operator==(const Call&) const = default;
};

// A vertical scroll bar of 17 x 257 on a panel of a shown form, recording its
// notifications.
class ScrollBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form_ = std::make_unique<TForm>(nullptr);
    form_->SetBounds(0, 0, 300, 300);
    // The fixture keeps plain pointers to the panel and the bar and never deletes them; only the
    // form is held by a smart pointer.
    panel_ = new TPanel(form_.get(), form_.get());
    panel_->SetBounds(0, 0, 200, 280);
    bar_ = new TScrollBar(form_.get(), panel_);
    bar_->SetKind(TScrollBarKind::sbVertical);
    bar_->SetBounds(150, 6, 17, 257);
    bar_->OnScroll = [this](TComponent*, TScrollCode code, std::int16_t& pos) {
      // Recorded before rewrite_ runs, so calls_ shows the proposed position even when the test's
      // hook replaces it or throws.
      calls_.push_back({code, pos});
      if (rewrite_) rewrite_(code, pos);
    };
    form_->ShowForm();
    QApplication::processEvents();
  }
  // The interceptor outlives a test body, and one test's lambda refers to a local vector there.
  // Resetting it here keeps a later dialog from writing to a destroyed object.
  void TearDown() override { SetDialogInterceptor({}); }

  // The bounds go in before the position, because the position is clamped to the range in force
  // when it is set. rewrite_ is left as it is, so a hook set earlier in the same test still acts.
  void Range(int min, int max, int pos, int small = 1, int large = 15) {
    bar_->SetMin(min);
    bar_->SetMax(max);
    bar_->SetPosition(pos);
    bar_->SmallChange = small;
    bar_->LargeChange = large;
    calls_.clear();
  }
  // Rebuilds the style option from the bar's present state, so the rectangle fits whatever style
  // is running. The slider's rectangle depends on the position: ask for it again after a move.
  QRect Part(QStyle::SubControl sc) const {
    QScrollBar* b = bar_->Bar();
    QStyleOptionSlider opt;
    opt.initFrom(b);
    opt.subControls = QStyle::SC_All;
    opt.orientation = b->orientation();
    opt.minimum = b->minimum();
    opt.maximum = b->maximum();
    opt.sliderPosition = b->sliderPosition();
    opt.sliderValue = b->value();
    opt.singleStep = b->singleStep();
    opt.pageStep = b->pageStep();
    return b->style()->subControlRect(QStyle::CC_ScrollBar, &opt, sc, b);
  }
  // Sends one wheel event to the middle of the widget and returns after it is handled. A delta of
  // 120 is one notch; a negative one turns towards the user, which scrolls down.
  static void Wheel(QWidget* w, int delta) {
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
  }

  std::unique_ptr<TForm> form_;
  TPanel* panel_ = nullptr;
  TScrollBar* bar_ = nullptr;
  std::vector<Call> calls_;
  std::function<void(TScrollCode, std::int16_t&)> rewrite_;
};

TEST_F(ScrollBarTest, EachNotificationProposesAClampedPositionAndTakesTheHandlersValue) {
  struct Case {
    int pos;
    TScrollCode code;
    int thumb;
    int proposed;
  };
  // Range -7 .. 100, SmallChange 1, LargeChange 15.
  const Case cases[] = {
      {10, scLineUp, 0, 9},      {10, scLineDown, 0, 11},   {-7, scLineUp, 0, -7},
      {100, scLineDown, 0, 100}, {10, scPageUp, 0, -5},     {0, scPageUp, 0, -7},
      {10, scPageDown, 0, 25},   {90, scPageDown, 0, 100},  {10, scPosition, 42, 42},
      {10, scTrack, 43, 43},     {10, scTrack, 500, 100},   {10, scPosition, -50, -7},
      {10, scTop, 0, -7},        {10, scBottom, 0, 100},    {33, scEndScroll, 0, 33},
  };
  // Page steps show the clamping: 10 - 15 gives -5, inside the range, but 0 - 15 gives -15 and
  // becomes -7, and 90 + 15 gives 105 and becomes 100. The thumb value matters only for scPosition
  // and scTrack; the end of scroll repeats the current position.
  for (const Case& c : cases) {
    Range(-7, 100, c.pos);
    bar_->Notify(c.code, c.thumb);
    ASSERT_EQ(calls_.size(), 1u);
    EXPECT_EQ(calls_[0], (Call{c.code, c.proposed})) << "code " << c.code << " from " << c.pos;
    EXPECT_EQ(bar_->Position(), c.proposed);
    EXPECT_EQ(bar_->Bar()->value(), c.proposed);
  }
  // The handler's value is taken, clamped like any position.
  Range(-7, 100, 10);
  rewrite_ = [](TScrollCode, std::int16_t& pos) { pos = 3; };
  bar_->Notify(scLineDown);
  EXPECT_EQ(bar_->Position(), 3);
  rewrite_ = [](TScrollCode, std::int16_t& pos) { pos = 300; };
  bar_->Notify(scLineDown);
  EXPECT_EQ(bar_->Position(), 100);
}

TEST_F(ScrollBarTest, SettingTheRangeOrThePositionClamps) {
  Range(0, 100, 50);
  bar_->SetMax(10);
  EXPECT_EQ(bar_->Position(), 10);
  // The new minimum, 20, is above the maximum of 10 for a moment. The position is expected to
  // follow the minimum, and the next SetMax makes the range valid again.
  bar_->SetMin(20);
  EXPECT_EQ(bar_->Position(), 20);
  bar_->SetMax(40);
  bar_->SetPosition(-100);
  EXPECT_EQ(bar_->Position(), 20);
  bar_->SetPosition(1000);
  EXPECT_EQ(bar_->Position(), 40);
  EXPECT_TRUE(calls_.empty());  // no notification for settings from code
}

TEST_F(ScrollBarTest, AFailingHandlerLeavesThePositionAndShowsTheMessage) {
  std::vector<std::string> boxes;
  SetDialogInterceptor([&](const DialogRequest& r) {
    boxes.push_back(r.text);
    return DialogAnswer{};
  });
  Range(0, 100, 50);
  rewrite_ = [](TScrollCode, std::int16_t&) { throw std::runtime_error("Read beyond end of file"); };
  bar_->UserScroll(scLineDown);
  EXPECT_EQ(bar_->Position(), 50);
  // Two boxes for one scroll: the handler is called twice, and its first failure does not prevent
  // the second call. The shown text gains a full stop that the exception's message lacks.
  EXPECT_EQ(boxes, (std::vector<std::string>{"Read beyond end of file.", "Read beyond end of file."}));
}

TEST_F(ScrollBarTest, MouseActionsEndWithTheEndOfScroll) {
  Range(0, 100, 50);
  QWidget* w = bar_->Bar();
  QTest::mouseClick(w, Qt::LeftButton, {}, Part(QStyle::SC_ScrollBarAddLine).center());
  EXPECT_EQ(calls_, (std::vector<Call>{{scLineDown, 51}, {scEndScroll, 51}}));
  calls_.clear();
  QTest::mouseClick(w, Qt::LeftButton, {}, Part(QStyle::SC_ScrollBarSubLine).center());
  EXPECT_EQ(calls_, (std::vector<Call>{{scLineUp, 50}, {scEndScroll, 50}}));
  calls_.clear();
  QTest::mouseClick(w, Qt::LeftButton, {}, Part(QStyle::SC_ScrollBarAddPage).center());
  EXPECT_EQ(calls_, (std::vector<Call>{{scPageDown, 65}, {scEndScroll, 65}}));
  EXPECT_EQ(bar_->Position(), 65);

  // Dragging the thumb to the far end: tracking, the release, the end.
  calls_.clear();
  // Taken only now, since the page click has moved the thumb to 65.
  const QPoint grip = Part(QStyle::SC_ScrollBarSlider).center();
  QTest::mousePress(w, Qt::LeftButton, {}, grip);
  QTest::mouseMove(w, QPoint(grip.x(), w->height() + 40));
  QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(grip.x(), w->height() + 40));
  // The number of tracking calls before the release is left open, so only the last three are
  // compared; this check keeps the indexing below in bounds.
  ASSERT_GE(calls_.size(), 3u);
  EXPECT_EQ(calls_[calls_.size() - 3], (Call{scTrack, 100}));
  EXPECT_EQ(calls_[calls_.size() - 2], (Call{scPosition, 100}));
  EXPECT_EQ(calls_.back(), (Call{scEndScroll, 100}));
  EXPECT_EQ(bar_->Position(), 100);
}

TEST_F(ScrollBarTest, TheWheelOverTheBarOrItsParentScrollsByLines) {
  const int lines = QApplication::wheelScrollLines();
  ASSERT_GE(lines, 1);
  std::vector<Call> down;
  // With 3 lines per notch, the expected calls from 50 are 51, 52 and 53, then one end of scroll
  // at 53.
  for (int i = 1; i <= lines; ++i) down.push_back({scLineDown, 50 + i});
  down.push_back({scEndScroll, 50 + lines});

  Range(0, 100, 50);
  Wheel(bar_->Bar(), -120);
  EXPECT_EQ(calls_, down);

  Range(0, 100, 50);
  Wheel(panel_->Widget(), -120);
  EXPECT_EQ(calls_, down);

  // Half notches add up; a wheel away from the user scrolls up.
  Range(0, 100, 50);
  Wheel(panel_->Widget(), 60);
  EXPECT_TRUE(calls_.empty());
  Wheel(panel_->Widget(), 60);
  // Two halves of 60 make one notch of 120: one call per line, plus the single end of scroll.
  ASSERT_EQ(calls_.size(), static_cast<std::size_t>(lines + 1));
  EXPECT_EQ(calls_.front(), (Call{scLineUp, 49}));

  // The desktop's setting of lines per notch.
  struct Restore {
    int lines;
    // The setting belongs to the whole application. A destructor puts it back even when a failed
    // ASSERT leaves the test early.
    ~Restore() { QApplication::setWheelScrollLines(lines); }
  } restore{lines};
  for (int setting : {1, 5}) {
    SCOPED_TRACE(setting);
    QApplication::setWheelScrollLines(setting);
    Range(0, 100, 50);
    Wheel(bar_->Bar(), -120);
    ASSERT_EQ(calls_.size(), static_cast<std::size_t>(setting + 1));
    EXPECT_EQ(calls_.back(), (Call{scEndScroll, 50 + setting}));
    EXPECT_EQ(bar_->Position(), 50 + setting);
  }

  // A disabled parent takes no wheel.
  Range(0, 100, 50);
  panel_->SetEnabled(false);
  Wheel(panel_->Widget(), -120);
  EXPECT_TRUE(calls_.empty());
}

// The bar has no menu of its own: a right click moves nothing and shows no
// menu (one that scrolled the widget itself would leave the thumb away from
// the position and the handler unaware).
TEST_F(ScrollBarTest, ARightClickShowsNoMenuAndMovesNothing) {
  Range(0, 100, 10);
  QScrollBar* w = bar_->Bar();
  bool menuShown = false;
  QTimer closer;
  // A menu run modally would keep sendEvent from returning, so the timer looks for a popup from
  // inside the menu's own event loop and closes it.
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (QWidget* popup = QApplication::activePopupWidget()) {
      menuShown = true;
      popup->close();
    }
  });
  closer.start(20);
  const QPoint at = Part(QStyle::SC_ScrollBarAddPage).center();
  QContextMenuEvent e(QContextMenuEvent::Mouse, at, w->mapToGlobal(at));
  QApplication::sendEvent(w, &e);
  // Leaves time for a few 20 ms ticks, so a menu that opens without blocking is noticed too.
  QTest::qWait(60);
  EXPECT_FALSE(menuShown);
  EXPECT_TRUE(calls_.empty());
  EXPECT_EQ(bar_->Position(), 10);
  EXPECT_EQ(w->value(), 10);
}

}  // namespace
