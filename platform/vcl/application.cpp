#include "application.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QProxyStyle>
#include <QScreen>
#include <QStyle>
#include <QToolTip>

#include "rtl/cp1252.h"
#include "vcl/controls.h"
#include "vcl/dialogs.h"
#include "vcl/forms.h"

namespace vcl {
namespace {

// Gives the tool tips the application's hint pause.
class HintStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* ret) const override {
    if (hint == SH_ToolTip_WakeUpDelay) return Application()->HintPause();
    return QProxyStyle::styleHint(hint, option, widget, ret);
  }
};

// Shows a control's hint: the hint of the control under the mouse, or of
// its nearest parent with one, when the control's ShowHint is in effect.
class HintFilter : public QObject {
 protected:
  bool eventFilter(QObject* obj, QEvent* e) override {
    if (e->type() != QEvent::ToolTip) return false;
    auto* w = qobject_cast<QWidget*>(obj);
    TControl* c = TControl::FromWidget(w);
    if (!c) return false;
    auto* he = static_cast<QHelpEvent*>(e);
    TControl* withHint = c;
    while (withHint && withHint->Hint().empty()) withHint = withHint->Parent();
    if (!Application()->ShowHint || !c->EffectiveShowHint() || !withHint) {
      QToolTip::hideText();
      e->ignore();
      return true;
    }
    QPalette pal = QToolTip::palette();
    pal.setColor(QPalette::ToolTipBase, ToQColor(Application()->HintColor));
    pal.setColor(QPalette::ToolTipText, Qt::black);
    QToolTip::setPalette(pal);
    QToolTip::showText(he->globalPos(), QString::fromStdString(rtl::Cp1252ToUtf8(withHint->Hint())), w);
    return true;
  }
};

void InstallHintSupport() {
  static bool done = false;
  if (done || !qApp) return;
  done = true;
  QApplication::setStyle(new HintStyle);
  qApp->installEventFilter(new HintFilter);
}

}  // namespace

TApplication* Application() {
  static TApplication app;
  InstallHintSupport();
  return &app;
}

void TApplication::SetTitle(const std::string& cp1252) {
  title_ = cp1252;
  if (qApp) QGuiApplication::setApplicationDisplayName(QString());
}

void TApplication::SetHintPause(int ms) {
  hintPause_ = ms;
  QToolTip::hideText();
}

void TApplication::HandleException(const std::exception& e) {
  std::string text = e.what();
  if (text.empty() || text.back() != '.') text += '.';
  MessageBox(text, title_, MB_OK | MB_ICONSTOP);
}

int TApplication::Run() {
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
