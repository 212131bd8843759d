/*
 * Sizes, places and paints the window that shows a hint. CalcHintRect measures the wrapped text,
 * ActivateHint takes the rectangle once the caller has positioned it, and Paint draws the stored
 * caption into it. Measuring and painting must use the same font, margins and text flags, or lines
 * would break elsewhere and be cut off.
 */
#include "hintwindow.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <algorithm>

namespace vcl {
namespace {
constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
}  // namespace

THintWindow::THintWindow()
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
}

THintWindow::~THintWindow() = default;

void THintWindow::SetCaption(const std::string& cp1252) {
  caption_ = cp1252;
  update();
}

QRect THintWindow::CalcHintRect(int maxWidth, const std::string& hint) const {
  const QFontMetrics fm(Font.ToQFont());
  // The frame takes one pixel and the margin two on each side, so a maxWidth of 200 leaves 194 for
  // the text. A text of 80 by 13 then needs a window of 86 by 19.
  const int inner = std::max(1, maxWidth - 2 * (kMargin + 1));
  const QRect text = fm.boundingRect(QRect(0, 0, inner, 0), kTextFlags, FromCp1252(hint));
  return QRect(0, 0, text.width() + 2 * (kMargin + 1), text.height() + 2 * (kMargin + 1));
}

void THintWindow::ActivateHint(const QRect& rect, const std::string& hint) {
  SetCaption(hint);
  QRect r = rect;
  if (QScreen* s = QGuiApplication::screenAt(rect.topLeft()) ? QGuiApplication::screenAt(rect.topLeft())
                                                             : QGuiApplication::primaryScreen()) {
    const QRect screen = s->geometry();
    // The left and top edges are corrected last, so a hint larger than the screen still shows its
    // beginning.
    if (r.right() > screen.right()) r.moveRight(screen.right());
    if (r.bottom() > screen.bottom()) r.moveBottom(screen.bottom());
    if (r.left() < screen.left()) r.moveLeft(screen.left());
    if (r.top() < screen.top()) r.moveTop(screen.top());
  }
  setGeometry(r);
  // A popup shows above every other window when it is mapped.
  show();
  update();
}

void THintWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  Paint(p);
}

void THintWindow::Paint(QPainter& p) {
  const QRect r = rect();
  p.fillRect(r, ToQColor(Color));
  p.setPen(ToQColor(clWindowFrame));
  // A one-pixel pen draws the right and bottom lines just outside the given rectangle, hence the
  // -1.
  p.drawRect(r.adjusted(0, 0, -1, -1));
  p.setFont(Font.ToQFont());
  p.setPen(ToQColor(Font.Color));
  p.drawText(r.adjusted(kMargin + 1, kMargin + 1, -(kMargin + 1), -(kMargin + 1)), kTextFlags,
             FromCp1252(caption_));
}

}  // namespace vcl
