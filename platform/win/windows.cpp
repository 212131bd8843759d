/*
 * Carries out window calls on Qt widgets and feeds the program's mouse and paint events to a chain
 * of message hooks. An application-wide event filter turns an event into a message, and
 * CallMessageHooks hands it to the newest hook; older hooks get it only when the one before calls
 * CallNextHookEx. File-level state links the parts: the hook list, the stack of running dispatches
 * and the rectangle being painted, which GetUpdateRect reads while hooks run. SetWindowPos stores
 * the image beneath a window before changing it, for ScreenBeneath to return later.
 */
#include "windows.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QToolTip>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <map>
#include <vector>

namespace win {
namespace {

constexpr char kBeneathProperty[] = "winScreenBeneath";

// The program's other windows, drawn over black in their stacking order as
// far as it is known (plain windows below popups).
QImage DrawWindowsBeneath(HWND window, const QRect& area) {
  QImage image(area.size(), QImage::Format_RGB32);
  image.fill(Qt::black);
  QPainter p(&image);
  std::vector<QWidget*> below, popups;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top == window || !top->isVisible()) continue;
    (top->windowType() == Qt::Popup || top->windowType() == Qt::ToolTip ? popups : below).push_back(top);
  }
  // Popups go last so that they are painted over the plain windows.
  below.insert(below.end(), popups.begin(), popups.end());
  for (QWidget* top : below) {
    const QRect g = top->geometry();
    if (!g.intersects(area)) continue;
    // The offset turns screen coordinates into image coordinates: for an area at (301, 201), a
    // window at (0, 0) is drawn at (-301, -201), which puts its pixel (301, 201) at the image's
    // origin.
    top->render(&p, g.topLeft() - area.topLeft(), QRegion(),
                QWidget::DrawWindowBackground | QWidget::DrawChildren);
  }
  return image;
}

void TakeScreenBeneath(HWND window, const QRect& area) {
  QImage image;
  QScreen* screen = QGuiApplication::primaryScreen();
  // A visible window would appear in its own grab, so the screen is grabbed only while the window
  // is hidden; a visible one that moves gets the drawn image.
  if (!window->isVisible() && screen && QGuiApplication::platformName() == QLatin1String("xcb"))
    image = screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
  // A grab of another pixel size is dropped as well, which keeps one image pixel for each unit of
  // the area.
  if (image.isNull() || image.size() != area.size()) image = DrawWindowsBeneath(window, area);
  window->setProperty(kBeneathProperty, image.convertToFormat(QImage::Format_RGB32));
}

std::map<int, std::optional<COLORREF>>& SetColors() {
  static std::map<int, std::optional<COLORREF>> colors;
  return colors;
}

// Red takes the lowest byte and blue the third: red 255, green 128, blue 0 gives 255 + 128 * 256 =
// 33023.
COLORREF RefOf(const QColor& c) {
  return static_cast<COLORREF>(c.red() | (c.green() << 8) | (c.blue() << 16));
}

struct Hook {
  HHOOK handle;
  HOOKPROC proc;
};

std::vector<Hook>& Hooks() {  // newest first
  static std::vector<Hook> hooks;
  return hooks;
}

// A run of the hooks on one message: the chain as it stood and the hook
// that runs.
struct Dispatch {
  std::vector<Hook> chain;
  // Index into the chain of the hook now running; CallNextHookEx advances it before it calls the
  // next one.
  std::size_t next;
};
// A stack, because a hook may cause another message before it returns, for instance by repainting
// a window. The innermost run is at the back.
std::vector<Dispatch> g_dispatch;

// Handles start at 1, since 0 reports a failed installation.
HHOOK g_nextHook = 1;
HWND g_paintingWindow = nullptr;
QRect g_paintingRect;

// The widget of a top-level window under a point of it.
HWND WidgetAt(QWindow* window, const QPointF& pos) {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->windowHandle() != window) continue;
    QWidget* child = top->childAt(pos.toPoint());
    return child ? child : top;
  }
  return nullptr;
}

// Gives 0 for other buttons, and the event filter then sends no message.
std::uint16_t ButtonMessage(Qt::MouseButton b, bool frame) {
  switch (b) {
    case Qt::LeftButton: return frame ? WM_NCLBUTTONDOWN : WM_LBUTTONDOWN;
    case Qt::RightButton: return frame ? WM_NCRBUTTONDOWN : WM_RBUTTONDOWN;
    case Qt::MiddleButton: return frame ? WM_NCMBUTTONDOWN : WM_MBUTTONDOWN;
    default: return 0;
  }
}

// The system draws the blinking text cursor without a paint message. Here
// its blink repaints the text widget that has the focus within its cursor
// (and a few pixels around it), and the widgets beneath it there: such a
// paint is only that blink. The cursor is asked of the widget that draws
// it, the line of an editable combo box for the box.
bool TextCursorBlinkOnly(QWidget* widget, const QRect& painted) {
  constexpr int kAround = 8;
  QWidget* owner = QApplication::focusWidget();
  if (auto* combo = qobject_cast<QComboBox*>(owner); combo && combo->lineEdit()) owner = combo->lineEdit();
  if (!owner || !owner->testAttribute(Qt::WA_InputMethodEnabled)) return false;
  // The rectangle is in the owner's coordinates, while the paint may belong to a widget beneath
  // it, so both are compared on the screen. The paint must lie wholly inside: a cursor of 1 x 16
  // allows 17 x 32 pixels.
  const QRect cursor = owner->inputMethodQuery(Qt::ImCursorRectangle).toRect();
  if (!cursor.isValid()) return false;
  const QRect onScreen(owner->mapToGlobal(cursor.topLeft()), cursor.size());
  return onScreen.adjusted(-kAround, -kAround, kAround, kAround)
      .contains(QRect(widget->mapToGlobal(painted.topLeft()), painted.size()));
}

// Turns the events of the program's windows into the messages the hooks
// see. Mouse events are taken where they reach a top-level window, once per
// event; paints where they reach each widget.
class HookFilter : public QObject {
 protected:
  bool eventFilter(QObject* obj, QEvent* e) override {
    // The filter stays installed after the last hook is gone, and does nothing then. It returns
    // false on every path, so hooks watch events but cannot stop Qt from delivering them.
    if (Hooks().empty()) return false;
    MSG msg;
    switch (e->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::NonClientAreaMouseButtonPress:
      case QEvent::MouseMove: {
        // Qt delivers a mouse event to the window and then again to a widget in it; without this
        // test hooks would count one move twice.
        if (!obj->isWindowType()) return false;
        auto* me = static_cast<QMouseEvent*>(e);
        msg.hwnd = WidgetAt(static_cast<QWindow*>(obj), me->position());
        msg.message = e->type() == QEvent::MouseMove
                          ? std::uint16_t{WM_MOUSEMOVE}
                          : ButtonMessage(me->button(), e->type() == QEvent::NonClientAreaMouseButtonPress);
        if (!msg.message) return false;
        // x goes into the low 16 bits and y above them: (100, 50) gives 50 * 65536 + 100 =
        // 3276900.
        msg.lParam = (me->position().toPoint().x() & 0xFFFF) | (me->position().toPoint().y() << 16);
        CallMessageHooks(msg);
        return false;
      }
      case QEvent::Paint: {
        if (!obj->isWidgetType()) return false;
        msg.hwnd = static_cast<QWidget*>(obj);
        if (TextCursorBlinkOnly(msg.hwnd, static_cast<QPaintEvent*>(e)->rect())) return false;
        msg.message = WM_PAINT;
        // A hook may repaint another window at once, which enters this case again; restoring the
        // saved values lets the outer hooks still read their own rectangle.
        const HWND savedWindow = g_paintingWindow;
        const QRect savedRect = g_paintingRect;
        g_paintingWindow = msg.hwnd;
        g_paintingRect = static_cast<QPaintEvent*>(e)->rect();
        CallMessageHooks(msg);
        g_paintingWindow = savedWindow;
        g_paintingRect = savedRect;
        return false;
      }
      default: return false;
    }
  }
};

void InstallHookFilter() {
  static HookFilter* filter = nullptr;
  if (!filter && qApp) {
    filter = new HookFilter;
    filter->setParent(qApp);
    qApp->installEventFilter(filter);
  }
}

}  // namespace

// ---- Placement ----

bool SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, unsigned flags) {
  if (!window) return false;
  QRect target = window->geometry();
  if (!(flags & SWP_NOSIZE)) target.setSize(QSize(cx, cy));
  if (!(flags & SWP_NOMOVE)) target.moveTopLeft(QPoint(x, y));
  const bool appears = (flags & SWP_SHOWWINDOW) && !window->isVisible();
  // Must come before the geometry changes and the window shows. A visible window that keeps its
  // rectangle keeps its old image too.
  if (appears || (window->isVisible() && target != window->geometry())) TakeScreenBeneath(window, target);
  // Changing a window flag in Qt hides a visible widget, so the flag is set only before showing.
  // HWND_TOPMOST is a marker to compare with, not a widget to dereference.
  if (insertAfter == HWND_TOPMOST && !window->isVisible())
    window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
  window->setGeometry(target);
  // Qt reads this attribute when the window is shown, so it has to be set before show().
  if (flags & SWP_NOACTIVATE) window->setAttribute(Qt::WA_ShowWithoutActivating, true);
  if (flags & SWP_HIDEWINDOW) window->hide();
  if (flags & SWP_SHOWWINDOW) window->show();
  if (insertAfter == HWND_TOPMOST) window->raise();
  window->update();
  return true;
}

bool GetWindowRect(HWND window, RECT* rect) {
  if (!window) return false;
  // RECT's right and bottom lie one past the last pixel, whereas QRect::right() is the last pixel
  // itself; hence left plus width: 301 and 100 give 401.
  const QRect g = window->isWindow() ? window->frameGeometry()
                                     : QRect(window->mapToGlobal(QPoint(0, 0)), window->size());
  *rect = RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
  return true;
}

bool ClientToScreen(HWND window, POINT* point) {
  if (!window) return false;
  const QPoint p = window->mapToGlobal(QPoint(point->x, point->y));
  *point = POINT{p.x(), p.y()};
  return true;
}

bool GetUpdateRect(HWND window, RECT* rect, bool) {
  QRect r;
  if (window && window == g_paintingWindow) r = g_paintingRect;
  *rect = r.isEmpty() ? RECT{} : RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
  return !IsRectEmpty(*rect);
}

int SetWindowRgn(HWND window, HRGN region, bool redraw) {
  if (!window) {
    // The region is deleted on failure too, as the caller has given it up either way.
    DeleteObject(region);
    return 0;
  }
  if (region) window->setMask(region->region);
  else window->clearMask();
  DeleteObject(region);
  if (redraw) window->update();
  return 1;
}

QImage ScreenBeneath(HWND window) {
  return window ? window->property(kBeneathProperty).value<QImage>() : QImage();
}

// ---- Input ----

bool GetCursorPos(POINT* point) {
  const QPoint p = QCursor::pos();
  *point = POINT{p.x(), p.y()};
  return true;
}

std::int16_t GetKeyState(int virtualKey) {
  bool down = false;
  const Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
  // Asks for the modifiers' present state, which may be ahead of the events handled so far.
  const Qt::KeyboardModifiers mods = QGuiApplication::queryKeyboardModifiers();
  switch (virtualKey) {
    case VK_LBUTTON: down = buttons & Qt::LeftButton; break;
    case VK_RBUTTON: down = buttons & Qt::RightButton; break;
    case VK_MBUTTON: down = buttons & Qt::MiddleButton; break;
    case VK_SHIFT: down = mods & Qt::ShiftModifier; break;
    case VK_CONTROL: down = mods & Qt::ControlModifier; break;
    case VK_MENU: down = mods & Qt::AltModifier; break;
    default: break;
  }
  return down ? static_cast<std::int16_t>(0x8000) : 0;
}

// ---- System colours ----

COLORREF GetSysColor(int index) {
  auto it = SetColors().find(index);
  // An entry without a value counts as not set, which is how SetSysColor with nullopt brings the
  // palette's colour back.
  if (it != SetColors().end() && it->second) return *it->second;
  const QPalette pal = QToolTip::palette();
  if (index == COLOR_INFOTEXT) return RefOf(pal.color(QPalette::ToolTipText));
  if (index == COLOR_INFOBK) return RefOf(pal.color(QPalette::ToolTipBase));
  return 0;
}

void SetSysColor(int index, std::optional<COLORREF> color) { SetColors()[index] = color; }

// ---- Hooks ----

HHOOK SetWindowsHookEx(int idHook, HOOKPROC proc, HINSTANCE, HTASK) {
  if (idHook != WH_GETMESSAGE || !proc || !qApp) return 0;
  InstallHookFilter();
  const HHOOK h = g_nextHook++;
  // Inserting at the front keeps the newest hook first. A run already under way works on its own
  // copy of the chain and does not see the new hook.
  Hooks().insert(Hooks().begin(), Hook{h, proc});
  return h;
}

bool UnhookWindowsHookEx(HHOOK hook) {
  return std::erase_if(Hooks(), [&](const Hook& h) { return h.handle == hook; }) > 0;
}

LRESULT CallNextHookEx(HHOOK hook, std::int16_t code, WPARAM wParam, LPARAM lParam) {
  // Within a run of the hooks the next one is the one after the hook that
  // runs, even when that hook has just removed itself; otherwise the one
  // after the hook named.
  if (!g_dispatch.empty()) {
    Dispatch& d = g_dispatch.back();
    // With hooks B and A in the chain, B's call moves the index from 0 to 1 and runs A; A's call
    // moves it to 2 and gets 0. Hooks removed since the run began are skipped.
    while (++d.next < d.chain.size()) {
      const Hook& h = d.chain[d.next];
      if (std::any_of(Hooks().begin(), Hooks().end(), [&](const Hook& i) { return i.handle == h.handle; }))
        return h.proc(code, wParam, lParam);
    }
    return 0;
  }
  auto& hooks = Hooks();
  auto it = std::find_if(hooks.begin(), hooks.end(), [&](const Hook& h) { return h.handle == hook; });
  if (it == hooks.end() || ++it == hooks.end()) return 0;
  return it->proc(code, wParam, lParam);
}

int InstalledHookCount() { return static_cast<int>(Hooks().size()); }

void CallMessageHooks(const MSG& msg) {
  if (Hooks().empty()) return;
  MSG copy = msg;
  // The copied chain lets hooks install or remove hooks, themselves included, without disturbing
  // this run. They get the address of a copied message, so their changes reach later hooks but not
  // the caller.
  g_dispatch.push_back(Dispatch{Hooks(), 0});
  g_dispatch.back().chain.front().proc(HC_ACTION, 1, reinterpret_cast<LPARAM>(&copy));
  g_dispatch.pop_back();
}

// SetWindowsHookEx ignores both the instance and the task, so a constant is enough for each.
HINSTANCE ProgramInstance() { return 1; }
HTASK GetCurrentTask() { return 1; }

}  // namespace win
