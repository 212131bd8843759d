// Components and controls of the class library, over Qt Widgets. A control
// owns one QWidget; its bounds are in the parent's client coordinates; its
// texts are in code page 1252. Event handlers are plain function objects,
// bound from the layout by handler name; every call into one goes through
// Dispatch, which hands an exception to the application's handler.
#pragma once

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vcl/graphics.h"

class QJsonValue;
class QPainter;

namespace vcl {

class TComponent;
class TControl;
class TForm;
class LayoutContext;

enum TShiftFlag : unsigned {
  ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32, ssDouble = 64
};
using TShiftState = unsigned;
enum class TMouseButton { mbLeft, mbRight, mbMiddle };
enum class TCloseAction { caNone, caHide, caFree, caMinimize };
enum class TAlignment { taLeftJustify, taRightJustify, taCenter };

using TNotifyEvent = std::function<void(TComponent* sender)>;
using TKeyEvent = std::function<void(TComponent* sender, std::uint16_t& key, TShiftState shift)>;
using TKeyPressEvent = std::function<void(TComponent* sender, char& key)>;
using TMouseMoveEvent = std::function<void(TComponent* sender, TShiftState shift, int x, int y)>;
using TMouseEvent =
    std::function<void(TComponent* sender, TMouseButton button, TShiftState shift, int x, int y)>;
using TCloseEvent = std::function<void(TComponent* sender, TCloseAction& action)>;

// Runs an event handler; an exception it raises goes to the application's
// exception handler (a message box) and does not leave the call.
void Dispatch(const std::function<void()>& handler);

// Component state flags.
enum TComponentStateFlag : unsigned { csDestroying = 0x08, csDesigning = 0x10 };
using TComponentState = unsigned;

class TComponent {
 public:
  explicit TComponent(TComponent* owner);
  virtual ~TComponent();
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  std::string Name;
  std::int32_t Tag = 0;
  TComponent* Owner() const { return owner_; }

  // The owned component of that name, searched in this component only.
  TComponent* FindComponent(const std::string& name) const;
  const std::vector<std::unique_ptr<TComponent>>& Components() const { return owned_; }

  // Sets a property read from a layout; false when the name is unknown.
  virtual bool SetProperty(const std::string& name, const QJsonValue& value, LayoutContext& ctx);
  // Called once every property of the layout is set.
  virtual void Loaded() {}

  // csDesigning while a form designer edits the component; csDestroying from
  // the start of its owner's or its own destruction.
  TComponentState ComponentState() const { return state_; }
  void SetDesigning(bool designing);
  // Marks the component and everything it owns as being destroyed.
  void Destroying();

 private:
  TComponentState state_ = 0;
  TComponent* owner_;
  std::vector<std::unique_ptr<TComponent>> owned_;
};

// A component that shows on screen.
class TControl : public TComponent {
 public:
  TControl(TComponent* owner, TControl* parent);
  ~TControl() override;

  QWidget* Widget() const { return widget_; }
  TControl* Parent() const { return parent_; }
  // The control that owns a widget, or null. The search stops at a window:
  // a dialog shown over a form is not part of the form.
  static TControl* FromWidget(const QWidget* w);

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
  void SetTop(int v) { SetBounds(left_, v, width_, height_); }
  void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
  void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
  virtual void SetBounds(int left, int top, int width, int height);

  bool Visible() const { return visible_; }
  virtual void SetVisible(bool v);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // True when the control and every parent are visible.
  bool Showing() const;

  bool Enabled() const { return enabled_; }
  virtual void SetEnabled(bool v);

  const std::string& Caption() const { return caption_; }
  virtual void SetCaption(const std::string& cp1252);
  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& cp1252) { hint_ = cp1252; }
  bool ShowHint() const { return showHint_; }
  void SetShowHint(bool v) {
    showHint_ = v;
    parentShowHint_ = false;
  }
  bool ParentShowHint() const { return parentShowHint_; }
  void SetParentShowHint(bool v);
  // ShowHint as it takes effect, through ParentShowHint.
  bool EffectiveShowHint() const;

  TColor Color() const { return color_; }
  virtual void SetColor(TColor c);
  bool ParentColor() const { return parentColor_; }
  const TFont& Font() const { return font_; }
  virtual void SetFont(const TFont& f);

  // A screen cursor index (0 = default arrow); see TScreen.
  int Cursor() const { return cursor_; }
  void SetCursor(int index);

  void BringToFront();
  void SendToBack();
  // The child controls in stacking order, the bottom one first.
  const std::vector<TControl*>& Controls() const { return children_; }
  // Paints the control at once.
  void Repaint();
  void Invalidate();

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TMouseMoveEvent OnMouseMove;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;

  // Runs OnClick as a user's click does.
  virtual void Click();

  bool SetProperty(const std::string& name, const QJsonValue& value, LayoutContext& ctx) override;

  // Called by the widget bridge.
  virtual void PaintControl(QPainter&) {}
  virtual void MouseDown(TMouseButton b, TShiftState s, int x, int y);
  virtual void MouseUp(TMouseButton b, TShiftState s, int x, int y, bool inside);
  virtual void MouseMove(TShiftState s, int x, int y);
  void ApplyCursor();

 protected:
  // Binds the widget that shows the control; called once by each kind's
  // constructor.
  void Attach(QWidget* w);
  virtual void ParentColorChanged();
  virtual void ParentFontChanged();
  void UpdatePalette();

  TControl* parent_;
  QPointer<QWidget> widget_;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  bool visible_ = true;
  bool enabled_ = true;
  std::string caption_;
  std::string hint_;
  bool showHint_ = false;
  bool parentShowHint_ = true;
  TColor color_ = clBtnFace;
  bool parentColor_ = false;
  TFont font_;
  bool parentFont_ = true;
  int cursor_ = 0;
  bool pressed_ = false;
  std::vector<TControl*> children_;
};

// The widget of a control drawn by the control itself.
class PaintedWidget : public QWidget {
 public:
  PaintedWidget(TControl* control, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseDoubleClickEvent(QMouseEvent*) override;

 private:
  TControl* control_;
};

// The alignment named in a layout: taLeftJustify, taRightJustify, taCenter.
TAlignment AlignmentFromLayout(const QJsonValue& v, const std::string& what);

TShiftState ShiftFromQt(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons);

}  // namespace vcl
