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
// closes.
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

 private:
  TForm* form_;
};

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
}

TForm::~TForm() {
  if (qApp && keyFilter_) qApp->removeEventFilter(keyFilter_.get());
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
  left_ = left;
  top_ = top;
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  ApplySizeLimits();
  if (windowState_ == TWindowState::wsNormal) widget_->setGeometry(left_, top_, width_, height_);
}

// A single or dialog frame is not resizable: its window's smallest and
// largest sizes are its own while it is in its normal state.
void TForm::ApplySizeLimits() {
  const bool fixed = (borderStyle_ == TFormBorderStyle::bsSingle || borderStyle_ == TFormBorderStyle::bsDialog) &&
                     windowState_ == TWindowState::wsNormal;
  if (fixed) {
    widget_->setFixedSize(width_, height_);
  } else {
    widget_->setMinimumSize(0, 0);
    widget_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
}

void TForm::SetWindowState(TWindowState s) {
  windowState_ = s;
  ApplySizeLimits();
  if (!visible_) return;
  switch (s) {
    case TWindowState::wsMaximized:
      // A window about to be mapped gets the work area's geometry first:
      // where no window manager runs, nothing else gives it that size.
      if (!widget_->isVisible()) {
        if (QScreen* screen = widget_->screen() ? widget_->screen() : QGuiApplication::primaryScreen())
          widget_->setGeometry(screen->availableGeometry());
      }
      widget_->showMaximized();
      CheckMaximized();
      break;
    case TWindowState::wsMinimized: widget_->showMinimized(); break;
    case TWindowState::wsNormal:
      widget_->showNormal();
      widget_->setGeometry(left_, top_, width_, height_);
      break;
  }
}

// A window manager maximises a window a moment after it is asked to, and now
// and then misses the request for a window just re-created (a change of the
// border style re-creates it). So the form looks a moment later and asks
// once more when the window does not cover the screen's work area.
void TForm::CheckMaximized() {
  QTimer::singleShot(kMaximizeCheckMs, widget_.data(), [this] {
    if (!visible_ || windowState_ != TWindowState::wsMaximized) return;
    QScreen* screen = widget_->screen() ? widget_->screen() : QGuiApplication::primaryScreen();
    if (screen && widget_->frameGeometry() != screen->availableGeometry()) widget_->showMaximized();
  });
}

void TForm::SetBorderStyle(TFormBorderStyle s) {
  if (s == borderStyle_) return;
  borderStyle_ = s;
  ApplySizeLimits();
  ApplyWindowFlags();
}

void TForm::ApplyWindowFlags() {
  Qt::WindowFlags flags = Qt::Window;
  switch (borderStyle_) {
    case TFormBorderStyle::bsNone: flags |= Qt::FramelessWindowHint; break;
    case TFormBorderStyle::bsSingle:
    case TFormBorderStyle::bsDialog:
      flags |= Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
               Qt::MSWindowsFixedSizeDialogHint;
      break;
    case TFormBorderStyle::bsSizeable:
      flags |= Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
               Qt::WindowCloseButtonHint;
      break;
  }
  // Changing a window's flags hides it; a shown form is shown again in its
  // state.
  widget_->setWindowFlags(flags);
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
  if (windowState_ == TWindowState::wsNormal && Position == TPosition::poScreenCenter) {
    if (QScreen* s = QGuiApplication::primaryScreen()) {
      const QRect g = s->geometry();
      widget_->move(g.x() + (g.width() - width_) / 2, g.y() + (g.height() - height_) / 2);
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
