// Extra controls of the class library: panels, pictures, shapes, bevels
// and the timer.
#pragma once

#include <QPixmap>
#include <memory>
#include <string>

#include "vcl/controls.h"

// Declares the visual controls a form can hold and a timer without a window. The controls take an
// owner and a parent control, the timer an owner only. The public fields are plain data, so
// assigning one runs no code by itself; the picture and the timer's state are private and change
// through setters. A form's layout reaches each class through SetProperty.
class QTimer;

namespace vcl {

enum class TBevelCut { bvNone, bvLowered, bvRaised };

class TPanel : public TControl {
 public:
  TPanel(TComponent* owner, TControl* parent);
  TBevelCut BevelOuter = TBevelCut::bvRaised;
  TBevelCut BevelInner = TBevelCut::bvNone;
  int BevelWidth = 1;
  int BorderWidth = 0;
  bool BorderSingle = false;
  bool Ctl3D = true;
  TAlignment Alignment = TAlignment::taCenter;  // of the caption
  void PaintControl(QPainter& p) override;
  // False makes TForm::SetProperties throw ELayoutError for an unknown property. Properties come
  // sorted by key, not as the layout lists them: BevelInner would come before BevelOuter.
  bool SetProperty(const std::string& name, const QJsonValue& value, LayoutContext& ctx) override;
};

class TImage : public TControl {
 public:
  TImage(TComponent* owner, TControl* parent);
  // Refers to the image's own member: copy it to keep a picture beyond the image or the next
  // SetPicture.
  const QPixmap& Picture() const { return picture_; }
  void SetPicture(const QPixmap& p);
  bool Center = false;
  bool Stretch = false;
  bool AutoSize = false;
  void PaintControl(QPainter& p) override;
  bool SetProperty(const std::string& name, const QJsonValue& value, LayoutContext& ctx) override;

 private:
  QPixmap picture_;
};

enum class TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };

class TShape : public TControl {
 public:
  TShape(TComponent* owner, TControl* parent);
  TShapeType Shape = TShapeType::stRectangle;
  TColor BrushColor = clWhite;
  bool BrushClear = false;
  TColor PenColor = clBlack;
  int PenWidth = 1;
  bool PenClear = false;
  void PaintControl(QPainter& p) override;
  bool SetProperty(const std::string& name, const QJsonValue& value, LayoutContext& ctx) override;
};

enum class TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine };

class TBevel : public TControl {
 public:
  TBevel(TComponent* owner, TControl* parent);
  TBevelShape Shape = TBevelShape::bsBox;
  bool Raised = false;
  void PaintControl(QPainter& p) override;
  bool SetProperty(const std::string& name, const QJsonValue& value, LayoutContext& ctx) override;
};

// Not a TControl, so TForm::CreateComponents throws ELayoutError when its layout entry has a
// "components" key, even with an empty array.
class TTimer : public TComponent {
 public:
  explicit TTimer(TComponent* owner);
  // Defined out of line because deleting timer_ needs the complete QTimer, which is only
  // forward-declared here.
  ~TTimer() override;
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v);
  int Interval() const { return interval_; }
  void SetInterval(int ms);
  TNotifyEvent OnTimer;
  // Runs OnTimer as an event of the timer does.
  void Fire();
  bool SetProperty(const std::string& name, const QJsonValue& value, LayoutContext& ctx) override;

 private:
  void Update();
  std::unique_ptr<QTimer> timer_;
  bool enabled_ = true;
  // In milliseconds: 1000 is one second.
  int interval_ = 1000;
};

}  // namespace vcl
