/*
 * Draws and configures the panels, pictures, shapes and bevels of a window, and runs its timers.
 * The registrar ties the class names to factories; SetProperty then takes the layout's values one
 * at a time and passes names it does not know to the base class. The four visual classes attach a
 * PaintedWidget in their constructors and draw from their fields in PaintControl, so a field
 * changed by SetProperty is followed by Invalidate. TTimer has no widget: its setters change a
 * field and let Update bring the QTimer into line.
 */
#include "extctrls.h"

#include <QJsonObject>
#include <QPainter>
#include <QTimer>
#include <algorithm>

#include "vcl/properties.h"

namespace vcl {

namespace {
// The TTimer factory ignores the parent control, since a timer only needs an owner.
const UnitRegistrar kRegistrar([] {
  RegisterComponentClass("TPanel", [](TComponent* o, TControl* p) { return new TPanel(o, p); });
  RegisterComponentClass("TImage", [](TComponent* o, TControl* p) { return new TImage(o, p); });
  RegisterComponentClass("TShape", [](TComponent* o, TControl* p) { return new TShape(o, p); });
  RegisterComponentClass("TBevel", [](TComponent* o, TControl* p) { return new TBevel(o, p); });
  RegisterComponentClass("TTimer", [](TComponent* o, TControl*) { return new TTimer(o); });
});
}  // namespace

// ---- TPanel ----

TPanel::TPanel(TComponent* owner, TControl* parent) : TControl(owner, parent) {
  color_ = clBtnFace;
  parentColor_ = false;
  Attach(new PaintedWidget(this, parent ? parent->Widget() : nullptr));
}

// Works from the outside in: r shrinks past the border line, the outer bevel, BorderWidth and the
// inner bevel, and the caption gets what is left. A panel of 100 by 40 with only an outer bevel of
// width 1 and a BorderWidth of 2 leaves the caption 94 by 34 pixels at (3, 3). Both bevels share
// BevelWidth.
void TPanel::PaintControl(QPainter& p) {
  QRect r(0, 0, width_, height_);
  p.fillRect(r, ToQColor(color_));
  if (BorderSingle) {
    p.setPen(ToQColor(clWindowFrame));
    // With a one-pixel pen, drawRect covers one pixel more than the rectangle's width and height,
    // so the far edges move in by one to stay inside the control.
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
    // An alignment other than left or right centres the caption. No word-wrap flag is passed, so a
    // long caption does not wrap.
    const int align = Alignment == TAlignment::taLeftJustify    ? Qt::AlignLeft
                      : Alignment == TAlignment::taRightJustify ? Qt::AlignRight
                                                                : Qt::AlignHCenter;
    p.drawText(r, align | Qt::AlignVCenter, FromCp1252(caption_));
  }
}

namespace {
TBevelCut CutOf(const QJsonValue& v, const std::string& what) {
  static const std::pair<const char*, TBevelCut> kCuts[] = {
      {"bvNone", TBevelCut::bvNone}, {"bvLowered", TBevelCut::bvLowered}, {"bvRaised", TBevelCut::bvRaised}};
  return EnumFromLayout(v, kCuts, what);
}

// A border style of a control: bsNone or bsSingle; true for bsSingle.
bool SingleBorderOf(const QJsonValue& v, const std::string& what) {
  static const std::pair<const char*, bool> kStyles[] = {{"bsNone", false}, {"bsSingle", true}};
  return EnumFromLayout(v, kStyles, what);
}
}  // namespace

// Returns true when the name was taken here; otherwise TControl's answer is returned and
// Invalidate is not reached. A width that is not a whole number becomes 0 through toInt.
bool TPanel::SetProperty(const std::string& name, const QJsonValue& v, LayoutContext& ctx) {
  if (name == "BevelOuter") BevelOuter = CutOf(v, "outer bevel of " + Name);
  else if (name == "BevelInner") BevelInner = CutOf(v, "inner bevel of " + Name);
  else if (name == "BevelWidth") BevelWidth = v.toInt();
  else if (name == "BorderWidth") BorderWidth = v.toInt();
  else if (name == "BorderStyle") BorderSingle = SingleBorderOf(v, "border style of " + Name);
  else if (name == "Ctl3D") Ctl3D = v.toBool();
  else if (name == "Alignment") Alignment = AlignmentFromLayout(v, "alignment of " + Name);
  else return TControl::SetProperty(name, v, ctx);
  Invalidate();
  return true;
}

// ---- TImage ----

TImage::TImage(TComponent* owner, TControl* parent) : TControl(owner, parent) {
  Attach(new PaintedWidget(this, parent ? parent->Widget() : nullptr));
}

// With AutoSize the control takes the picture's size and keeps its top left corner. A null picture
// leaves the size alone, so clearing the picture does not shrink the control to nothing.
void TImage::SetPicture(const QPixmap& p) {
  picture_ = p;
  if (AutoSize && !p.isNull()) SetBounds(left_, top_, p.width(), p.height());
  Invalidate();
}

// Stretch wins over Center when both are set, and it fills the control without keeping the
// picture's proportions.
void TImage::PaintControl(QPainter& p) {
  if (picture_.isNull()) return;
  if (Stretch) {
    p.drawPixmap(QRect(0, 0, width_, height_), picture_);
  } else if (Center) {
    // A picture larger than the control gets a negative offset: 140 pixels wide in a control of
    // 100 starts at -20 and hangs over by 20 on both sides.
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
    // Applies the size rule to a picture set before AutoSize, so the two properties may come in
    // either order.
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
  // These shapes start from the largest square centred in the control: 100 by 60 gives a side of
  // 60 at (20, 0).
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
    // The pen runs along the middle of the outline, so the rectangle moves in to keep the whole
    // stroke inside. With a pen of 3 and a width of 100, the left line lies at 1 and the right one
    // at 98, covering pixels 0 to 2 and 97 to 99.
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
      // The corner radius is a quarter of the shorter side left after the pen's inset: 80 by 40
      // gives 10.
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
    Shape = EnumFromLayout(v, kShapes, "shape of " + Name);
  } else if (name == "Brush") {
    // Brush and Pen arrive as nested objects. A key that is absent keeps the field's present
    // value, so an object with only a Color leaves the style as it was.
    const QJsonObject o = v.toObject();
    if (o.contains("Color")) BrushColor = ColorFromLayout(o["Color"], Name);
    static const std::pair<const char*, bool> kBrushStyles[] = {{"bsSolid", false}, {"bsClear", true}};
    if (o.contains("Style")) BrushClear = EnumFromLayout(o["Style"], kBrushStyles, "brush style of " + Name);
  } else if (name == "Pen") {
    const QJsonObject o = v.toObject();
    if (o.contains("Color")) PenColor = ColorFromLayout(o["Color"], Name);
    if (o.contains("Width")) PenWidth = o["Width"].toInt();
    static const std::pair<const char*, bool> kPenStyles[] = {{"psSolid", false}, {"psClear", true}};
    if (o.contains("Style")) PenClear = EnumFromLayout(o["Style"], kPenStyles, "pen style of " + Name);
  } else return TControl::SetProperty(name, v, ctx);
  Invalidate();
  return true;
}

// ---- TBevel ----

TBevel::TBevel(TComponent* owner, TControl* parent) : TControl(owner, parent) {
  Attach(new PaintedWidget(this, parent ? parent->Widget() : nullptr));
  // Mouse events pass through to whatever lies beneath, so a bevel laid over other controls does
  // not block them.
  widget_->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TBevel::PaintControl(QPainter& p) {
  // hi colours the line drawn first, the upper or left one, and lo its neighbour. For a lowered
  // bevel hi is therefore the shadow colour.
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
      // Two outlines offset by one pixel: in a width of 100 the first spans 0 to 98 and the second
      // 1 to 99. The second is drawn over the first where they cross.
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
      // h is the last row, so a height of 20 puts the pair on rows 18 and 19.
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
    Shape = EnumFromLayout(v, kShapes, "bevel shape of " + Name);
  } else if (name == "Style") {
    static const std::pair<const char*, bool> kStyles[] = {{"bsLowered", false}, {"bsRaised", true}};
    Raised = EnumFromLayout(v, kStyles, "bevel style of " + Name);
  }
  else return TControl::SetProperty(name, v, ctx);
  Invalidate();
  return true;
}

// ---- TTimer ----

TTimer::TTimer(TComponent* owner) : TComponent(owner), timer_(std::make_unique<QTimer>()) {
  // A coarse timer may fire up to 5 % early; an interval is a least delay.
  timer_->setTimerType(Qt::PreciseTimer);
  // The lambda holds a bare this, which stays valid because timer_ is the sender: it is destroyed
  // with this object, and that ends the connection.
  QObject::connect(timer_.get(), &QTimer::timeout, [this] { Fire(); });
  Update();
}

// Defaulted here, where QTimer is a complete type, as deleting it through timer_ requires.
TTimer::~TTimer() = default;

void TTimer::SetEnabled(bool v) {
  enabled_ = v;
  Update();
}

void TTimer::SetInterval(int ms) {
  interval_ = ms;
  Update();
}

// Starting a running QTimer begins its interval anew, so a setter called while the timer runs also
// postpones the next tick. An interval of 0 or less stops the timer; QTimer itself would take 0 as
// firing on every pass of the event loop.
void TTimer::Update() {
  if (enabled_ && interval_ > 0) timer_->start(interval_);
  else timer_->stop();
}

// The timer runs whether or not a handler is set; without one a tick does nothing.
void TTimer::Fire() {
  if (OnTimer) Dispatch([&] { OnTimer(this); });
}

bool TTimer::SetProperty(const std::string& name, const QJsonValue& v, LayoutContext& ctx) {
  if (name == "Enabled") SetEnabled(v.toBool());
  else if (name == "Interval") SetInterval(v.toInt());
  else if (name == "OnTimer") {
    OnTimer = ctx.HandlerFor<TNotifyEvent>(v);
    // Restarts an enabled timer, so that the new handler is first called a full interval from now.
    Update();
  } else return TComponent::SetProperty(name, v, ctx);
  return true;
}


}  // namespace vcl
