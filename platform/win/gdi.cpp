/*
 * Carries out drawing calls on plain images in memory. Regions and fonts are heap objects that the
 * caller owns, counted from creation to the matching DeleteObject. The pixel operations bring the
 * context to 32-bit pixels, clip, and then write its scan lines directly: PaintRgn and FrameRgn
 * through FillRegion, PatBlt and BitBlt with ClipBlt. Text is broken into lines first, in the same
 * way for measuring as for drawing, and painted through QPainter.
 */
#include "gdi.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>
#include <QStringList>
#include <algorithm>
#include <cstring>

namespace win {
namespace {

int g_liveRegions = 0;
int g_liveFonts = 0;

HRGN NewRegion(QRegion r) {
  ++g_liveRegions;
  return new RegionObject{std::move(r)};
}

// Turns an exclusive right and bottom into a width and height. Reversed edges give an empty
// rectangle: left 10 and right 4 become width 0.
QRect ToQRect(int left, int top, int right, int bottom) {
  return QRect(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

// Makes sure the context holds 32-bit pixels that the raster operations can
// combine word by word.
void Prepare(HDC dc) {
  // The image is replaced in place, so scan-line pointers taken before this call are no longer
  // valid; callers fetch theirs afterwards.
  if (dc->format() != QImage::Format_RGB32) *dc = dc->convertToFormat(QImage::Format_RGB32);
}

// The part of (x, y, w, h) that lies inside both images once the source is
// placed at (sx, sy).
bool ClipBlt(const QImage& dst, const QImage* src, int& x, int& y, int& w, int& h, int& sx, int& sy) {
  // The source start moves along with the destination's, so the same pixels still meet: x = -3, w
  // = 10, sx = 0 become x = 0, w = 7, sx = 3.
  if (x < 0) { sx -= x; w += x; x = 0; }
  if (y < 0) { sy -= y; h += y; y = 0; }
  if (src) {
    // Comes after the destination's step because it only moves x to the right, so x cannot become
    // negative again.
    if (sx < 0) { x -= sx; w += sx; sx = 0; }
    if (sy < 0) { y -= sy; h += sy; sy = 0; }
    w = std::min(w, src->width() - sx);
    h = std::min(h, src->height() - sy);
  }
  w = std::min(w, dst.width() - x);
  h = std::min(h, dst.height() - y);
  return w > 0 && h > 0;
}

// Swaps red and blue and fills the unused top byte: 0x00112233 becomes 0xFF332211.
std::uint32_t ToPixel(COLORREF c) {
  return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

void FillRegion(HDC dc, const QRegion& region, COLORREF color) {
  Prepare(dc);
  const std::uint32_t px = ToPixel(color);
  const QRegion clipped = region.intersected(dc->rect());
  for (const QRect& r : clipped) {
    for (int y = r.top(); y <= r.bottom(); ++y) {
      auto* line = reinterpret_cast<std::uint32_t*>(dc->scanLine(y));
      // QRect's right() is the last column inside, hence the + 1 for the exclusive end.
      std::fill(line + r.left(), line + r.right() + 1, px);
    }
  }
}

// The lines of text as DrawText breaks them.
QStringList BreakLines(const QFontMetrics& fm, const QString& text, int width, bool wordBreak) {
  QStringList lines;
  if (text.isEmpty()) return lines;
  QString plain = text;
  plain.remove(QLatin1Char('\r'));
  for (const QString& paragraph : plain.split(QLatin1Char('\n'))) {
    if (!wordBreak) {
      lines << paragraph;
      continue;
    }
    QString current;
    bool started = false;
    for (const QString& word : paragraph.split(QLatin1Char(' '))) {
      // A flag, not a test for empty text, since a leading space makes the first word empty and
      // has to be kept as a space.
      if (!started) {
        current = word;
        started = true;
        continue;
      }
      const QString candidate = current + QLatin1Char(' ') + word;
      if (fm.horizontalAdvance(candidate) <= width) {
        current = candidate;
      } else {
        lines << current;
        current = word;
      }
    }
    lines << current;
  }
  return lines;
}

}  // namespace

bool IsRectEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

bool IntersectRect(RECT* dst, const RECT* a, const RECT* b) {
  // Worked out in a local first, so dst may be the same rectangle as a or b.
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom)};
  if (IsRectEmpty(r)) r = RECT{};
  *dst = r;
  return !IsRectEmpty(r);
}

QColor ColorFromRef(COLORREF c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// ---- Regions ----

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  return NewRegion(QRegion(ToQRect(left, top, right, bottom)));
}

HRGN CreateRectRgnIndirect(const RECT& r) { return CreateRectRgn(r.left, r.top, r.right, r.bottom); }

HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int width, int height) {
  const int w = std::min(width, right - left);
  const int h = std::min(height, bottom - top);
  // An ellipse one pixel wide or high rounds nothing. Empty and reversed rectangles also end here,
  // as w or h is then 0 or less.
  if (w <= 1 || h <= 1) return CreateRectRgn(left, top, right, bottom);
  // Two crossing bars, then a full ellipse in each corner, of which the outer quarter shows. For
  // 0, 0, 100, 60 with 20 x 20, the bars span columns 10 to 89 and rows 10 to 49; the ellipses
  // start at x 0 or 80 and y 0 or 40.
  QRegion r(ToQRect(left + w / 2, top, right - w / 2, bottom));
  r += QRegion(ToQRect(left, top + h / 2, right, bottom - h / 2));
  for (const QPoint corner : {QPoint(left, top), QPoint(right - w, top), QPoint(left, bottom - h),
                              QPoint(right - w, bottom - h)})
    r += QRegion(QRect(corner, QSize(w, h)), QRegion::Ellipse);
  return NewRegion(r);
}

HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode) {
  QPolygon polygon;
  for (int i = 0; i < count; ++i) polygon << QPoint(points[i].x, points[i].y);
  return NewRegion(QRegion(polygon, fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill));
}

// dst must already exist and may also be a or b, since each result is built before it is assigned.
// RGN_ERROR leaves it unchanged.
int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode) {
  if (!dst || !a || (mode != RGN_COPY && !b)) return RGN_ERROR;
  switch (mode) {
    case RGN_AND: dst->region = a->region.intersected(b->region); break;
    case RGN_OR: dst->region = a->region.united(b->region); break;
    case RGN_XOR: dst->region = a->region.xored(b->region); break;
    case RGN_DIFF: dst->region = a->region.subtracted(b->region); break;
    case RGN_COPY: dst->region = a->region; break;
    default: return RGN_ERROR;
  }
  if (dst->region.isEmpty()) return NULLREGION;
  return dst->region.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

bool DeleteObject(HRGN rgn) {
  if (!rgn) return false;
  --g_liveRegions;
  delete rgn;
  return true;
}

int LiveRegionCount() { return g_liveRegions; }

bool PaintRgn(HDC dc, HRGN rgn, COLORREF color) {
  if (!dc || !rgn) return false;
  FillRegion(dc, rgn->region, color);
  return true;
}

bool FrameRgn(HDC dc, HRGN rgn, COLORREF color, int width, int height) {
  if (!dc || !rgn) return false;
  // The inside: the pixels whose neighbours within the frame's width and
  // height all belong to the region.
  QRegion inner = rgn->region;
  // Each shift removes pixels that lack a neighbour at that distance: columns 0 to 9 with width 2
  // shrink to 2 to 7, so 0, 1, 8 and 9 are painted. The largest shift alone would miss gaps
  // narrower than the frame.
  for (int dx = 1; dx <= width; ++dx)
    inner = inner.intersected(rgn->region.translated(dx, 0)).intersected(rgn->region.translated(-dx, 0));
  for (int dy = 1; dy <= height; ++dy)
    inner = inner.intersected(rgn->region.translated(0, dy)).intersected(rgn->region.translated(0, -dy));
  FillRegion(dc, rgn->region.subtracted(inner), color);
  return true;
}

// ---- Raster operations ----

bool PatBlt(HDC dc, int x, int y, int width, int height, const QImage& pattern, std::uint32_t rop) {
  if (!dc || pattern.isNull() || (rop != DPa && rop != PATCOPY)) return false;
  Prepare(dc);
  int sx = 0, sy = 0;
  if (!ClipBlt(*dc, nullptr, x, y, width, height, sx, sy)) return true;
  const QImage pat = pattern.convertToFormat(QImage::Format_RGB32);
  for (int row = y; row < y + height; ++row) {
    auto* line = reinterpret_cast<std::uint32_t*>(dc->scanLine(row));
    // With a pattern 8 rows high, row 10 takes pattern row 2 whatever y was, so neighbouring fills
    // join without a seam. Clipping has made row and col non-negative, as the remainder needs.
    const auto* patLine = reinterpret_cast<const std::uint32_t*>(pat.constScanLine(row % pat.height()));
    for (int col = x; col < x + width; ++col) {
      const std::uint32_t p = patLine[col % pat.width()];
      line[col] = rop == DPa ? (line[col] & p) | 0xFF000000u : p;
    }
  }
  return true;
}

bool BitBlt(HDC dst, int x, int y, int width, int height, const QImage& src, int sx, int sy,
            std::uint32_t rop) {
  if (!dst || (rop != SRCCOPY && rop != SRCPAINT && rop != SRCAND)) return false;
  Prepare(dst);
  // When src is the context itself, s shares its pixels until scanLine detaches dst from them, so
  // an overlapping copy still reads the old picture.
  const QImage s = src.convertToFormat(QImage::Format_RGB32);
  if (!ClipBlt(*dst, &s, x, y, width, height, sx, sy)) return true;
  for (int row = 0; row < height; ++row) {
    auto* d = reinterpret_cast<std::uint32_t*>(dst->scanLine(y + row)) + x;
    const auto* from = reinterpret_cast<const std::uint32_t*>(s.constScanLine(sy + row)) + sx;
    for (int col = 0; col < width; ++col) {
      if (rop == SRCCOPY) d[col] = from[col];
      else if (rop == SRCPAINT) d[col] |= from[col];
      else d[col] = (d[col] & from[col]) | 0xFF000000u;
    }
  }
  return true;
}

// ---- Text ----

int DrawText(HDC dc, const QFont& font, COLORREF color, const QString& text, RECT* rect, unsigned format) {
  const QFontMetrics fm(font);
  const QStringList lines = BreakLines(fm, text, rect->right - rect->left, format & DT_WORDBREAK);
  const int lineHeight = fm.height();
  const int height = lineHeight * static_cast<int>(lines.size());
  if (format & DT_CALCRECT) {
    int widest = 0;
    for (const QString& l : lines) widest = std::max(widest, fm.horizontalAdvance(l));
    rect->right = rect->left + widest;
    rect->bottom = rect->top + height;
    return height;
  }
  if (!dc) return 0;
  Prepare(dc);
  QPainter p(dc);
  // Lines below the rectangle are cut off, yet the returned height counts them.
  p.setClipRect(ToQRect(rect->left, rect->top, rect->right, rect->bottom));
  p.setFont(font);
  p.setPen(ColorFromRef(color));
  // QPainter places text by its baseline: with a line height of 16 and an ascent of 12, the second
  // line goes to top + 28.
  for (int i = 0; i < lines.size(); ++i)
    p.drawText(QPoint(rect->left, rect->top + i * lineHeight + fm.ascent()), lines[i]);
  return height;
}

// ---- Fonts ----

LOGFONT LogFontFromBytes(const std::uint8_t (&b)[kLogFontSize]) {
  // Built from single bytes, so the host's byte order does not matter; the cast restores the sign:
  // F4 FF gives 0xFFF4, which is -12.
  auto word = [&](int at) { return static_cast<std::int16_t>(b[at] | (b[at + 1] << 8)); };
  LOGFONT lf;
  lf.lfHeight = word(0);
  lf.lfWidth = word(2);
  lf.lfEscapement = word(4);
  lf.lfOrientation = word(6);
  lf.lfWeight = word(8);
  lf.lfItalic = b[10];
  lf.lfUnderline = b[11];
  lf.lfStrikeOut = b[12];
  lf.lfCharSet = b[13];
  lf.lfOutPrecision = b[14];
  lf.lfClipPrecision = b[15];
  lf.lfQuality = b[16];
  lf.lfPitchAndFamily = b[17];
  std::memcpy(lf.lfFaceName, b + 18, sizeof lf.lfFaceName);
  // A name that fills all 32 bytes loses its last one, so that lfFaceName can be read as a C
  // string.
  lf.lfFaceName[sizeof lf.lfFaceName - 1] = '\0';
  return lf;
}

void LogFontToBytes(const LOGFONT& lf, std::uint8_t (&b)[kLogFontSize]) {
  auto word = [&](int at, std::int16_t v) {
    b[at] = static_cast<std::uint8_t>(v & 0xFF);
    b[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
  };
  word(0, lf.lfHeight);
  word(2, lf.lfWidth);
  word(4, lf.lfEscapement);
  word(6, lf.lfOrientation);
  word(8, lf.lfWeight);
  const std::uint8_t bytes[] = {lf.lfItalic,       lf.lfUnderline,     lf.lfStrikeOut, lf.lfCharSet,
                                lf.lfOutPrecision, lf.lfClipPrecision, lf.lfQuality,   lf.lfPitchAndFamily};
  std::memcpy(b + 10, bytes, sizeof bytes);
  std::memcpy(b + 18, lf.lfFaceName, sizeof lf.lfFaceName);
}

HFONT CreateFontIndirect(const LOGFONT& lf) {
  ++g_liveFonts;
  return new FontObject{lf};
}

bool DeleteObject(HFONT font) {
  if (!font) return false;
  --g_liveFonts;
  delete font;
  return true;
}

int LiveFontCount() { return g_liveFonts; }

}  // namespace win
