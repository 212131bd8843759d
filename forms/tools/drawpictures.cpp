// Draws the workbench's pictures (cursor, icons, title and credits pictures)
// and writes them as PNG files. Run by hand after changing a drawing:
//   drawpictures [output-folder]
// The committed files in forms/pictures are this program's output.

#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#ifndef ZVK_PICTURES_DIR
#define ZVK_PICTURES_DIR "."
#endif

namespace {

const QColor kRed(255, 0, 0);  // the menu bar's and the title bars' clRed
const QColor kDarkRed(150, 0, 0);
const QColor kBlack(0, 0, 0);
const QColor kWhite(255, 255, 255);
const QColor kGrey(200, 200, 200);

bool g_failed = false;

void fail(const std::string& what) {
  std::fprintf(stderr, "drawpictures: %s\n", what.c_str());
  g_failed = true;
}

QImage blank(int w, int h, const QColor& fill) {
  QImage img(w, h, QImage::Format_ARGB32);
  img.fill(fill);
  return img;
}

void beginPainter(QPainter& p, QImage& img) {
  p.begin(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

QFont face(const char* family, bool bold, bool italic = false) {
  QFont f(QString::fromLatin1(family));
  f.setPixelSize(100);  // outlines are scaled to their box afterwards
  f.setBold(bold);
  f.setItalic(italic);
  f.setStyleStrategy(QFont::PreferOutline);
  return f;
}

// The outline of `text` in `font`, scaled (keeping its proportions) to fit
// `box` and placed in it by `align` (Qt::AlignLeft/HCenter/Right, Top/VCenter/Bottom).
QPainterPath fittedText(const QString& text, const QFont& font, const QRectF& box,
                        Qt::Alignment align = Qt::AlignCenter) {
  QPainterPath path;
  path.addText(0, 0, font, text);
  const QRectF r = path.boundingRect();
  if (r.isEmpty()) {
    fail("no outline for \"" + text.toStdString() + "\" in " + font.family().toStdString());
    return path;
  }
  const double s = std::min(box.width() / r.width(), box.height() / r.height());
  const double w = r.width() * s, h = r.height() * s;
  double x = box.left() + (box.width() - w) / 2;
  double y = box.top() + (box.height() - h) / 2;
  if (align & Qt::AlignLeft) x = box.left();
  if (align & Qt::AlignRight) x = box.right() - w;
  if (align & Qt::AlignTop) y = box.top();
  if (align & Qt::AlignBottom) y = box.bottom() - h;
  QTransform t;
  t.translate(x, y);
  t.scale(s, s);
  t.translate(-r.left(), -r.top());
  return t.map(path);
}

// ---------------------------------------------------------------------------
// The hand cursor: 32 x 32, only black, white and transparent pixels, the
// fingertip (the hot spot) at (7, 0). Drawn pixel by pixel so that it stays
// crisp: 'X' black outline, '.' white fill, ' ' transparent.

const char* const kHand[32] = {
    "      XXX                       ",
    "     X...X                      ",
    "     X...X                      ",
    "     X...X                      ",
    "     X...X                      ",
    "     X...XXXX                   ",
    "     X...X...XXXX               ",
    "     X...X...X...XXX            ",
    "     X...X...X...X..X           ",
    " XXX X...X...X...X..X           ",
    "X...XX...X...X...X..X           ",
    "X....X...X...X...X..X           ",
    "X...................X           ",
    " X..................X           ",
    " X..................X           ",
    "  X.................X           ",
    "  X................X            ",
    "   X...............X            ",
    "   X..............X             ",
    "    X.............X             ",
    "    X.............X             ",
    "    XXXXXXXXXXXXXXX             ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
};

QImage drawHand() {
  QImage img(32, 32, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  for (int y = 0; y < 32; ++y) {
    const std::string row = kHand[y];
    if (row.size() != 32) fail("hand cursor row " + std::to_string(y) + " is not 32 wide");
    for (int x = 0; x < 32 && x < int(row.size()); ++x) {
      if (row[x] == 'X') img.setPixelColor(x, y, kBlack);
      else if (row[x] == '.') img.setPixelColor(x, y, kWhite);
    }
  }
  return img;
}

void checkHand(const QImage& img) {
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QRgb c = img.pixel(x, y);
      const bool ok = c == qRgba(0, 0, 0, 255) || c == qRgba(255, 255, 255, 255) || qAlpha(c) == 0;
      if (!ok) fail("hand cursor has a grey or half-transparent pixel");
    }
  if (img.pixel(7, 0) != qRgba(0, 0, 0, 255)) fail("hand cursor's hot spot (7, 0) is not the fingertip");
  for (int x = 0; x < 32; ++x)
    if (x != 6 && x != 7 && x != 8 && qAlpha(img.pixel(x, 0)) != 0)
      fail("hand cursor's top row holds more than the fingertip");
}

// ---------------------------------------------------------------------------
// The program's icon: a white open book on red, with a red "L" on its left
// page; at 16 x 16 only a white "L" on red, which still reads at that size.

QImage drawIcon(int size) {
  QImage img = blank(size, size, Qt::transparent);
  QPainter p;
  beginPainter(p, img);
  const double s = size / 32.0;
  p.scale(s, s);

  p.setPen(Qt::NoPen);
  p.setBrush(kDarkRed);
  p.drawRoundedRect(QRectF(0, 0, 32, 32), 5, 5);
  p.setBrush(kRed);
  p.drawRoundedRect(QRectF(1, 1, 30, 30), 4.5, 4.5);

  if (size < 24) {
    p.setBrush(kBlack);
    p.drawPath(fittedText("L", face("DejaVu Sans", true), QRectF(9, 5, 16, 24)));
    p.setBrush(kWhite);
    p.drawPath(fittedText("L", face("DejaVu Sans", true), QRectF(8, 4, 16, 24)));
    p.end();
    return img;
  }

  // Open book: two pages meeting at the spine.
  QPainterPath book;
  book.moveTo(16, 9);
  book.cubicTo(12, 6.5, 7, 6.5, 3.5, 8);
  book.lineTo(3.5, 26);
  book.cubicTo(7, 24.5, 12, 24.5, 16, 27);
  book.cubicTo(20, 24.5, 25, 24.5, 28.5, 26);
  book.lineTo(28.5, 8);
  book.cubicTo(25, 6.5, 20, 6.5, 16, 9);
  book.closeSubpath();
  p.setPen(QPen(kBlack, 1.4));
  p.setBrush(kWhite);
  p.drawPath(book);
  p.drawLine(QPointF(16, 9), QPointF(16, 27));

  // Lines of text on the right page, the "L" on the left one.
  p.setPen(QPen(QColor(90, 90, 90), 1.0));
  for (int i = 0; i < 4; ++i) p.drawLine(QPointF(19, 12.5 + 3.5 * i), QPointF(26, 12.5 + 3.5 * i));
  p.setPen(Qt::NoPen);
  p.setBrush(kRed);
  p.drawPath(fittedText("L", face("DejaVu Sans", true), QRectF(6.5, 11, 7, 12)));
  p.end();
  return img;
}

// ---------------------------------------------------------------------------

struct Picture {
  const char* file;
  int width, height;
  std::function<QImage()> draw;
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(ZVK_PICTURES_DIR);

  const std::vector<Picture> pictures = {
      {"handpnt.png", 32, 32, drawHand},
      {"zvk_icon.png", 32, 32, [] { return drawIcon(32); }},
      {"zvk_icon16.png", 16, 16, [] { return drawIcon(16); }},
  };

  for (const Picture& pic : pictures) {
    const QImage img = pic.draw();
    if (img.width() != pic.width || img.height() != pic.height) {
      fail(std::string(pic.file) + " has the wrong size");
      continue;
    }
    if (std::string(pic.file) == "handpnt.png") checkHand(img);
    const QString path = folder + QLatin1Char('/') + QLatin1String(pic.file);
    if (!img.save(path, "PNG")) fail("cannot write " + path.toStdString());
  }
  return g_failed ? EXIT_FAILURE : EXIT_SUCCESS;
}
