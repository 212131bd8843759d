/*
 * Lets the control, not its Qt widget, decide where the thumb stands. Actions of the bar and wheel
 * turns over it or over its parent become scroll codes and go to Notify, which computes the
 * clamped position, calls OnScroll and then stores the result. SetPosition, SetMin and SetMax push
 * the state to the widget through SyncWidget with signals blocked, so setting a value from code
 * raises no OnScroll. A user's action is closed by scEndScroll, which the widget sends at the
 * release of mouse or key and Wheel sends after its steps.
 */
#include "scrollbar.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QJsonValue>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QWheelEvent>
#include <algorithm>
#include <cstdlib>

#include "vcl/properties.h"

namespace vcl {
namespace {

const UnitRegistrar kRegistrar([] {
  RegisterComponentClass("TScrollBar", [](TComponent* o, TControl* p) { return new TScrollBar(o, p); });
});

constexpr int kWheelNotch = 120;
// The bounds are held to 16 bits because Notify narrows the position to int16_t for the handler.
constexpr int kMinPos = -32768, kMaxPos = 32767;

// The widget hands every user action to its control and keeps showing the
// control's Position.
class ScrollBarWidget : public QScrollBar {
 public:
  ScrollBarWidget(TScrollBar* control, QWidget* parent) : QScrollBar(Qt::Horizontal, parent), control_(control) {
    connect(this, &QAbstractSlider::actionTriggered, this, [this](int a) { Action(a); });
    // Releasing the thumb reports its final place as scPosition. This runs inside the base
    // mouseReleaseEvent, so setting acting_ here lets the EndAction that follows send scEndScroll.
    connect(this, &QAbstractSlider::sliderReleased, this, [this] {
      acting_ = true;
      control_->Notify(scPosition, sliderPosition());
      setSliderPosition(control_->Position());
    });
  }

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    // Cleared before the base handler, which may already trigger the first step; a press that
    // triggers nothing then ends without scEndScroll.
    acting_ = false;
    QScrollBar::mousePressEvent(e);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    QScrollBar::mouseReleaseEvent(e);
    EndAction();
  }
  void keyReleaseEvent(QKeyEvent* e) override {
    QScrollBar::keyReleaseEvent(e);
    // A held key sends repeated releases; the last, real one ends the scroll, so many scLineDown
    // share one scEndScroll.
    if (!e->isAutoRepeat()) EndAction();
  }
  // The bar has no menu of its own; its "Scroll here" would move the widget
  // past the control.
  void contextMenuEvent(QContextMenuEvent* e) override { e->ignore(); }
  void wheelEvent(QWheelEvent* e) override {
    const QPoint d = e->angleDelta();
    control_->Wheel(d.y() ? d.y() : d.x());
    // An ignored event would go on to the parent, where WheelFilter would count the same turn
    // again.
    e->accept();
  }

 private:
  void Action(int action) {
    TScrollCode code;
    switch (action) {
      case SliderSingleStepAdd: code = scLineDown; break;
      case SliderSingleStepSub: code = scLineUp; break;
      case SliderPageStepAdd: code = scPageDown; break;
      case SliderPageStepSub: code = scPageUp; break;
      case SliderToMinimum: code = scTop; break;
      case SliderToMaximum: code = scBottom; break;
      case SliderMove:
        // Qt raises SliderMove for setSliderPosition too, as called on release; only a held thumb
        // means a drag.
        if (!isSliderDown()) return;
        code = scTrack;
        break;
      default: return;
    }
    acting_ = true;
    control_->Notify(code, sliderPosition());
    // Inside the action: the slider takes this as its value afterwards.
    setSliderPosition(control_->Position());
  }
  void EndAction() {
    if (!acting_) return;
    acting_ = false;
    control_->Notify(scEndScroll);
  }

  TScrollBar* control_;
  bool acting_ = false;
};

// Takes the wheel over the scroll bar's parent for the scroll bar.
class WheelFilter : public QObject {
 public:
  explicit WheelFilter(TScrollBar* bar) : bar_(bar) {}

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() != QEvent::Wheel || !bar_->Bar() || !bar_->Bar()->isEnabled() || !bar_->Showing()) return false;
    const QPoint d = static_cast<QWheelEvent*>(e)->angleDelta();
    bar_->Wheel(d.y() ? d.y() : d.x());
    return true;
  }

 private:
  TScrollBar* bar_;
};

}  // namespace

TScrollBar::TScrollBar(TComponent* owner, TControl* parent) : TControl(owner, parent) {
  color_ = clScrollBar;
  parentColor_ = false;
  auto* bar = new ScrollBarWidget(this, parent ? parent->Widget() : nullptr);
  bar->setFocusPolicy(Qt::StrongFocus);
  Attach(bar);
  if (parent && parent->Widget()) {
    wheelFilter_ = std::make_unique<WheelFilter>(this);
    parent->Widget()->installEventFilter(wheelFilter_.get());
  }
  SyncWidget();
}

TScrollBar::~TScrollBar() {
  if (wheelFilter_ && parent_ && parent_->Widget()) parent_->Widget()->removeEventFilter(wheelFilter_.get());
}

QScrollBar* TScrollBar::Bar() const { return static_cast<QScrollBar*>(widget_.data()); }

// std::clamp needs a low bound that is not above the high one. With Min 10 and Max 5 the range
// shrinks to 10 alone.
int TScrollBar::Clamped(int v) const { return std::clamp(v, min_, std::max(min_, max_)); }

void TScrollBar::SetMin(int v) {
  min_ = std::clamp(v, kMinPos, kMaxPos);
  position_ = Clamped(position_);
  SyncWidget();
}

void TScrollBar::SetMax(int v) {
  max_ = std::clamp(v, kMinPos, kMaxPos);
  position_ = Clamped(position_);
  SyncWidget();
}

void TScrollBar::SetPosition(int v) {
  position_ = Clamped(v);
  SyncWidget();
}

void TScrollBar::SetKind(TScrollBarKind k) {
  kind_ = k;
  if (Bar()) Bar()->setOrientation(k == TScrollBarKind::sbVertical ? Qt::Vertical : Qt::Horizontal);
}

void TScrollBar::SyncWidget() {
  QScrollBar* bar = Bar();
  if (!bar) return;
  // Without the block, setSliderPosition during a drag would come back through Action as another
  // scTrack.
  const QSignalBlocker block(bar);
  bar->setRange(min_, std::max(min_, max_));
  bar->setSingleStep(std::max(1, SmallChange));
  bar->setPageStep(std::max(1, LargeChange));
  bar->setValue(position_);
  bar->setSliderPosition(position_);
}

int TScrollBar::Proposed(TScrollCode code, int thumbPos) const {
  switch (code) {
    case scLineUp: return position_ - SmallChange;
    case scLineDown: return position_ + SmallChange;
    case scPageUp: return position_ - LargeChange;
    case scPageDown: return position_ + LargeChange;
    case scPosition:
    case scTrack: return thumbPos;
    case scTop: return min_;
    case scBottom: return max_;
    case scEndScroll: break;
  }
  return position_;
}

void TScrollBar::Notify(TScrollCode code, int thumbPos) {
  Dispatch([&] {
    // With Position 95, LargeChange 10 and Max 100, scPageDown proposes 105 and the handler gets
    // 100. Position is still 95 when the handler starts; SetPosition clamps again afterwards, as
    // the handler may have moved the bounds.
    auto pos = static_cast<std::int16_t>(Clamped(Proposed(code, thumbPos)));
    if (OnScroll) OnScroll(this, code, pos);
    SetPosition(pos);
  });
}

void TScrollBar::UserScroll(TScrollCode code, int thumbPos) {
  Notify(code, thumbPos);
  if (code != scEndScroll) Notify(scEndScroll);
}

void TScrollBar::Wheel(int angleDelta) {
  // Turns smaller than a notch add up: three of 50 make 150, which is one notch with 30 left over.
  // The remainder keeps its sign, so turning back first uses it up.
  wheelRest_ += angleDelta;
  const int notches = wheelRest_ / kWheelNotch;
  wheelRest_ %= kWheelNotch;
  if (notches == 0) return;
  const TScrollCode code = notches > 0 ? scLineUp : scLineDown;
  // Two notches at three lines each give six scLineUp, each with its own OnScroll, then one
  // scEndScroll.
  const int lines = std::abs(notches) * std::max(1, QApplication::wheelScrollLines());
  for (int i = 0; i < lines; ++i) Notify(code);
  Notify(scEndScroll);
}

bool TScrollBar::SetProperty(const std::string& name, const QJsonValue& v, LayoutContext& ctx) {
  if (name == "Min") SetMin(v.toInt());
  else if (name == "Max") SetMax(v.toInt());
  else if (name == "Position") SetPosition(v.toInt());
  else if (name == "SmallChange") {
    SmallChange = v.toInt();
    SyncWidget();
  } else if (name == "LargeChange") {
    LargeChange = v.toInt();
    SyncWidget();
  } else if (name == "Kind") {
    static const std::pair<const char*, TScrollBarKind> kKinds[] = {{"sbHorizontal", TScrollBarKind::sbHorizontal},
                                                                    {"sbVertical", TScrollBarKind::sbVertical}};
    SetKind(EnumFromLayout(v, kKinds, "Kind of " + Name));
  } else if (name == "TabStop") {
    TabStop = v.toBool();
    // Without TabStop the bar still takes the focus by a click.
    if (Bar()) Bar()->setFocusPolicy(TabStop ? Qt::StrongFocus : Qt::ClickFocus);
  } else if (name == "OnScroll") OnScroll = ctx.HandlerFor<TScrollEvent>(v);
  else return TControl::SetProperty(name, v, ctx);
  return true;
}

}  // namespace vcl
