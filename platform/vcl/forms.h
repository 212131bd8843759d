// Forms read from layout files. A layout is a JSON document (see
// forms/README.md) naming the form's properties and its components, each with
// its class, name, properties and children; events name the form's handlers.
#pragma once

#include <QIcon>
#include <QJsonValue>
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
  void SetBounds(int left, int top, int width, int height) override;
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

 private:
  void ApplyWindowFlags();
  void ApplySizeLimits();
  void CheckMaximized();
  static constexpr int kMaximizeCheckMs = 250;
  void CreateComponents(const QJsonObject& parent, TControl* parentControl, LayoutContext& ctx);
  void SetProperties(TComponent* c, const QJsonObject& props, LayoutContext& ctx);

  std::map<std::string, std::any> handlers_;
  TWindowState windowState_ = TWindowState::wsNormal;
  TFormBorderStyle borderStyle_ = TFormBorderStyle::bsSizeable;
  std::unique_ptr<QObject> keyFilter_;
  // The caption, findable by the other programs while the window shows.
  std::unique_ptr<win::WindowMark> captionMark_;
};


}  // namespace vcl
