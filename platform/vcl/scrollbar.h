// The scroll bar of the class library, over QScrollBar. The control, not the
// widget, decides every position: for each user action it proposes a
// position from its current one, clamps it to Min .. Max, lets OnScroll
// change it and then takes the value OnScroll left. Every user action ends
// with the end-of-scroll notification.
#pragma once

#include <QPointer>
#include <cstdint>
#include <functional>

#include "vcl/controls.h"

class QScrollBar;

namespace vcl {

enum TScrollCode : int {
  scLineUp = 0,
  scLineDown = 1,
  scPageUp = 2,
  scPageDown = 3,
  scPosition = 4,  // the thumb released at a position
  scTrack = 5,     // the thumb being dragged
  scTop = 6,
  scBottom = 7,
  scEndScroll = 8
};

using TScrollEvent = std::function<void(TComponent* sender, TScrollCode code, std::int16_t& scrollPos)>;

enum class TScrollBarKind { sbHorizontal, sbVertical };

class TScrollBar : public TControl {
 public:
  TScrollBar(TComponent* owner, TControl* parent);
  ~TScrollBar() override;

  // Positions are signed 16-bit values. Setting Min, Max or Position clamps
  // Position into Min .. Max (Max taken as at least Min).
  int Min() const { return min_; }
  int Max() const { return max_; }
  int Position() const { return position_; }
  void SetMin(int v);
  void SetMax(int v);
  void SetPosition(int v);

  int SmallChange = 1;
  int LargeChange = 1;
  TScrollBarKind Kind() const { return kind_; }
  void SetKind(TScrollBarKind k);
  bool TabStop = true;

  TScrollEvent OnScroll;

  // One scroll notification as a user action gives it: the proposed
  // position (thumbPos is the thumb's place for scPosition and scTrack),
  // clamped, through OnScroll, then taken as Position. An exception of
  // OnScroll goes to the application's handler and leaves Position alone.
  void Notify(TScrollCode code, int thumbPos = 0);
  // A whole user action: the notification, then the end of scroll.
  void UserScroll(TScrollCode code, int thumbPos = 0);
  // Wheel turns (angle in eighths of a degree, positive away from the user):
  // line notifications, then the end of scroll. A wheel over the scroll
  // bar's parent that no control there takes comes here too.
  void Wheel(int angleDelta);

  QScrollBar* Bar() const;
  bool SetProperty(const std::string& name, const QJsonValue& value, LayoutContext& ctx) override;

 private:
  int Proposed(TScrollCode code, int thumbPos) const;
  int Clamped(int v) const;
  void SyncWidget();

  int min_ = 0, max_ = 100, position_ = 0;
  TScrollBarKind kind_ = TScrollBarKind::sbHorizontal;
  int wheelRest_ = 0;
  std::unique_ptr<QObject> wheelFilter_;
};

}  // namespace vcl
