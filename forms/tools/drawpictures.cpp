// Draws the workbench's pictures (cursor, icons, title and credits pictures)
// and writes them as PNG files. Run by hand after changing a drawing:
//   drawpictures [output-folder]
// The committed files in forms/pictures are this program's output.

#include <QColor>
#include <QConicalGradient>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QString>

#include <algorithm>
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

// A picture of that size and ground, drawn by `draw` with smooth edges.
template <class Draw>
QImage paint(int w, int h, const QColor& fill, Draw draw) {
  QImage img = blank(w, h, fill);
  QPainter p;
  beginPainter(p, img);
  draw(p);
  p.end();
  return img;
}

QFont face(const char* family, bool bold, bool italic = false) {
  QFont f(QString::fromLatin1(family));
  f.setPixelSize(100);  // outlines are scaled to their box afterwards
  f.setBold(bold);
  f.setItalic(italic);
  f.setStyleStrategy(QFont::PreferOutline);
  return f;
}

// The transform that scales `r` to fit `box` and places it there by `align`
// (Qt::AlignLeft/HCenter/Right, Top/VCenter/Bottom). The proportions are kept,
// except that the width may grow up to `maxExtend` times to fill the box.
QTransform placeIn(const QRectF& r, const QRectF& box, Qt::Alignment align, double maxExtend = 1.0) {
  const double sy = std::min(box.width() / r.width(), box.height() / r.height());
  const double sx = std::min(box.width() / r.width(), sy * maxExtend);
  const double w = r.width() * sx, h = r.height() * sy;
  double x = box.left() + (box.width() - w) / 2;
  double y = box.top() + (box.height() - h) / 2;
  if (align & Qt::AlignLeft) x = box.left();
  if (align & Qt::AlignRight) x = box.right() - w;
  if (align & Qt::AlignTop) y = box.top();
  if (align & Qt::AlignBottom) y = box.bottom() - h;
  QTransform t;
  t.translate(x, y);
  t.scale(sx, sy);
  t.translate(-r.left(), -r.top());
  return t;
}

// The outline of `text` in `font`, scaled (keeping its proportions) to fit
// `box` and placed in it by `align`.
QPainterPath fittedText(const QString& text, const QFont& font, const QRectF& box,
                        Qt::Alignment align = Qt::AlignCenter) {
  QPainterPath path;
  path.addText(0, 0, font, text);
  const QRectF r = path.boundingRect();
  if (r.isEmpty()) {
    fail("no outline for \"" + text.toStdString() + "\" in " + font.family().toStdString());
    return path;
  }
  return placeIn(r, box, align).map(path);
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
// An open book with a red "L" on its left page and lines of text on the
// right one, drawn in a 32 x 32 space (the caller scales the painter).
void drawOpenBook(QPainter& p) {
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

  p.setPen(QPen(QColor(90, 90, 90), 1.0));
  for (int i = 0; i < 4; ++i) p.drawLine(QPointF(19, 12.5 + 3.5 * i), QPointF(26, 12.5 + 3.5 * i));
  p.setPen(Qt::NoPen);
  p.setBrush(kRed);
  p.drawPath(fittedText("L", face("DejaVu Sans", true), QRectF(6.5, 11, 7, 12)));
}

// The program's icon: the open book on a red rounded square; at 16 x 16
// only a white "L" on red, which still reads at that size.
QImage drawIcon(int size) {
  return paint(size, size, Qt::transparent, [&](QPainter& p) {
    p.scale(size / 32.0, size / 32.0);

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
    } else {
      drawOpenBook(p);
    }
  });
}

// The menu bar's logo: the program's book, larger, on the bar's red.
QImage drawMenuLogo() {
  return paint(63, 57, kRed, [&](QPainter& p) {
    // The book spans x 3.5..28.5 and y 6.5..27 of its 32 x 32 space.
    const double s = std::min(59.0 / 25.0, 53.0 / 20.5);
    p.translate(31.5 - 16 * s, 28.5 - 16.75 * s);
    p.scale(s, s);
    drawOpenBook(p);
  });
}

// ---------------------------------------------------------------------------
// Letterings. A text is drawn as outlines fitted to its box; to fill the
// box's width as well, the letter spacing is widened a little and then the
// letters are extended (up to `maxExtend` times their width), so that a
// lettering uses its whole picture.

struct Run {
  QString text;
  QColor colour;
};

void drawLettering(QPainter& p, const std::vector<Run>& runs, QFont font, const QRectF& box,
                   double maxSpacing = 106, double maxExtend = 1.3,
                   Qt::Alignment align = Qt::AlignCenter) {
  auto outlines = [&](double spacing) {
    font.setLetterSpacing(QFont::PercentageSpacing, spacing);
    const QFontMetricsF fm(font);
    std::vector<QPainterPath> paths;
    double x = 0;
    for (const Run& r : runs) {
      QPainterPath path;
      path.addText(x, 0, font, r.text);
      paths.push_back(path);
      x += fm.horizontalAdvance(r.text);
    }
    return paths;
  };
  auto bounds = [](const std::vector<QPainterPath>& paths) {
    QRectF r;
    for (const QPainterPath& path : paths) r = r.united(path.boundingRect());
    return r;
  };
  double spacing = 100;
  while (spacing < maxSpacing) {
    const QRectF r = bounds(outlines(spacing + 2));
    if (r.width() / r.height() > box.width() / box.height()) break;
    spacing += 2;
  }
  const std::vector<QPainterPath> paths = outlines(spacing);
  const QRectF r = bounds(paths);
  if (r.isEmpty()) {
    fail("no outline for a lettering in " + font.family().toStdString());
    return;
  }
  const QTransform t = placeIn(r, box, align, maxExtend);
  p.setPen(Qt::NoPen);
  for (size_t i = 0; i < paths.size(); ++i) {
    p.setBrush(runs[i].colour);
    p.drawPath(t.map(paths[i]));
  }
}

// The publisher's lettering, on the title's white bar.
QImage drawMarvetti() {
  return paint(202, 29, kWhite, [&](QPainter& p) {
    drawLettering(p, {{"Marvetti", kRed}}, face("Liberation Serif", true), QRectF(2, 2, 198, 25));
  });
}

// "multimedia", on the title's lower white bar, with a thin red rule.
QImage drawMultimedia() {
  return paint(133, 28, kWhite, [&](QPainter& p) {
    drawLettering(p, {{"multimedia", kBlack}}, face("Liberation Sans", false, true), QRectF(3, 1, 127, 21));
    p.fillRect(QRectF(3, 24, 127, 2), kRed);
  });
}

// The series lettering, on the title's black panel: "Lessigrafo" in white
// with a red initial.
QImage drawLessigrafo() {
  return paint(328, 47, kBlack, [&](QPainter& p) {
    drawLettering(p, {{"L", kRed}, {"essigrafo", kWhite}}, face("Liberation Serif", true, true),
                  QRectF(3, 2, 322, 43), 108);
  });
}

// ---------------------------------------------------------------------------
// Emblems.

// The publisher's monogram, "MV", in a square: a black M with a red V laid
// over its middle strokes, on white with a black frame.
void drawMonogram(QPainter& p, const QRectF& box) {
  const double u = box.width() / 82.0;
  p.setPen(Qt::NoPen);
  p.setBrush(kBlack);
  p.drawRect(box);
  p.setBrush(kWhite);
  p.drawRect(box.adjusted(3 * u, 3 * u, -3 * u, -3 * u));
  const QRectF inner = box.adjusted(9 * u, 12 * u, -9 * u, -12 * u);
  const QFont serif = face("Liberation Serif", true);
  p.setBrush(kBlack);
  p.drawPath(fittedText("M", serif, inner));
  // The V shares the M's baseline; a white halo keeps it apart from the M.
  const QPainterPath v = fittedText(
      "V", serif, QRectF(inner.center().x() - inner.width() * 0.3, inner.top() + inner.height() * 0.2,
                         inner.width() * 0.6, inner.height() * 0.8 + 4 * u),
      Qt::AlignHCenter | Qt::AlignBottom);
  p.setPen(QPen(kWhite, 4 * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPath(v);
  p.setPen(Qt::NoPen);
  p.setBrush(kRed);
  p.drawPath(v);
}

QImage drawLogo() {
  return paint(82, 81, kRed, [&](QPainter& p) {
    drawMonogram(p, QRectF(0, 0, 82, 81));
  });
}

// A white plus on a red disc over the word "più", on black.
QImage drawPiu() {
  return paint(137, 137, kBlack, [&](QPainter& p) {
    const QPointF c(68.5, 52);
    p.setPen(QPen(kWhite, 3));
    p.setBrush(kRed);
    p.drawEllipse(c, 48, 48);
    const double arm = 31, half = 10;
    QPainterPath plus;
    plus.setFillRule(Qt::WindingFill);
    plus.addRoundedRect(QRectF(c.x() - half, c.y() - arm, 2 * half, 2 * arm), 3, 3);
    plus.addRoundedRect(QRectF(c.x() - arm, c.y() - half, 2 * arm, 2 * half), 3, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(kWhite);
    p.drawPath(plus.simplified());
    drawLettering(p, {{"più", kWhite}}, face("DejaVu Sans", true), QRectF(30, 104, 77, 31), 110, 1.0);
  });
}

// A book and a compact disc, on black.
QImage drawBookAndDisc() {
  return paint(135, 107, kBlack, [&](QPainter& p) {

    // The book, standing, seen slightly from its right: red cover, white
    // edge of the pages, a darker spine band.
    QPainterPath pages;
    pages.moveTo(12, 14);
    pages.lineTo(70, 8);
    pages.lineTo(78, 12);
    pages.lineTo(78, 100);
    pages.lineTo(70, 104);
    pages.lineTo(12, 98);
    pages.closeSubpath();
    p.setPen(QPen(kBlack, 1));
    p.setBrush(QColor(235, 235, 225));
    p.drawPath(pages);
    p.setPen(QPen(QColor(170, 170, 160), 1));
    for (int i = 0; i < 6; ++i) p.drawLine(QPointF(71, 16 + 14 * i), QPointF(77, 19 + 14 * i));

    QPainterPath cover;
    cover.moveTo(6, 10);
    cover.lineTo(68, 4);
    cover.lineTo(68, 102);
    cover.lineTo(6, 96);
    cover.closeSubpath();
    QLinearGradient coverShade(6, 0, 68, 0);
    coverShade.setColorAt(0, QColor(200, 0, 0));
    coverShade.setColorAt(1, kRed);
    p.setPen(QPen(QColor(90, 0, 0), 1.2));
    p.setBrush(coverShade);
    p.drawPath(cover);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(140, 0, 0));
    p.drawPolygon(QPolygonF({QPointF(6, 10), QPointF(14, 9.2), QPointF(14, 96.8), QPointF(6, 96)}));
    // Title on the cover: a white "L" and two rules.
    p.setBrush(kWhite);
    p.drawPath(fittedText("L", face("Liberation Serif", true), QRectF(27, 20, 26, 34)));
    p.fillRect(QRectF(22, 64, 38, 3), kWhite);
    p.fillRect(QRectF(22, 71, 30, 3), kWhite);

    // The disc, in front of the book's lower right: a silver face with a
    // rainbow sheen, a clear ring and the centre hole.
    const QPointF c(100, 70);
    const double r = 34;
    QConicalGradient sheen(c, 30);
    const QColor tints[] = {QColor(235, 235, 240), QColor(190, 220, 255), QColor(255, 240, 190),
                            QColor(225, 225, 230), QColor(255, 200, 230), QColor(200, 255, 220),
                            QColor(235, 235, 240)};
    for (int i = 0; i < 7; ++i) sheen.setColorAt(i / 6.0, tints[i]);
    p.setPen(QPen(QColor(110, 110, 120), 1.2));
    p.setBrush(sheen);
    p.drawEllipse(c, r, r);
    p.setPen(QPen(QColor(160, 160, 170), 1));
    p.setBrush(QColor(210, 210, 215));
    p.drawEllipse(c, 12, 12);
    p.setPen(QPen(QColor(110, 110, 120), 1));
    p.setBrush(kBlack);
    p.drawEllipse(c, 5, 5);
  });
}

// The exit image at the foot of the red menu bar: an open door with an arrow
// leading out, and the word "Esci". The image lies at top 424 in the
// 461-high bar, so only its top 37 rows show: the drawing keeps to them.
QImage drawExit() {
  return paint(77, 39, kRed, [&](QPainter& p) {
    // Door frame and dark doorway.
    p.setPen(QPen(kWhite, 2));
    p.setBrush(kBlack);
    p.drawRect(QRectF(4, 3, 18, 29));
    // The door leaf, swung open towards the viewer.
    p.setPen(QPen(kBlack, 1.2));
    p.setBrush(kWhite);
    p.drawPolygon(QPolygonF({QPointF(22, 3), QPointF(30, 7), QPointF(30, 35), QPointF(22, 32)}));
    p.setBrush(kBlack);
    p.drawEllipse(QPointF(27.5, 20), 1.2, 1.2);
    drawLettering(p, {{"Esci", kWhite}}, face("Liberation Sans", true), QRectF(34, 8, 40, 21), 105, 1.0);
  });
}

// The credits' logo: the monogram beside the publisher's name, on black.
QImage drawCreditsLogo() {
  return paint(320, 100, kBlack, [&](QPainter& p) {
    drawMonogram(p, QRectF(8, 9, 82, 82));
    drawLettering(p, {{"Marvetti", kWhite}}, face("Liberation Serif", true), QRectF(104, 16, 208, 40), 110, 1.0,
                  Qt::AlignLeft | Qt::AlignVCenter);
    drawLettering(p, {{"multimedia", kRed}}, face("Liberation Sans", false, true), QRectF(106, 62, 150, 24), 105, 1.0,
                  Qt::AlignLeft | Qt::AlignVCenter);
  });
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
      {"logo_mv.png", 82, 81, drawLogo},
      {"scr_marvetti.png", 202, 29, drawMarvetti},
      {"scr_multimedia.png", 133, 28, drawMultimedia},
      {"scr_quadernia.png", 328, 47, drawLessigrafo},
      {"img_piu.png", 137, 137, drawPiu},
      {"img_librodisco.png", 135, 107, drawBookAndDisc},
      {"exit.png", 77, 39, drawExit},
      {"menu_logo.png", 63, 57, drawMenuLogo},
      {"credits_logo.png", 320, 100, drawCreditsLogo},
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
