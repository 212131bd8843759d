// The window hints show in, and the class setting the application creates
// its one hint window from.
//
// The application owns its hint window (see TApplication in
// vcl/application.h). When the mouse has rested over a control with a hint
// for the hint pause, it calls the window's ActivateHint with the hint's
// screen rectangle (from CalcHintRect, placed under the cursor, or above it
// at the foot of the screen) and the text; its cancel-hint operation hides
// the window again with hide(), so a derived window sees the hiding in its
// hideEvent before CancelHint returns. A program draws its own
// hints by deriving from THintWindow and making the derived class the
// application's hint window class:
//
//   Application()->SetShowHint(false);   // frees the current window
//   Application()->HintWindowClass = THintWindowClass::Of<TMyHintWindow>();
//   Application()->SetShowHint(true);    // creates a TMyHintWindow
#pragma once

#include <QRect>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>

#include "vcl/graphics.h"

class QPainter;

namespace vcl {

// A popup window that shows one hint: a frame in clWindowFrame around the
// text on the window's colour. It never takes the focus or the mouse, and
// the window manager does not decorate it.
class THintWindow : public QWidget {
 public:
  // The application sets Color to its hint colour right after creating the
  // window.
  THintWindow();
  ~THintWindow() override;

  // Shows `hintCp1252` in `rect`, in screen coordinates, moved onto the
  // screen where it overlaps an edge. The application calls it; an override
  // may place the window elsewhere and ignore `rect`.
  virtual void ActivateHint(const QRect& rect, const std::string& hintCp1252);

  // The rectangle at (0, 0) that the hint needs: its text broken into lines
  // no wider than `maxWidth`, with the frame and margins. The application
  // asks for it before ActivateHint.
  virtual QRect CalcHintRect(int maxWidth, const std::string& hintCp1252) const;

  // The hint the window shows (code page 1252).
  const std::string& Caption() const { return caption_; }
  // Sets the hint to show; ActivateHint calls it.
  void SetCaption(const std::string& cp1252);

  TColor Color = clYellow;
  TFont Font;  // the hint font; its colour draws the text

 protected:
  // Draws the window: a frame, the fill and the text. Derived windows
  // override it to draw their own shape; the widget's paint event calls it.
  virtual void Paint(QPainter& p);
  // The space between the frame and the text, in pixels.
  static constexpr int kMargin = 2;

  void paintEvent(QPaintEvent*) override;

 private:
  std::string caption_;
};

// A hint window class: what the application creates its hint window from.
// It stands for one class derived from THintWindow (THintWindow itself at
// start) and creates windows of that class.
class THintWindowClass {
 public:
  template <class Window>
  static THintWindowClass Of() {
    static_assert(std::is_base_of_v<THintWindow, Window>, "a hint window class derives from THintWindow");
    return THintWindowClass([] { return std::unique_ptr<THintWindow>(new Window()); }, typeid(Window));
  }
  // A new window of the class.
  std::unique_ptr<THintWindow> Create() const { return create_(); }
  // The class it stands for.
  std::type_index Type() const { return type_; }
  bool operator==(const THintWindowClass& other) const { return type_ == other.type_; }

 private:
  THintWindowClass(std::function<std::unique_ptr<THintWindow>()> create, std::type_index type)
      : create_(std::move(create)), type_(type) {}
  std::function<std::unique_ptr<THintWindow>()> create_;
  std::type_index type_;
};

}  // namespace vcl
