#include "controls.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <algorithm>

#include "rtl/cp1252.h"
#include "vcl/application.h"
#include "vcl/forms.h"

namespace vcl {
namespace {

constexpr char kControlProperty[] = "vclControl";

QString ToQ(const std::string& cp1252) {
  return QString::fromStdString(rtl::Cp1252ToUtf8(cp1252));
}

std::string TextOf(const QJsonValue& v) { return rtl::Utf8ToCp1252(v.toString().toStdString()); }

TColor ColorOf(const QJsonValue& v, const std::string& what) {
  TColor c = 0;
  if (v.isDouble()) return static_cast<TColor>(v.toInteger());
  if (!ColorFromName(v.toString().toStdString(), &c)) throw ELayoutError("bad colour for " + what);
  return c;
}

TFont FontOf(const QJsonValue& v, TFont f) {
  const QJsonObject o = v.toObject();
  if (o.contains("Name")) f.Name = o["Name"].toString().toStdString();
  if (o.contains("Height")) f.Height = o["Height"].toInt();
  if (o.contains("Color")) f.Color = ColorOf(o["Color"], "font");
  if (o.contains("Style")) {
    f.Style = 0;
    for (const auto& s : o["Style"].toArray()) {
      const QString n = s.toString();
      if (n == "fsBold") f.Style |= fsBold;
      else if (n == "fsItalic") f.Style |= fsItalic;
      else if (n == "fsUnderline") f.Style |= fsUnderline;
      else if (n == "fsStrikeOut") f.Style |= fsStrikeOut;
      else throw ELayoutError("bad font style " + n.toStdString());
    }
  }
  return f;
}

void DrawEdge(QPainter& p, QRect r, bool raised, int width) {
  const QColor hi = ToQColor(raised ? clBtnHighlight : clBtnShadow);
  const QColor lo = ToQColor(raised ? clBtnShadow : clBtnHighlight);
  for (int i = 0; i < width; ++i) {
    p.setPen(hi);
    p.drawLine(r.left(), r.top(), r.right(), r.top());
    p.drawLine(r.left(), r.top(), r.left(), r.bottom());
    p.setPen(lo);
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    p.drawLine(r.right(), r.top(), r.right(), r.bottom());
    r.adjust(1, 1, -1, -1);
  }
}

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
  if (owner) owner->owned_.emplace_back(this);
}

TComponent::~TComponent() {
  // Owned components go first, the last created first.
  while (!owned_.empty()) {
    auto last = std::move(owned_.back());
    owned_.pop_back();
    last->owner_ = nullptr;
    last.reset();
  }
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
    parent->children_.push_back(this);
    color_ = parent->color_;
    parentColor_ = true;
    font_ = parent->font_;
  }
}

TControl::~TControl() {
  for (TControl* c : children_) c->parent_ = nullptr;
  if (parent_) std::erase(parent_->children_, this);
  if (widget_) {
    widget_->setProperty(kControlProperty, QVariant());
    delete widget_.data();
  }
}

TControl* TControl::FromWidget(const QWidget* w) {
  for (; w; w = w->parentWidget()) {
    const QVariant v = w->property(kControlProperty);
    if (v.isValid()) return static_cast<TControl*>(v.value<void*>());
  }
  return nullptr;
}

void TControl::Attach(QWidget* w) {
  widget_ = w;
  w->setProperty(kControlProperty, QVariant::fromValue(static_cast<void*>(this)));
  w->setGeometry(left_, top_, width_, height_);
  w->setFont(font_.ToQFont());
  UpdatePalette();
  if (parent_) w->setVisible(visible_);
}

void TControl::SetBounds(int left, int top, int width, int height) {
  left_ = left;
  top_ = top;
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  if (widget_) widget_->setGeometry(left_, top_, width_, height_);
}

void TControl::SetVisible(bool v) {
  visible_ = v;
  if (widget_) widget_->setVisible(v);
}

bool TControl::Showing() const {
  for (const TControl* c = this; c; c = c->parent_)
    if (!c->visible_) return false;
  return true;
}

void TControl::SetEnabled(bool v) {
  enabled_ = v;
  if (widget_) widget_->setEnabled(v);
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
  const TControl* c = this;
  while (c && c->parentShowHint_ && c->parent_) c = c->parent_;
  return c && c->showHint_;
}

void TControl::SetColor(TColor c) {
  color_ = c;
  parentColor_ = false;
  UpdatePalette();
  Invalidate();
  for (TControl* ch : children_) ch->ParentColorChanged();
}

void TControl::ParentColorChanged() {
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
  UpdatePalette();
  Invalidate();
  for (TControl* ch : children_) ch->ParentFontChanged();
}

void TControl::ParentFontChanged() {
  if (!parentFont_ || !parent_) return;
  font_ = parent_->font_;
  if (widget_) widget_->setFont(font_.ToQFont());
  UpdatePalette();
  Invalidate();
  for (TControl* ch : children_) ch->ParentFontChanged();
}

void TControl::UpdatePalette() {
  if (!widget_) return;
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
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
      const auto r = static_cast<QPalette::ColorRole>(role);
      pal.setColor(QPalette::Disabled, r, pal.color(QPalette::Active, r));
    }
  } else {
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
  if (cursor_ == crDefault) widget_->unsetCursor();
  else widget_->setCursor(Screen()->CursorAt(cursor_));
}

void TControl::BringToFront() {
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
  if (b == TMouseButton::mbLeft) pressed_ = true;
  if (OnMouseDown) Dispatch([&] { OnMouseDown(this, b, s, x, y); });
}

void TControl::MouseUp(TMouseButton b, TShiftState s, int x, int y, bool inside) {
  const bool click = b == TMouseButton::mbLeft && pressed_ && inside;
  if (b == TMouseButton::mbLeft) pressed_ = false;
  if (OnMouseUp) Dispatch([&] { OnMouseUp(this, b, s, x, y); });
  if (click) Click();
}

void TControl::MouseMove(TShiftState s, int x, int y) {
  if (OnMouseMove) Dispatch([&] { OnMouseMove(this, s, x, y); });
}

bool TControl::SetProperty(const std::string& name, const QJsonValue& v, LayoutContext& ctx) {
  if (name == "Left") SetLeft(v.toInt());
  else if (name == "Top") SetTop(v.toInt());
  else if (name == "Width") SetWidth(v.toInt());
  else if (name == "Height") SetHeight(v.toInt());
  else if (name == "Visible") SetVisible(v.toBool());
  else if (name == "Enabled") SetEnabled(v.toBool());
  else if (name == "Caption") SetCaption(TextOf(v));
  else if (name == "Hint") SetHint(TextOf(v));
  else if (name == "ShowHint") SetShowHint(v.toBool());
  else if (name == "ParentShowHint") SetParentShowHint(v.toBool());
  else if (name == "Color") SetColor(ColorOf(v, Name));
  else if (name == "ParentColor") {
    parentColor_ = v.toBool();
    ParentColorChanged();
  } else if (name == "Font") SetFont(FontOf(v, font_));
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

TShiftState ShiftFromQt(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons) {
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
  return TMouseButton::mbLeft;
}
}  // namespace

PaintedWidget::PaintedWidget(TControl* control, QWidget* parent) : QWidget(parent), control_(control) {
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
  control_->MouseUp(ButtonOf(e->button()), ShiftFromQt(e->modifiers(), e->buttons()), pt.x(), pt.y(),
                    rect().contains(pt));
}

void PaintedWidget::mouseMoveEvent(QMouseEvent* e) {
  const QPoint pt = e->position().toPoint();
  control_->MouseMove(ShiftFromQt(e->modifiers(), e->buttons()), pt.x(), pt.y());
}

void PaintedWidget::mouseDoubleClickEvent(QMouseEvent*) {
  if (control_->OnDblClick) Dispatch([&] { control_->OnDblClick(control_); });
}

// ---- TPanel ----

TPanel::TPanel(TComponent* owner, TControl* parent) : TControl(owner, parent) {
  color_ = clBtnFace;
  parentColor_ = false;
  Attach(new PaintedWidget(this, parent ? parent->Widget() : nullptr));
}

void TPanel::PaintControl(QPainter& p) {
  QRect r(0, 0, width_, height_);
  p.fillRect(r, ToQColor(color_));
  if (BorderSingle) {
    p.setPen(ToQColor(clWindowFrame));
    p.drawRect(r.adjusted(0, 0, -1, -1));
    r.adjust(1, 1, -1, -1);
  }
  if (BevelOuter != TBevelCut::bvNone) {
    DrawEdge(p, r, BevelOuter == TBevelCut::bvRaised, BevelWidth);
    r.adjust(BevelWidth, BevelWidth, -BevelWidth, -BevelWidth);
  }
  r.adjust(BorderWidth, BorderWidth, -BorderWidth, -BorderWidth);
  if (BevelInner != TBevelCut::bvNone) {
    DrawEdge(p, r, BevelInner == TBevelCut::bvRaised, BevelWidth);
    r.adjust(BevelWidth, BevelWidth, -BevelWidth, -BevelWidth);
  }
  if (!caption_.empty()) {
    p.setFont(font_.ToQFont());
    p.setPen(ToQColor(font_.Color));
    const int align = Alignment == 0 ? Qt::AlignLeft : Alignment == 1 ? Qt::AlignRight : Qt::AlignHCenter;
    p.drawText(r, align | Qt::AlignVCenter, ToQ(caption_));
  }
}

namespace {
TBevelCut CutOf(const QJsonValue& v) {
  const QString s = v.toString();
  if (s == "bvNone") return TBevelCut::bvNone;
  if (s == "bvLowered") return TBevelCut::bvLowered;
  if (s == "bvRaised") return TBevelCut::bvRaised;
  throw ELayoutError("bad bevel " + s.toStdString());
}
}  // namespace

bool TPanel::SetProperty(const std::string& name, const QJsonValue& v, LayoutContext& ctx) {
  if (name == "BevelOuter") BevelOuter = CutOf(v);
  else if (name == "BevelInner") BevelInner = CutOf(v);
  else if (name == "BevelWidth") BevelWidth = v.toInt();
  else if (name == "BorderWidth") BorderWidth = v.toInt();
  else if (name == "BorderStyle") BorderSingle = v.toString() == "bsSingle";
  else if (name == "Ctl3D") Ctl3D = v.toBool();
  else if (name == "Alignment") {
    const QString s = v.toString();
    Alignment = s == "taLeftJustify" ? 0 : s == "taRightJustify" ? 1 : 2;
  } else return TControl::SetProperty(name, v, ctx);
  Invalidate();
  return true;
}

// ---- TLabel ----

TLabel::TLabel(TComponent* owner, TControl* parent) : TControl(owner, parent) {
  Attach(new PaintedWidget(this, parent ? parent->Widget() : nullptr));
}

void TLabel::SetCaption(const std::string& cp1252) {
  TControl::SetCaption(cp1252);
  AdjustSize();
}

void TLabel::Loaded() { AdjustSize(); }

void TLabel::AdjustSize() {
  if (!AutoSize || WordWrap || !widget_) return;
  const QFontMetrics fm(font_.ToQFont());
  const QSize s = fm.size(0, ToQ(caption_).replace('&', QString()));
  SetBounds(left_, top_, s.width(), fm.height());
}

void TLabel::PaintControl(QPainter& p) {
  const QRect r(0, 0, width_, height_);
  if (!Transparent) p.fillRect(r, ToQColor(color_));
  p.setFont(font_.ToQFont());
  p.setPen(ToQColor(enabled_ ? font_.Color : clGrayText));
  int flags = Qt::AlignTop;
  flags |= Alignment == TAlignment::taCenter        ? Qt::AlignHCenter
           : Alignment == TAlignment::taRightJustify ? Qt::AlignRight
                                                     : Qt::AlignLeft;
  if (WordWrap) flags |= Qt::TextWordWrap;
  // "&&" stands for "&"; a single "&" marks an accelerator and is not drawn.
  QString text = ToQ(caption_);
  text.replace("&&", QString(QChar(1)));
  text.remove('&');
  text.replace(QChar(1), '&');
  p.drawText(r, flags, text);
}

bool TLabel::SetProperty(const std::string& name, const QJsonValue& v, LayoutContext& ctx) {
  if (name == "Alignment") {
    const QString s = v.toString();
    Alignment = s == "taCenter" ? TAlignment::taCenter
                : s == "taRightJustify" ? TAlignment::taRightJustify
                                        : TAlignment::taLeftJustify;
  } else if (name == "AutoSize") AutoSize = v.toBool();
  else if (name == "WordWrap") WordWrap = v.toBool();
  else if (name == "Transparent") Transparent = v.toBool();
  else return TControl::SetProperty(name, v, ctx);
  Invalidate();
  return true;
}

// ---- TImage ----

TImage::TImage(TComponent* owner, TControl* parent) : TControl(owner, parent) {
  Attach(new PaintedWidget(this, parent ? parent->Widget() : nullptr));
}

void TImage::SetPicture(const QPixmap& p) {
  picture_ = p;
  if (AutoSize && !p.isNull()) SetBounds(left_, top_, p.width(), p.height());
  Invalidate();
}

void TImage::PaintControl(QPainter& p) {
  if (picture_.isNull()) return;
  if (Stretch) {
    p.drawPixmap(QRect(0, 0, width_, height_), picture_);
  } else if (Center) {
    p.drawPixmap((width_ - picture_.width()) / 2, (height_ - picture_.height()) / 2, picture_);
  } else {
    p.drawPixmap(0, 0, picture_);
  }
}

bool TImage::SetProperty(const std::string& name, const QJsonValue& v, LayoutContext& ctx) {
  if (name == "Picture") SetPicture(ctx.Picture(v));
  else if (name == "Center") Center = v.toBool();
  else if (name == "Stretch") Stretch = v.toBool();
  else if (name == "AutoSize") {
    AutoSize = v.toBool();
    SetPicture(picture_);
  } else return TControl::SetProperty(name, v, ctx);
  Invalidate();
  return true;
}

// ---- TShape ----

TShape::TShape(TComponent* owner, TControl* parent) : TControl(owner, parent) {
  Attach(new PaintedWidget(this, parent ? parent->Widget() : nullptr));
}

void TShape::PaintControl(QPainter& p) {
  QRect r(0, 0, width_, height_);
  if (Shape == TShapeType::stSquare || Shape == TShapeType::stRoundSquare || Shape == TShapeType::stCircle) {
    const int s = std::min(width_, height_);
    r = QRect((width_ - s) / 2, (height_ - s) / 2, s, s);
  }
  if (PenClear) p.setPen(Qt::NoPen);
  else {
    QPen pen(ToQColor(PenColor));
    pen.setWidth(PenWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    const int in = PenWidth / 2;
    r.adjust(in, in, -(PenWidth - in), -(PenWidth - in));
  }
  if (BrushClear) p.setBrush(Qt::NoBrush);
  else p.setBrush(ToQColor(BrushColor));
  switch (Shape) {
    case TShapeType::stRectangle:
    case TShapeType::stSquare:
      if (PenClear) p.fillRect(QRect(0, 0, width_, height_), p.brush());
      else p.drawRect(r);
      break;
    case TShapeType::stRoundRect:
    case TShapeType::stRoundSquare: {
      const int rr = std::min(r.width(), r.height()) / 4;
      p.drawRoundedRect(r, rr, rr);
      break;
    }
    case TShapeType::stEllipse:
    case TShapeType::stCircle:
      p.drawEllipse(r);
      break;
  }
}

bool TShape::SetProperty(const std::string& name, const QJsonValue& v, LayoutContext& ctx) {
  if (name == "Shape") {
    static const std::pair<const char*, TShapeType> kShapes[] = {
        {"stRectangle", TShapeType::stRectangle}, {"stSquare", TShapeType::stSquare},
        {"stRoundRect", TShapeType::stRoundRect}, {"stRoundSquare", TShapeType::stRoundSquare},
        {"stEllipse", TShapeType::stEllipse},     {"stCircle", TShapeType::stCircle}};
    Shape = EnumFromLayout(v, kShapes, "shape for " + Name);
  } else if (name == "Brush") {
    const QJsonObject o = v.toObject();
    if (o.contains("Color")) BrushColor = ColorOf(o["Color"], Name);
    if (o.contains("Style")) BrushClear = o["Style"].toString() == "bsClear";
  } else if (name == "Pen") {
    const QJsonObject o = v.toObject();
    if (o.contains("Color")) PenColor = ColorOf(o["Color"], Name);
    if (o.contains("Width")) PenWidth = o["Width"].toInt();
    if (o.contains("Style")) PenClear = o["Style"].toString() == "psClear";
  } else return TControl::SetProperty(name, v, ctx);
  Invalidate();
  return true;
}

// ---- TBevel ----

TBevel::TBevel(TComponent* owner, TControl* parent) : TControl(owner, parent) {
  Attach(new PaintedWidget(this, parent ? parent->Widget() : nullptr));
  widget_->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TBevel::PaintControl(QPainter& p) {
  const QColor hi = ToQColor(Raised ? clBtnHighlight : clBtnShadow);
  const QColor lo = ToQColor(Raised ? clBtnShadow : clBtnHighlight);
  const int w = width_ - 1, h = height_ - 1;
  auto line = [&](QColor c, int x1, int y1, int x2, int y2) {
    p.setPen(c);
    p.drawLine(x1, y1, x2, y2);
  };
  switch (Shape) {
    case TBevelShape::bsBox:
      DrawEdge(p, QRect(0, 0, width_, height_), Raised, 1);
      break;
    case TBevelShape::bsFrame:
      p.setPen(hi);
      p.drawRect(0, 0, w - 1, h - 1);
      p.setPen(lo);
      p.drawRect(1, 1, w - 1, h - 1);
      break;
    case TBevelShape::bsTopLine:
      line(hi, 0, 0, w, 0);
      line(lo, 0, 1, w, 1);
      break;
    case TBevelShape::bsBottomLine:
      line(hi, 0, h - 1, w, h - 1);
      line(lo, 0, h, w, h);
      break;
    case TBevelShape::bsLeftLine:
      line(hi, 0, 0, 0, h);
      line(lo, 1, 0, 1, h);
      break;
    case TBevelShape::bsRightLine:
      line(hi, w - 1, 0, w - 1, h);
      line(lo, w, 0, w, h);
      break;
  }
}

bool TBevel::SetProperty(const std::string& name, const QJsonValue& v, LayoutContext& ctx) {
  if (name == "Shape") {
    static const std::pair<const char*, TBevelShape> kShapes[] = {
        {"bsBox", TBevelShape::bsBox},           {"bsFrame", TBevelShape::bsFrame},
        {"bsTopLine", TBevelShape::bsTopLine},   {"bsBottomLine", TBevelShape::bsBottomLine},
        {"bsLeftLine", TBevelShape::bsLeftLine}, {"bsRightLine", TBevelShape::bsRightLine}};
    Shape = EnumFromLayout(v, kShapes, "bevel shape for " + Name);
  } else if (name == "Style") Raised = v.toString() == "bsRaised";
  else return TControl::SetProperty(name, v, ctx);
  Invalidate();
  return true;
}

// ---- TTimer ----

TTimer::TTimer(TComponent* owner) : TComponent(owner), timer_(std::make_unique<QTimer>()) {
  QObject::connect(timer_.get(), &QTimer::timeout, [this] { Fire(); });
  Update();
}

TTimer::~TTimer() = default;

void TTimer::SetEnabled(bool v) {
  enabled_ = v;
  Update();
}

void TTimer::SetInterval(int ms) {
  interval_ = ms;
  Update();
}

void TTimer::Update() {
  if (enabled_ && interval_ > 0) timer_->start(interval_);
  else timer_->stop();
}

void TTimer::Fire() {
  if (OnTimer) Dispatch([&] { OnTimer(this); });
}

bool TTimer::SetProperty(const std::string& name, const QJsonValue& v, LayoutContext& ctx) {
  if (name == "Enabled") SetEnabled(v.toBool());
  else if (name == "Interval") SetInterval(v.toInt());
  else if (name == "OnTimer") {
    OnTimer = ctx.HandlerFor<TNotifyEvent>(v);
    Update();
  } else return TComponent::SetProperty(name, v, ctx);
  return true;
}

}  // namespace vcl
