/*
 * Keeps the state of components and controls and mirrors it into Qt widgets. Setters store the
 * value first and touch the widget if there is one, so properties may be set before Attach, which
 * then applies bounds, font, palette and visibility. Colour and font changes run down the child
 * controls until one that does not follow its parent. In the other direction, PaintedWidget turns
 * Qt's paint and mouse events into calls on its control, whose event handlers run through
 * Dispatch. Ownership and the parent relation are separate trees: the owner deletes, the parent
 * only places.
 */
#include "controls.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "vcl/application.h"
#include "vcl/properties.h"

namespace vcl {
namespace {

// The widget property that leads back to the control. Attach sets it, FromWidget reads it and the
// control's destructor clears it.
constexpr char kControlProperty[] = "vclControl";

}  // namespace

void Dispatch(const std::function<void()>& handler) {
  if (!handler) return;
  try {
    handler();
  } catch (const std::exception& e) {
    Application()->HandleException(e);
  }
}

// ---- TComponent ----

TComponent::TComponent(TComponent* owner) : owner_(owner) {
  // The owner now holds this object in a unique_ptr, so an owned component must be created with
  // new.
  if (owner) owner->owned_.emplace_back(this);
}

void TComponent::SetDesigning(bool designing) {
  if (designing) state_ |= csDesigning;
  else state_ &= ~csDesigning;
}

void TComponent::Destroying() {
  // Marking an owner marks what it owns, so the walk can stop at a component already marked.
  if (state_ & csDestroying) return;
  state_ |= csDestroying;
  for (const auto& c : owned_) c->Destroying();
}

TComponent::~TComponent() {
  Destroying();
  // Owned components go first, the last created first.
  while (!owned_.empty()) {
    // Taken out of the list and cut off from its owner before it dies, so that its own destructor
    // does not go looking for itself in this list.
    auto last = std::move(owned_.back());
    owned_.pop_back();
    last->owner_ = nullptr;
    last.reset();
  }
  // Reached when an owned component is deleted directly. The owner's pointer is released, not
  // reset, since resetting would delete this object a second time; the emptied slot is then
  // erased.
  if (owner_) {
    auto& list = owner_->owned_;
    for (auto& p : list)
      if (p.get() == this) {
        p.release();
        list.erase(std::find_if(list.begin(), list.end(), [](auto& q) { return !q; }));
        break;
      }
  }
}

TComponent* TComponent::FindComponent(const std::string& name) const {
  for (const auto& c : owned_)
    if (c->Name == name) return c.get();
  return nullptr;
}

bool TComponent::SetProperty(const std::string& name, const QJsonValue& v, LayoutContext&) {
  if (name == "Tag") {
    Tag = v.toInt();
    return true;
  }
  return false;
}

// ---- TControl ----

TControl::TControl(TComponent* owner, TControl* parent) : TComponent(owner), parent_(parent) {
  if (parent) {
    // A new control goes on top of the stacking order, at the end of the list.
    parent->children_.push_back(this);
    color_ = parent->color_;
    parentColor_ = true;
    font_ = parent->font_;
  }
}

TControl::~TControl() {
  // Children may outlive this control, as it does not own them through this list. With a null
  // parent they will not reach into a destroyed one later.
  for (TControl* c : children_) c->parent_ = nullptr;
  if (parent_) std::erase(parent_->children_, this);
  // Null if Qt has already deleted the widget along with its parent widget. The property goes
  // first, so that a lookup during the deletion cannot return this dying control.
  if (widget_) {
    widget_->setProperty(kControlProperty, QVariant());
    delete widget_.data();
  }
}

TControl* TControl::FromWidget(const QWidget* w) {
  // The property is tested before the window check, so a control whose own widget is a window is
  // still found.
  for (; w; w = w->parentWidget()) {
    const QVariant v = w->property(kControlProperty);
    if (v.isValid()) return static_cast<TControl*>(v.value<void*>());
    // A window of its own that is no control (a dialog or message box over
    // a form, a popup list) belongs to no control beneath it.
    if (w->isWindow()) return nullptr;
  }
  return nullptr;
}

void TControl::Attach(QWidget* w) {
  widget_ = w;
  w->setProperty(kControlProperty, QVariant::fromValue(static_cast<void*>(this)));
  w->setGeometry(left_, top_, width_, height_);
  w->setFont(font_.ToQFont());
  UpdatePalette();
  // A control without a parent is not shown here; it waits for SetVisible.
  if (parent_) w->setVisible(visible_);
}

void TControl::SetBounds(int left, int top, int width, int height) {
  left_ = left;
  top_ = top;
  // Negative sizes become 0; positions may be negative.
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  if (widget_) widget_->setGeometry(left_, top_, width_, height_);
}

void TControl::SetVisible(bool v) {
  visible_ = v;
  if (widget_) widget_->setVisible(v);
}

bool TControl::Showing() const {
  // Goes by the stored flags and not by the widgets, so the answer does not depend on a window
  // being on screen.
  for (const TControl* c = this; c; c = c->parent_)
    if (!c->visible_) return false;
  return true;
}

void TControl::SetEnabled(bool v) {
  enabled_ = v;
  if (widget_) widget_->setEnabled(v);
  // The disabled colours depend on the control's own flag, so they are rebuilt at each change.
  UpdatePalette();
}

void TControl::SetCaption(const std::string& cp1252) {
  caption_ = cp1252;
  Invalidate();
}

void TControl::SetParentShowHint(bool v) {
  parentShowHint_ = v;
}

bool TControl::EffectiveShowHint() const {
  // Climbs while a control defers to its parent. The first one that does not, or the topmost,
  // decides with its own ShowHint.
  const TControl* c = this;
  while (c && c->parentShowHint_ && c->parent_) c = c->parent_;
  return c && c->showHint_;
}

void TControl::SetColor(TColor c) {
  color_ = c;
  // A colour of its own ends the link to the parent; ParentColor has to be set again to restore
  // it.
  parentColor_ = false;
  UpdatePalette();
  Invalidate();
  for (TControl* ch : children_) ch->ParentColorChanged();
}

void TControl::ParentColorChanged() {
  // A control that does not follow stops the change here, and its children keep their colours too.
  if (!parentColor_ || !parent_) return;
  color_ = parent_->color_;
  UpdatePalette();
  Invalidate();
  for (TControl* ch : children_) ch->ParentColorChanged();
}

void TControl::SetFont(const TFont& f) {
  font_ = f;
  parentFont_ = false;
  if (widget_) widget_->setFont(f.ToQFont());
  // A QFont carries no colour, so the text colour has to go in through the palette.
  UpdatePalette();
  Invalidate();
  for (TControl* ch : children_) ch->ParentFontChanged();
}

void TControl::ParentFontChanged() {
  // As with colours, a control with its own font shields the controls below it.
  if (!parentFont_ || !parent_) return;
  font_ = parent_->font_;
  if (widget_) widget_->setFont(font_.ToQFont());
  UpdatePalette();
  Invalidate();
  for (TControl* ch : children_) ch->ParentFontChanged();
}

void TControl::UpdatePalette() {
  if (!widget_) return;
  // Starts from the widget's current palette, so roles not set below keep their values.
  QPalette pal = widget_->palette();
  const QColor bg = ToQColor(color_);
  const QColor fg = ToQColor(font_.Color);
  for (auto group : {QPalette::Active, QPalette::Inactive}) {
    pal.setColor(group, QPalette::Window, bg);
    pal.setColor(group, QPalette::Base, bg);
    pal.setColor(group, QPalette::WindowText, fg);
    pal.setColor(group, QPalette::Text, fg);
    pal.setColor(group, QPalette::ButtonText, fg);
  }
  // A control whose own Enabled is set looks enabled even when a parent
  // is disabled, as on the platform; its own Enabled off greys it.
  if (enabled_) {
    // Copies each active colour over its disabled counterpart. This must follow the loop above,
    // which has just set the active ones.
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
      const auto r = static_cast<QPalette::ColorRole>(role);
      pal.setColor(QPalette::Disabled, r, pal.color(QPalette::Active, r));
    }
  } else {
    // The disabled look of the style, whatever an earlier enabled state put
    // in its place: greyed text on the control's own colour.
    const QPalette base = QApplication::palette(widget_);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::Button, QPalette::Light,
                      QPalette::Midlight, QPalette::Dark, QPalette::Mid, QPalette::Shadow, QPalette::HighlightedText})
      pal.setColor(QPalette::Disabled, role, base.color(QPalette::Disabled, role));
    pal.setColor(QPalette::Disabled, QPalette::Window, bg);
    pal.setColor(QPalette::Disabled, QPalette::Base, bg);
  }
  widget_->setPalette(pal);
}

void TControl::SetCursor(int index) {
  cursor_ = index;
  ApplyCursor();
}

void TControl::ApplyCursor() {
  if (!widget_) return;
  // Unsetting lets the widget show its parent widget's cursor, which setting an arrow would
  // prevent.
  if (cursor_ == crDefault) widget_->unsetCursor();
  else widget_->setCursor(Screen()->CursorAt(cursor_));
}

void TControl::BringToFront() {
  // The widget order and the order of children_ must change together, since Controls() reports the
  // stacking from the list. The last entry is the topmost.
  if (widget_) widget_->raise();
  if (parent_) {
    auto& sib = parent_->children_;
    std::erase(sib, this);
    sib.push_back(this);
  }
}

void TControl::SendToBack() {
  if (widget_) widget_->lower();
  if (parent_) {
    auto& sib = parent_->children_;
    std::erase(sib, this);
    sib.insert(sib.begin(), this);
  }
}

void TControl::Repaint() {
  // Paints before returning, whereas Invalidate queues a paint for the event loop, where several
  // requests can merge into one.
  if (widget_) widget_->repaint();
}

void TControl::Invalidate() {
  if (widget_) widget_->update();
}

void TControl::Click() {
  Dispatch([&] {
    if (OnClick) OnClick(this);
  });
}

void TControl::MouseDown(TMouseButton b, TShiftState s, int x, int y) {
  // Remembers a left press for MouseUp; other buttons never lead to a click.
  if (b == TMouseButton::mbLeft) pressed_ = true;
  if (OnMouseDown) Dispatch([&] { OnMouseDown(this, b, s, x, y); });
}

void TControl::MouseUp(TMouseButton b, TShiftState s, int x, int y, bool inside) {
  // Decided before OnMouseUp runs, so the handler cannot change the outcome. A left press released
  // outside the control gives OnMouseUp but no click; released inside, it gives OnMouseUp and then
  // OnClick.
  const bool click = b == TMouseButton::mbLeft && pressed_ && inside;
  if (b == TMouseButton::mbLeft) pressed_ = false;
  if (OnMouseUp) Dispatch([&] { OnMouseUp(this, b, s, x, y); });
  if (click) Click();
}

void TControl::MouseMove(TShiftState s, int x, int y) {
  if (OnMouseMove) Dispatch([&] { OnMouseMove(this, s, x, y); });
}

bool TControl::SetProperty(const std::string& name, const QJsonValue& v, LayoutContext& ctx) {
  // Values go through the setters, most of them virtual, so a derived control's override takes
  // part in loading. The order in the layout matters: Color clears ParentColor and Font clears
  // ParentFont, so whichever of a pair comes later wins.
  if (name == "Left") SetLeft(v.toInt());
  else if (name == "Top") SetTop(v.toInt());
  else if (name == "Width") SetWidth(v.toInt());
  else if (name == "Height") SetHeight(v.toInt());
  else if (name == "Visible") SetVisible(v.toBool());
  else if (name == "Enabled") SetEnabled(v.toBool());
  else if (name == "Caption") SetCaption(TextFromLayout(v));
  else if (name == "Hint") SetHint(TextFromLayout(v));
  else if (name == "ShowHint") SetShowHint(v.toBool());
  else if (name == "ParentShowHint") SetParentShowHint(v.toBool());
  else if (name == "Color") SetColor(ColorFromLayout(v, Name));
  else if (name == "ParentColor") {
    // Turning it on takes over the parent's colour at once; turning it off keeps the present
    // colour and only ends the link.
    parentColor_ = v.toBool();
    ParentColorChanged();
  } else if (name == "Font") SetFont(FontFromLayout(v, font_));
  else if (name == "ParentFont") {
    parentFont_ = v.toBool();
    ParentFontChanged();
  } else if (name == "Cursor") SetCursor(v.toInt());
  else if (name == "OnClick") OnClick = ctx.HandlerFor<TNotifyEvent>(v);
  else if (name == "OnDblClick") OnDblClick = ctx.HandlerFor<TNotifyEvent>(v);
  else if (name == "OnMouseMove") OnMouseMove = ctx.HandlerFor<TMouseMoveEvent>(v);
  else if (name == "OnMouseDown") OnMouseDown = ctx.HandlerFor<TMouseEvent>(v);
  else if (name == "OnMouseUp") OnMouseUp = ctx.HandlerFor<TMouseEvent>(v);
  else return TComponent::SetProperty(name, v, ctx);
  return true;
}

TAlignment AlignmentFromLayout(const QJsonValue& v, const std::string& what) {
  static const std::pair<const char*, TAlignment> kNames[] = {{"taLeftJustify", TAlignment::taLeftJustify},
                                                              {"taRightJustify", TAlignment::taRightJustify},
                                                              {"taCenter", TAlignment::taCenter}};
  return EnumFromLayout(v, kNames, what);
}

TShiftState ShiftFromQt(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons) {
  // Shift with the left button held gives 1 + 8 = 9. Qt's button set for a release no longer holds
  // the released button, so the same gesture then gives 1.
  TShiftState s = 0;
  if (mods & Qt::ShiftModifier) s |= ssShift;
  if (mods & Qt::AltModifier) s |= ssAlt;
  if (mods & Qt::ControlModifier) s |= ssCtrl;
  if (buttons & Qt::LeftButton) s |= ssLeft;
  if (buttons & Qt::RightButton) s |= ssRight;
  if (buttons & Qt::MiddleButton) s |= ssMiddle;
  return s;
}

// ---- PaintedWidget ----

namespace {
TMouseButton ButtonOf(Qt::MouseButton b) {
  if (b == Qt::RightButton) return TMouseButton::mbRight;
  if (b == Qt::MiddleButton) return TMouseButton::mbMiddle;
  // Every button other than right and middle counts as left.
  return TMouseButton::mbLeft;
}
}  // namespace

PaintedWidget::PaintedWidget(TControl* control, QWidget* parent) : QWidget(parent), control_(control) {
  // Without tracking, Qt reports moves only while a button is held, and OnMouseMove would miss the
  // rest.
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void PaintedWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  control_->PaintControl(p);
}

void PaintedWidget::mousePressEvent(QMouseEvent* e) {
  const QPoint pt = e->position().toPoint();
  control_->MouseDown(ButtonOf(e->button()), ShiftFromQt(e->modifiers(), e->buttons()), pt.x(), pt.y());
}

void PaintedWidget::mouseReleaseEvent(QMouseEvent* e) {
  const QPoint pt = e->position().toPoint();
  // Qt keeps sending the mouse to the pressed widget, so a release can arrive from outside; the
  // rectangle test tells MouseUp whether it may count as a click.
  control_->MouseUp(ButtonOf(e->button()), ShiftFromQt(e->modifiers(), e->buttons()), pt.x(), pt.y(),
                    rect().contains(pt));
}

void PaintedWidget::mouseMoveEvent(QMouseEvent* e) {
  const QPoint pt = e->position().toPoint();
  control_->MouseMove(ShiftFromQt(e->modifiers(), e->buttons()), pt.x(), pt.y());
}

void PaintedWidget::mouseDoubleClickEvent(QMouseEvent*) {
  // Qt sends this event in place of the second press, and MouseDown is not called for it. A double
  // click therefore gives OnClick once, then OnDblClick, and the second release brings only
  // OnMouseUp.
  if (control_->OnDblClick) Dispatch([&] { control_->OnDblClick(control_); });
}


}  // namespace vcl
