#include "forms.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <xcb/xcb.h>

#include "rtl/cp1252.h"
#include "vcl/application.h"
#include "vcl/keys.h"

namespace vcl {
namespace {

std::map<std::string, ComponentFactory>& Registry() {
  static std::map<std::string, ComponentFactory> registry;
  return registry;
}

// The reading of one layout: pictures and icons relative to its folder, the
// form's handlers, the fix-ups that wait for every component.
class FormLayoutContext : public LayoutContext {
 public:
  FormLayoutContext(const TForm* form, QString folder) : form_(form), folder_(std::move(folder)) {}
  QPixmap Picture(const QJsonValue& v) const override {
    const QString path = ResourcePath(v.toString());
    QPixmap p(path);
    if (p.isNull()) throw ELayoutError("cannot read picture " + path.toStdString());
    return p;
  }
  QString ResourcePath(const QString& relative) const override { return folder_ + "/" + relative; }
  void Defer(std::function<void()> fixup) override { deferred_.push_back(std::move(fixup)); }
  void RunDeferred() {
    for (auto& f : deferred_) f();
    deferred_.clear();
  }

 protected:
  const std::any* HandlerNamed(const std::string& name) const override { return form_->HandlerNamed(name); }

 private:
  const TForm* form_;
  QString folder_;
  std::vector<std::function<void()>> deferred_;
};

// The window of a form: paints the form's colour, asks the form before it
// closes, tells it when its state changes.
class FormWindow : public QWidget {
 public:
  explicit FormWindow(TForm* form) : form_(form) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    form_->PaintControl(p);
  }
  void closeEvent(QCloseEvent* e) override {
    if (form_->DoClose()) e->accept();
    else e->ignore();
  }
  void changeEvent(QEvent* e) override {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange) form_->WindowStateChanged();
  }
  void moveEvent(QMoveEvent*) override { form_->FrameMayHaveChanged(); }
  void resizeEvent(QResizeEvent*) override { form_->FrameMayHaveChanged(); }

 public:
  // Lets go of the window system's window: showing makes a new one. The
  // widget takes the state of a new window, so that showing it maximised
  // asks the new window for that state.
  void DropNativeWindow() {
    if (!windowHandle()) return;
    destroy();
    overrideWindowState(Qt::WindowNoState);
  }

 private:
  TForm* form_;
};

// Tells the form when the window system shows its window: by then the frame
// is there and its widths are known.
class ExposeFilter : public QObject {
 public:
  explicit ExposeFilter(TForm* form) : form_(form) {}

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Expose) form_->FrameMayHaveChanged();
    return false;
  }

 private:
  TForm* form_;
};

// The frame of the framed window seen last: the guess for a form's frame
// before its window shows.
QMargins& LastFrameMargins() {
  static QMargins margins;
  return margins;
}

xcb_atom_t InternAtom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* r =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t atom = r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
  std::free(r);
  return atom;
}

std::vector<std::uint32_t> WindowProperty(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type) {
  std::vector<std::uint32_t> values;
  xcb_get_property_reply_t* r = xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, type, 0, 4096), nullptr);
  if (r && r->type == type && r->format == 32) {
    const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(r));
    values.assign(data, data + xcb_get_property_value_length(r) / 4);
  }
  std::free(r);
  return values;
}

// X11: true when a window manager runs that maximises windows on request
// (it names itself on the root window, and lists the maximised states).
// A bare X server maximises nothing.
bool X11WindowManagerMaximises(xcb_connection_t* c) {
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  if (!screen) return false;
  const xcb_atom_t check = InternAtom(c, "_NET_SUPPORTING_WM_CHECK");
  const std::vector<std::uint32_t> wm = WindowProperty(c, screen->root, check, XCB_ATOM_WINDOW);
  // A window manager that has ended leaves its check window's number behind.
  if (wm.size() != 1 || WindowProperty(c, wm[0], check, XCB_ATOM_WINDOW) != wm) return false;
  const std::vector<std::uint32_t> supported =
      WindowProperty(c, screen->root, InternAtom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM);
  auto lists = [&](const char* name) {
    return std::find(supported.begin(), supported.end(), InternAtom(c, name)) != supported.end();
  };
  return lists("_NET_WM_STATE_MAXIMIZED_VERT") && lists("_NET_WM_STATE_MAXIMIZED_HORZ");
}

// True when something on the display maximises windows on request: the
// compositor of Wayland, the offscreen platform, an X window manager.
bool WindowSystemMaximises() {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return true;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* c = x11 ? x11->connection() : nullptr;
  return c && X11WindowManagerMaximises(c);
}

// Shows the form's key handlers every key of its window before the focused
// control sees it.
class KeyPreviewFilter : public QObject {
 public:
  explicit KeyPreviewFilter(TForm* form) : form_(form) {}

 protected:
  bool eventFilter(QObject* obj, QEvent* e) override {
    if (e->type() != QEvent::KeyPress || !form_->KeyPreview) return false;
    auto* w = qobject_cast<QWidget*>(obj);
    // The event reaches the focus widget first and then its parents; the
    // form sees it once, at the first delivery.
    if (!w || w->window() != form_->Widget()) return false;
    QWidget* first = QApplication::focusWidget() ? QApplication::focusWidget() : form_->Widget();
    if (w != first) return false;
    auto* ke = static_cast<QKeyEvent*>(e);
    std::uint16_t key = VirtualKeyFromQt(ke->key());
    bool taken = false;
    if (key) taken = form_->PreviewKeyDown(key, ShiftFromQt(ke->modifiers(), {}));
    const QString text = ke->text();
    if (!taken && text.size() == 1) {
      const std::string ansi = rtl::Utf8ToCp1252(text.toStdString());
      char ch = ansi.empty() ? 0 : ansi[0];
      if (ch) taken = form_->PreviewKeyPress(ch);
    }
    return taken;
  }

 private:
  TForm* form_;
};

}  // namespace

void RegisterComponentClass(const std::string& className, ComponentFactory factory) {
  Registry()[className] = std::move(factory);
}

const std::any* TForm::HandlerNamed(const std::string& name) const {
  auto it = handlers_.find(name);
  return it == handlers_.end() ? nullptr : &it->second;
}

// ---- TForm ----

TForm::TForm(TComponent* owner) : TControl(owner, nullptr) {
  color_ = clBtnFace;
  font_ = TFont{};
  auto* w = new FormWindow(this);
  w->setAttribute(Qt::WA_DeleteOnClose, false);
  Attach(w);
  visible_ = false;
  keyFilter_ = std::make_unique<KeyPreviewFilter>(this);
  qApp->installEventFilter(keyFilter_.get());
  exposeFilter_ = std::make_unique<ExposeFilter>(this);
  frameCheck_.setSingleShot(true);
  QObject::connect(&frameCheck_, &QTimer::timeout, widget_.data(), [this] { CheckFrame(); });
  refix_.setSingleShot(true);
  QObject::connect(&refix_, &QTimer::timeout, widget_.data(), [this] {
    sizeFreed_ = false;
    ApplySizeLimits();
  });
  GuessFrameMargins();
}

TForm::~TForm() {
  if (qApp && keyFilter_) qApp->removeEventFilter(keyFilter_.get());
  if (watched_) watched_->removeEventFilter(exposeFilter_.get());
  Destroying();
  // Components first, while the window still exists.
  while (!Components().empty()) {
    const auto* last = Components().back().get();
    delete last;
  }
}

void TForm::LoadLayout(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) throw ELayoutError("cannot read layout " + path.toStdString());
  QJsonParseError err{};
  const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &err);
  if (doc.isNull() || !doc.isObject())
    throw ELayoutError("layout " + path.toStdString() + ": " + err.errorString().toStdString());
  const QJsonObject root = doc.object();
  FormLayoutContext ctx(this, QFileInfo(path).path());
  Name = root["name"].toString().toStdString();
  CreateComponents(root, this, ctx);
  SetProperties(this, root["properties"].toObject(), ctx);
  ctx.RunDeferred();
  for (const auto& c : Components()) c->Loaded();
  Loaded();
  if (OnCreate) Dispatch([&] { OnCreate(this); });
}

void TForm::SetProperties(TComponent* c, const QJsonObject& props, LayoutContext& ctx) {
  for (auto it = props.begin(); it != props.end(); ++it) {
    const std::string name = it.key().toStdString();
    if (!c->SetProperty(name, it.value(), ctx))
      throw ELayoutError("unknown property " + name + " of " + (c->Name.empty() ? "the form" : c->Name));
  }
}

void TForm::CreateComponents(const QJsonObject& parent, TControl* parentControl, LayoutContext& ctx) {
  for (const auto& v : parent["components"].toArray()) {
    const QJsonObject o = v.toObject();
    const std::string cls = o["class"].toString().toStdString();
    const std::string name = o["name"].toString().toStdString();
    auto it = Registry().find(cls);
    if (it == Registry().end()) throw ELayoutError("unknown class " + cls + " of " + name);
    if (FindComponent(name)) throw ELayoutError("two components named " + name);
    TComponent* c = it->second(this, parentControl);
    c->Name = name;
    SetProperties(c, o["properties"].toObject(), ctx);
    auto* control = dynamic_cast<TControl*>(c);
    if (o.contains("components")) {
      if (!control) throw ELayoutError(name + " cannot hold components");
      CreateComponents(o, control, ctx);
    }
  }
}

bool TForm::SetProperty(const std::string& name, const QJsonValue& v, LayoutContext& ctx) {
  if (name == "WindowState") {
    static const std::pair<const char*, TWindowState> kStates[] = {{"wsNormal", TWindowState::wsNormal},
                                                                   {"wsMinimized", TWindowState::wsMinimized},
                                                                   {"wsMaximized", TWindowState::wsMaximized}};
    SetWindowState(EnumFromLayout(v, kStates, "window state"));
  } else if (name == "BorderStyle") {
    static const std::pair<const char*, TFormBorderStyle> kStyles[] = {
        {"bsNone", TFormBorderStyle::bsNone},
        {"bsSingle", TFormBorderStyle::bsSingle},
        {"bsSizeable", TFormBorderStyle::bsSizeable},
        {"bsDialog", TFormBorderStyle::bsDialog}};
    SetBorderStyle(EnumFromLayout(v, kStyles, "border style"));
  } else if (name == "Position") {
    static const std::pair<const char*, TPosition> kPositions[] = {{"poDesigned", TPosition::poDesigned},
                                                                   {"poDefault", TPosition::poDefault},
                                                                   {"poScreenCenter", TPosition::poScreenCenter}};
    Position = EnumFromLayout(v, kPositions, "position");
  } else if (name == "KeyPreview") KeyPreview = v.toBool();
  else if (name == "ClientWidth") SetClientWidth(v.toInt());
  else if (name == "ClientHeight") SetClientHeight(v.toInt());
  else if (name == "ActiveControl") {
    const std::string target = v.toString().toStdString();
    ctx.Defer([this, target] {
      ActiveControl = dynamic_cast<TControl*>(FindComponent(target));
      if (!ActiveControl) throw ELayoutError("ActiveControl names no control: " + target);
    });
  } else if (name == "Icon") {
    Icon = QIcon(ctx.ResourcePath(v.toString()));
    if (Icon.isNull()) throw ELayoutError("cannot read icon");
    widget_->setWindowIcon(Icon);
  } else if (name == "HorzScrollBar" || name == "VertScrollBar") {
    // The form's own scroll bars: the window never scrolls.
  } else if (name == "OnCreate") OnCreate = ctx.HandlerFor<TNotifyEvent>(v);
  else if (name == "OnClose") OnClose = ctx.HandlerFor<TCloseEvent>(v);
  else if (name == "OnKeyDown") OnKeyDown = ctx.HandlerFor<TKeyEvent>(v);
  else if (name == "OnKeyPress") OnKeyPress = ctx.HandlerFor<TKeyPressEvent>(v);
  else return TControl::SetProperty(name, v, ctx);
  return true;
}

void TForm::SetCaption(const std::string& cp1252) {
  caption_ = cp1252;
  widget_->setWindowTitle(QString::fromStdString(rtl::Cp1252ToUtf8(cp1252)));
  if (captionMark_) captionMark_->SetTitle(cp1252);
}

void TForm::SetBounds(int left, int top, int width, int height) {
  if (width != width_ || height != height_) keepClient_ = false;
  left_ = left;
  top_ = top;
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  ApplySizeLimits();
  if (windowState_ == TWindowState::wsNormal) ApplyNormalGeometry();
}

int TForm::ClientWidth() const { return std::max(0, width_ - margins_.left() - margins_.right()); }
int TForm::ClientHeight() const { return std::max(0, height_ - margins_.top() - margins_.bottom()); }

void TForm::SetClientWidth(int v) {
  SetBounds(left_, top_, std::max(0, v) + margins_.left() + margins_.right(), height_);
  keepClient_ = true;
}

void TForm::SetClientHeight(int v) {
  SetBounds(left_, top_, width_, std::max(0, v) + margins_.top() + margins_.bottom());
  keepClient_ = true;
}

// The bounds are reckoned anew with another frame.
void TForm::TakeFrameMargins(const QMargins& m) {
  if (m == margins_) return;
  if (keepClient_) {
    width_ += m.left() + m.right() - margins_.left() - margins_.right();
    height_ += m.top() + m.bottom() - margins_.top() - margins_.bottom();
  }
  margins_ = m;
  ApplySizeLimits();
}

// Before the window shows, the frame is the one this program saw last.
void TForm::GuessFrameMargins() {
  TakeFrameMargins(borderStyle_ == TFormBorderStyle::bsNone ? QMargins() : LastFrameMargins());
}

// The client area inside the frame, the frame's corner at Left, Top.
void TForm::ApplyNormalGeometry() {
  widget_->resize(ClientWidth(), ClientHeight());
  if (QWindow* w = widget_->windowHandle()) w->setFramePosition(QPoint(left_, top_));
  else widget_->move(left_, top_);  // a window not yet made puts its frame there
}

// The window was shown, moved, resized or changed its state. The frame's
// widths settle a moment after such a change (a window manager frames a
// window after mapping it, and gives a restored window its frame after the
// new state); so the form looks once the window has been still for a moment.
void TForm::FrameMayHaveChanged() {
  if (visible_) frameCheck_.start(kFrameCheckMs);
}

// In its normal state on screen, the window's frame is the window system's:
// the first time the window shows in that state, and whenever the frame
// differs from the one the bounds were reckoned with, the window takes the
// place and size that its bounds give with the real frame. (A window shown
// maximised does so when it is first restored: not every window system
// keeps the normal place of a window made maximised. Later restores go
// where the window system puts them, where the user left the window.)
void TForm::CheckFrame() {
  QWindow* w = widget_->windowHandle();
  const Qt::WindowStates other = Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized;
  if (!visible_ || !w || !w->isExposed() || (widget_->windowState() & other) || (w->windowStates() & other)) return;
  const QMargins m = w->frameMargins();
  if (m == margins_ && placedNormal_) return;
  if (borderStyle_ != TFormBorderStyle::bsNone) LastFrameMargins() = m;
  TakeFrameMargins(m);
  placedNormal_ = true;
  ApplyNormalGeometry();
}

void TForm::WatchWindow() {
  QWindow* w = widget_->windowHandle();
  if (!w || w == watched_) return;
  if (watched_) watched_->removeEventFilter(exposeFilter_.get());
  w->installEventFilter(exposeFilter_.get());
  // A title bar that Qt draws itself (on Wayland) asks for the maximised
  // state through the window at once; the window must be free to take the
  // size the compositor then gives it.
  QObject::connect(w, &QWindow::windowStateChanged, widget_.data(), [this] { ApplySizeLimits(); });
  watched_ = w;
}

bool TForm::FixedSize() const {
  return borderStyle_ == TFormBorderStyle::bsSingle || borderStyle_ == TFormBorderStyle::bsDialog;
}

// Neither maximised nor full-screen, as the form, the widget and the window
// system see it.
bool TForm::InNormalState() const {
  const Qt::WindowStates enlarged = Qt::WindowMaximized | Qt::WindowFullScreen;
  const QWindow* w = widget_->windowHandle();
  return windowState_ == TWindowState::wsNormal && !(widget_->windowState() & enlarged) &&
         !(w && (w->windowStates() & enlarged));
}

// A single or dialog frame is not resizable: its window's smallest and
// largest sizes are its own while it is in its normal state. Maximised or
// full-screen all the same (by a title bar that offers it regardless, or by
// the window manager), it must take the size it is given (a Wayland
// compositor ends a program that does not), and goes back to its normal
// state at once; its size is fixed again once it has stayed normal for a
// moment, when no answer to a maximise request can still be on its way.
void TForm::ApplySizeLimits() {
  if (FixedSize() && InNormalState() && !sizeFreed_) {
    widget_->setFixedSize(ClientWidth(), ClientHeight());
    return;
  }
  widget_->setMinimumSize(0, 0);
  widget_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  if (!FixedSize()) {
    sizeFreed_ = false;
  } else if (!InNormalState()) {
    sizeFreed_ = true;
    refix_.stop();
  } else {
    refix_.start(kRefixMs);
  }
}

// The window's state changed, by the program or the user.
void TForm::WindowStateChanged() {
  ApplySizeLimits();
  if (FixedSize() && windowState_ == TWindowState::wsNormal && visible_ &&
      (widget_->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
    QTimer::singleShot(0, widget_.data(), [this] {
      if (visible_ && windowState_ == TWindowState::wsNormal) widget_->showNormal();
    });
  }
  FrameMayHaveChanged();
}

void TForm::SetWindowState(TWindowState s) {
  windowState_ = s;
  ApplySizeLimits();
  if (!visible_) return;
  switch (s) {
    case TWindowState::wsMaximized:
      if (!widget_->isVisible()) {
        if (WindowSystemMaximises()) {
          // The window is mapped with its normal place and size, which the
          // window manager gives back when the user restores it.
          ApplyNormalGeometry();
        } else if (QScreen* screen = widget_->screen() ? widget_->screen() : QGuiApplication::primaryScreen()) {
          // Nothing else gives the window the work area's size.
          widget_->setGeometry(screen->availableGeometry());
        }
      }
      widget_->showMaximized();
      break;
    case TWindowState::wsMinimized: widget_->showMinimized(); break;
    case TWindowState::wsNormal:
      ApplyNormalGeometry();
      widget_->showNormal();
      break;
  }
  WatchWindow();
  FrameMayHaveChanged();
}

void TForm::SetBorderStyle(TFormBorderStyle s) {
  if (s == borderStyle_) return;
  borderStyle_ = s;
  GuessFrameMargins();
  ApplySizeLimits();
  ApplyWindowFlags();
}

// The buttons of the title bar are the ones named here (without
// CustomizeWindowHint Qt offers all of them). A window of fixed size offers
// no maximise button: a maximised window must take the work area's size.
void TForm::ApplyWindowFlags() {
  Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint;
  switch (borderStyle_) {
    case TFormBorderStyle::bsNone: flags |= Qt::FramelessWindowHint; break;
    case TFormBorderStyle::bsSingle:
      flags |= Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
               Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;
      break;
    case TFormBorderStyle::bsDialog:
      flags |= Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
               Qt::MSWindowsFixedSizeDialogHint;
      break;
    case TFormBorderStyle::bsSizeable:
      flags |= Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
               Qt::WindowCloseButtonHint;
      break;
  }
  // Changing a window's flags hides it; a shown form shows again in its
  // state, in a new window. The same window shown again would race the
  // window manager: until it has seen the window hidden, it holds it as the
  // window it manages, and when it lets it go, it takes off the states set
  // for the new showing, the maximised one among them. A new window is also
  // placed as a first one is, with its frame at the form's bounds.
  widget_->setWindowFlags(flags);
  static_cast<FormWindow*>(widget_.data())->DropNativeWindow();
  placedNormal_ = false;
  if (visible_) SetWindowState(windowState_);
}

void TForm::SetVisible(bool v) {
  if (v) ShowForm();
  else {
    visible_ = false;
    widget_->hide();
    captionMark_.reset();
  }
}

void TForm::ShowForm() {
  visible_ = true;
  if (!captionMark_) captionMark_ = win::MarkWindow(caption_);
  // Centred: the frame's middle at the screen's.
  if (Position == TPosition::poScreenCenter) {
    if (QScreen* s = QGuiApplication::primaryScreen()) {
      const QRect g = s->geometry();
      left_ = g.x() + (g.width() - width_) / 2;
      top_ = g.y() + (g.height() - height_) / 2;
    }
  }
  SetWindowState(windowState_);
  if (ActiveControl && ActiveControl->Widget()) {
    ActiveControl->Widget()->setFocusPolicy(ActiveControl->Widget()->focusPolicy() == Qt::NoFocus
                                                ? Qt::StrongFocus
                                                : ActiveControl->Widget()->focusPolicy());
    ActiveControl->Widget()->setFocus();
  }
}

void TForm::Close() { widget_->close(); }

bool TForm::DoClose() {
  TCloseAction action = TCloseAction::caHide;
  if (OnClose) Dispatch([&] { OnClose(this, action); });
  if (action == TCloseAction::caNone) return false;
  if (Application()->MainForm == this) Application()->Terminate();
  visible_ = false;
  return true;
}

bool TForm::PreviewKeyDown(std::uint16_t& key, TShiftState shift) {
  if (!KeyPreview || !OnKeyDown) return false;
  Dispatch([&] { OnKeyDown(this, key, shift); });
  return key == 0;
}

bool TForm::PreviewKeyPress(char& key) {
  if (!KeyPreview || !OnKeyPress) return false;
  Dispatch([&] { OnKeyPress(this, key); });
  return key == 0;
}

void TForm::PaintControl(QPainter& p) { p.fillRect(widget_->rect(), ToQColor(color_)); }

std::uint16_t VirtualKeyFromQt(int k) {
  if (k >= Qt::Key_A && k <= Qt::Key_Z) return static_cast<std::uint16_t>('A' + (k - Qt::Key_A));
  if (k >= Qt::Key_0 && k <= Qt::Key_9) return static_cast<std::uint16_t>('0' + (k - Qt::Key_0));
  if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return static_cast<std::uint16_t>(VK_F1 + (k - Qt::Key_F1));
  switch (k) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    default: return 0;
  }
}

}  // namespace vcl
