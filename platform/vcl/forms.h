// Forms read from layout files. A layout is a JSON document (see
// forms/README.md) naming the form's properties and its components, each with
// its class, name, properties and children; events name the form's handlers.
#pragma once

#include <QIcon>
#include <QJsonValue>
#include <QMargins>
#include <QPointer>
#include <QTimer>
#include <QString>
#include <any>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>

#include "vcl/controls.h"
#include "vcl/keys.h"
#include "win/findwindow.h"
#include "vcl/properties.h"

class QJsonObject;
class QWindow;

namespace vcl {

class TForm;

enum class TWindowState { wsNormal, wsMinimized, wsMaximized };
enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog };
enum class TPosition { poDesigned, poDefault, poScreenCenter };

class TForm : public TControl {
 public:
  explicit TForm(TComponent* owner);
  ~TForm() override;

  // Reads the layout (a Qt resource path such as ":/forms/TFPrincipale.json"),
  // creates its components, binds its events, then runs OnCreate. An
  // exception of OnCreate goes to the application's handler.
  void LoadLayout(const QString& path);

  template <class Event>
  void RegisterHandler(const std::string& name, Event handler) {
    handlers_[name] = std::move(handler);
  }
  // The handler registered under that name, or null.
  const std::any* HandlerNamed(const std::string& name) const;

  // The component of that name and class, created by the layout.
  template <class T>
  void Bind(T*& field, const std::string& name) {
    field = dynamic_cast<T*>(FindComponent(name));
    if (!field) throw ELayoutError("the layout has no " + std::string(typeid(T).name()) + " " + name);
  }

  TWindowState WindowState() const { return windowState_; }
  void SetWindowState(TWindowState s);
  TFormBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TFormBorderStyle s);
  TPosition Position = TPosition::poDesigned;
  bool KeyPreview = false;
  TControl* ActiveControl = nullptr;
  QIcon Icon;

  TNotifyEvent OnCreate;
  TCloseEvent OnClose;
  TKeyEvent OnKeyDown;
  TKeyPressEvent OnKeyPress;

  void SetCaption(const std::string& cp1252) override;
  void SetVisible(bool v) override;
  // Left, Top, Width and Height are the window's outer frame; the client
  // area is the inside of the frame. A form given its client size keeps it
  // when the frame turns out other than guessed, any other form its outer
  // size.
  void SetBounds(int left, int top, int width, int height) override;
  int ClientWidth() const;
  int ClientHeight() const;
  void SetClientWidth(int v);
  void SetClientHeight(int v);
  // The frame's widths around the client area: the window system's once the
  // window has shown in its normal state, a guess before (the last frame
  // this program saw, none for a form without border).
  QMargins FrameMargins() const { return margins_; }
  // Shows the form in its window state.
  void ShowForm();
  // Closes as the user does: OnClose decides.
  void Close();
  void PaintControl(QPainter& p) override;

  bool SetProperty(const std::string& name, const QJsonValue& value, LayoutContext& ctx) override;

  // Called by the window: the close request and the keys it previews.
  bool DoClose();
  // True when the key was taken (set to 0 by a handler).
  bool PreviewKeyDown(std::uint16_t& key, TShiftState shift);
  bool PreviewKeyPress(char& key);
  // Called by the window: it shows on screen, moves or is resized; its state
  // changed.
  void FrameMayHaveChanged();
  void WindowStateChanged();

 private:
  void ApplyWindowFlags();
  void ApplySizeLimits();
  bool FixedSize() const;
  bool InNormalState() const;
  void ApplyNormalGeometry();
  void TakeFrameMargins(const QMargins& m);
  void GuessFrameMargins();
  void CheckFrame();
  void WatchWindow();
  void CreateComponents(const QJsonObject& parent, TControl* parentControl, LayoutContext& ctx);
  void SetProperties(TComponent* c, const QJsonObject& props, LayoutContext& ctx);

  std::map<std::string, std::any> handlers_;
  TWindowState windowState_ = TWindowState::wsNormal;
  TFormBorderStyle borderStyle_ = TFormBorderStyle::bsSizeable;
  // The frame the bounds are reckoned with; whether the window has shown in
  // its normal state since it was made; the look at the real frame.
  QMargins margins_;
  bool keepClient_ = false;
  bool placedNormal_ = false;
  QTimer frameCheck_;
  static constexpr int kFrameCheckMs = 100;
  // A fixed-size window that was enlarged stays free to take any size
  // until the timer fixes it again.
  bool sizeFreed_ = false;
  QTimer refix_;
  static constexpr int kRefixMs = 500;
  std::unique_ptr<QObject> keyFilter_;
  std::unique_ptr<QObject> exposeFilter_;
  QPointer<QWindow> watched_;
  // The caption, findable by the other programs while the window shows.
  std::unique_ptr<win::WindowMark> captionMark_;
};


}  // namespace vcl
