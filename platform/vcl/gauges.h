// The gauge: a progress bar from MinValue to MaxValue showing Progress.
#pragma once

#include <QElapsedTimer>
#include <cstdint>
#include <string>

#include "vcl/controls.h"

namespace vcl {

// Paints a control at once, but at most once per 16 ms (the screen's
// refresh); a change in between is painted by the next paint or by the
// message loop.
class PaintThrottle {
 public:
  void Changed(TControl& c);

 private:
  QElapsedTimer last_;
};

enum class TGaugeKind { gkHorizontalBar, gkVerticalBar };

class TGauge : public TControl {
 public:
  TGauge(TComponent* owner, TControl* parent);
  std::int32_t MinValue() const { return min_; }
  std::int32_t MaxValue() const { return max_; }
  std::int32_t Progress() const { return progress_; }
  // Each is repainted at once when it changes.
  void SetMinValue(std::int32_t v);
  void SetMaxValue(std::int32_t v);
  void SetProgress(std::int32_t v);
  // Progress between the bounds, in whole per cent.
  int PercentDone() const;
  TColor ForeColor = clBlack;
  TColor BackColor = clWhite;
  bool ShowText = true;
  bool BorderSingle = true;
  TGaugeKind Kind = TGaugeKind::gkHorizontalBar;
  void PaintControl(QPainter& p) override;
  bool SetProperty(const std::string& name, const QJsonValue& value, LayoutContext& ctx) override;

 private:
  void Changed();
  std::int32_t min_ = 0, max_ = 100, progress_ = 0;
  PaintThrottle throttle_;
};

}  // namespace vcl
