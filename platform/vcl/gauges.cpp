/*
 * Draws a bar for a value between two bounds, with an optional frame and a per cent text. The
 * setters store a changed value and go through the throttle, which paints at once or leaves the
 * painting to a later event. Values read from a layout bypass the throttle and only mark the gauge
 * for painting. Bounds and progress may be set in any order, because the value is clamped when it
 * is drawn or read as a percentage, not when it is stored.
 */
#include "gauges.h"

#include <QPainter>
#include <algorithm>

#include "vcl/properties.h"

namespace vcl {
namespace {
const UnitRegistrar kRegistrar([] {
  RegisterComponentClass("TGauge", [](TComponent* o, TControl* p) { return new TGauge(o, p); });
});
}  // namespace

void PaintThrottle::Changed(TControl& c) {
  // An invalid timer means that no change was painted at once yet. The timer starts after Repaint
  // returns, so the 16 ms run from the end of that paint.
  if (!last_.isValid() || last_.elapsed() >= 16) {
    c.Repaint();
    last_.start();
  } else {
    c.Invalidate();
  }
}

TGauge::TGauge(TComponent* owner, TControl* parent) : TControl(owner, parent) {
  Attach(new PaintedWidget(this, parent ? parent->Widget() : nullptr));
}

void TGauge::Changed() { throttle_.Changed(*this); }

void TGauge::SetMinValue(std::int32_t v) {
  if (v == min_) return;
  min_ = v;
  Changed();
}

void TGauge::SetMaxValue(std::int32_t v) {
  if (v == max_) return;
  max_ = v;
  Changed();
}

void TGauge::SetProgress(std::int32_t v) {
  if (v == progress_) return;
  progress_ = v;
  Changed();
}

int TGauge::PercentDone() const {
  // An empty or reversed range gives 0, which also keeps a zero span out of the division. The
  // difference is taken in 64 bits because two 32-bit bounds can lie further apart than 32 bits
  // hold. Bounds -50 and 150 with progress 25 give 75 * 100 / 200 = 37, cut and not rounded.
  if (max_ <= min_) return 0;
  const long long done = std::clamp<long long>(progress_, min_, max_) - min_;
  return static_cast<int>(done * 100 / (static_cast<long long>(max_) - min_));
}

void TGauge::PaintControl(QPainter& p) {
  QRect r(0, 0, width_, height_);
  if (BorderSingle) {
    p.setPen(ToQColor(clBlack));
    p.drawRect(r.adjusted(0, 0, -1, -1));
    r.adjust(1, 1, -1, -1);
  }
  p.fillRect(r, ToQColor(BackColor));
  long long done = 0, span = static_cast<long long>(max_) - min_;
  if (span > 0) done = std::clamp<long long>(progress_, min_, max_) - min_;
  // A vertical bar grows from the foot. QRect::bottom() is the last row inside, hence the + 1:
  // with rows 1 to 98 and half the span done, the top is 99 - 49 = 50.
  QRect bar = r;
  if (span <= 0) bar.setWidth(0);
  else if (Kind == TGaugeKind::gkHorizontalBar) bar.setWidth(static_cast<int>(r.width() * done / span));
  else bar.setTop(r.bottom() + 1 - static_cast<int>(r.height() * done / span));
  if (bar.width() > 0 && bar.height() > 0) p.fillRect(bar, ToQColor(ForeColor));
  if (ShowText) {
    p.setFont(font_.ToQFont());
    p.setPen(ToQColor(font_.Color));
    p.drawText(r, Qt::AlignCenter, QString::number(PercentDone()) + "%");
  }
}

bool TGauge::SetProperty(const std::string& name, const QJsonValue& v, LayoutContext& ctx) {
  if (name == "MinValue") min_ = v.toInt();
  else if (name == "MaxValue") max_ = v.toInt();
  else if (name == "Progress") progress_ = v.toInt();
  else if (name == "ForeColor") ForeColor = ColorFromLayout(v, "fore colour of " + Name);
  else if (name == "BackColor") BackColor = ColorFromLayout(v, "back colour of " + Name);
  else if (name == "ShowText") ShowText = v.toBool();
  else if (name == "BorderStyle") {
    static const std::pair<const char*, bool> kStyles[] = {{"bsNone", false}, {"bsSingle", true}};
    BorderSingle = EnumFromLayout(v, kStyles, "border style of " + Name);
  } else if (name == "Kind") {
    static const std::pair<const char*, TGaugeKind> kKinds[] = {{"gkHorizontalBar", TGaugeKind::gkHorizontalBar},
                                                                 {"gkVerticalBar", TGaugeKind::gkVerticalBar}};
    Kind = EnumFromLayout(v, kKinds, "kind of " + Name);
  } else return TControl::SetProperty(name, v, ctx);
  Invalidate();
  return true;
}

}  // namespace vcl
