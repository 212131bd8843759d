#include "application.h"

#include <QApplication>
#include <QGuiApplication>
#include <QEnterEvent>
#include <QLibraryInfo>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QTranslator>

#include "vcl/controls.h"
#include "vcl/dialogs.h"
#include "vcl/forms.h"

namespace vcl {
namespace {

// How far below the cursor's hot spot a hint shows.
constexpr int kHintBelowCursor = 20;

// The hint text of a control: its own, or its nearest parent's.
std::string HintOf(const TControl* c) {
  for (; c; c = c->Parent())
    if (!c->Hint().empty()) return c->Hint();
  return {};
}

// The hint machinery of the application: follows the mouse over the
// controls, runs the hint timer and owns the hint window. It lives as long
// as the QApplication: a routine that runs when the QApplication ends frees
// it, the window first, while the window system is still there.
class HintManager : public QObject {
 public:
  HintManager() {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] { TimerExpired(); });
    qApp->installEventFilter(this);
  }
  ~HintManager() override {
    window.reset();
    if (qApp) qApp->removeEventFilter(this);
  }

  std::unique_ptr<THintWindow> window;

  void Cancel() {
    timer_.stop();
    control_ = nullptr;
    if (window && window->isVisible()) window->hide();
  }

 protected:
  bool eventFilter(QObject* obj, QEvent* e) override {
    switch (e->type()) {
      case QEvent::MouseMove: {
        auto* me = static_cast<QMouseEvent*>(e);
        MouseOver(qobject_cast<QWidget*>(obj), me->position().toPoint(), me->globalPosition().toPoint());
        break;
      }
      case QEvent::Enter: {
        auto* ee = static_cast<QEnterEvent*>(e);
        MouseOver(qobject_cast<QWidget*>(obj), ee->position().toPoint(), ee->globalPosition().toPoint());
        break;
      }
      case QEvent::Leave:
        if (control_ && obj == control_.data()) Application()->CancelHint();
        break;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::KeyPress:
      case QEvent::Wheel:
        Application()->CancelHint();
        break;
      case QEvent::ToolTip:
        // The controls' hints show through the hint window, never as tool
        // tips of their widgets.
        return TControl::FromWidget(qobject_cast<QWidget*>(obj)) != nullptr;
      default:
        break;
    }
    return false;
  }

 private:
  // The mouse is at `pos` of widget `w`. An event that a child widget passed
  // on to its parent names the same child here, through childAt.
  void MouseOver(QWidget* w, QPoint pos, QPoint global) {
    if (!w || w == window.get()) return;
    cursor_ = global;
    QWidget* under = w->childAt(pos);
    const TControl* c = TControl::FromWidget(under ? under : w);
    QWidget* cw = c ? c->Widget() : nullptr;
    if (cw == control_.data()) return;
    Application()->CancelHint();
    control_ = cw;
    if (c && Wanted(c)) timer_.start(Application()->HintPause());
  }

  bool Wanted(const TControl* c) const {
    return window && Application()->ShowHint() && c->EffectiveShowHint() && !HintOf(c).empty();
  }

  void TimerExpired() {
    const TControl* c = TControl::FromWidget(control_.data());
    if (!c || !control_->isVisible() || !Wanted(c)) return;
    const std::string hint = HintOf(c);
    QRect r = window->CalcHintRect(Screen()->Width(), hint);
    r.moveTopLeft(cursor_ + QPoint(0, kHintBelowCursor));
    // Where the screen ends below the cursor, above it: a hint under the
    // cursor would take the mouse from the control.
    if (r.bottom() >= Screen()->Height()) r.moveBottom(cursor_.y() - 1);
    window->ActivateHint(r, hint);
  }

  QTimer timer_;
  QPointer<QWidget> control_;  // the widget of the control the mouse is over
  QPoint cursor_;              // the mouse, in screen coordinates
};

// The standard texts of the dialogs, the message boxes' buttons and the text
// fields' context menus in Italian, the language of every other text of the
// programs. Loaded as soon as the QApplication exists; without the
// translation file they stay in English.
void LoadStandardTexts() {
  auto* translator = new QTranslator(qApp);
  if (translator->load(QStringLiteral("qtbase_it"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(translator);
  else
    delete translator;
}
Q_COREAPP_STARTUP_FUNCTION(LoadStandardTexts)

HintManager* g_hints = nullptr;

void FreeHintSupport() {
  delete g_hints;
  g_hints = nullptr;
}

// A new hint window of the application's hint window class.
void CreateHintWindow(const TApplication& app) {
  g_hints->window = app.HintWindowClass.Create();
  g_hints->window->Color = app.HintColor;
}

void InstallHintSupport(TApplication* app) {
  if (g_hints || !qApp) return;
  g_hints = new HintManager;
  qAddPostRoutine(FreeHintSupport);
  if (app->ShowHint()) CreateHintWindow(*app);
}

}  // namespace

TApplication* Application() {
  static TApplication app;
  InstallHintSupport(&app);
  return &app;
}

void TApplication::SetTitle(const std::string& cp1252) {
  title_ = cp1252;
  if (titleMark_) titleMark_->SetTitle(cp1252);
  else titleMark_ = win::MarkWindow(cp1252);
  if (qApp) QGuiApplication::setApplicationDisplayName(QString());
}

void TApplication::SetHintPause(int ms) {
  hintPause_ = ms;
  CancelHint();
}

void TApplication::SetShowHint(bool on) {
  if (on == showHint_) return;
  if (!on) CancelHint();
  showHint_ = on;
  if (!g_hints) return;
  if (on) CreateHintWindow(*this);
  else g_hints->window.reset();
}

THintWindow* TApplication::HintWindow() const { return g_hints ? g_hints->window.get() : nullptr; }

void TApplication::CancelHint() {
  if (showHint_ && g_hints) g_hints->Cancel();
}

void TApplication::HandleException(const std::exception& e) {
  std::string text = e.what();
  if (text.empty() || text.back() != '.') text += '.';
  MessageBox(text, title_, MB_OK | MB_ICONSTOP);
}

int TApplication::Run() {
  if (creationFailed_) return 1;
  if (auto* form = MainForm) form->ShowForm();
  return QApplication::exec();
}

void TApplication::ProcessMessages() { QCoreApplication::processEvents(); }

void TApplication::Terminate() { QCoreApplication::quit(); }

// ---- TScreen ----

TScreen* Screen() {
  static TScreen screen;
  return &screen;
}

void TScreen::SetCursor(int index) {
  if (index == cursor_) return;
  if (cursor_ != crDefault) QGuiApplication::restoreOverrideCursor();
  cursor_ = index;
  if (index != crDefault) QGuiApplication::setOverrideCursor(CursorAt(index));
}

void TScreen::SetCursorEntry(int index, const QCursor& cursor) { cursors_[index] = cursor; }

bool TScreen::HasCursor(int index) const {
  return cursors_.count(index) || (index <= crDefault && index >= crLowestBuiltIn);
}

QCursor TScreen::CursorAt(int index) const {
  auto it = cursors_.find(index);
  if (it != cursors_.end()) return it->second;
  switch (index) {
    case crHourGlass: return QCursor(Qt::WaitCursor);
    case crNone: return QCursor(Qt::BlankCursor);
    case crCross: return QCursor(Qt::CrossCursor);
    case crIBeam: return QCursor(Qt::IBeamCursor);
    case crSizeAll: return QCursor(Qt::SizeAllCursor);
    case crSizeNESW: return QCursor(Qt::SizeBDiagCursor);
    case crSizeNS: return QCursor(Qt::SizeVerCursor);
    case crSizeNWSE: return QCursor(Qt::SizeFDiagCursor);
    case crSizeWE: return QCursor(Qt::SizeHorCursor);
    case crUpArrow: return QCursor(Qt::UpArrowCursor);
    case crNo: return QCursor(Qt::ForbiddenCursor);
    case crHandPoint: return QCursor(Qt::PointingHandCursor);
    default: return QCursor(Qt::ArrowCursor);
  }
}

int TScreen::Width() const {
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->geometry().width() : 0;
}

int TScreen::Height() const {
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->geometry().height() : 0;
}

}  // namespace vcl
