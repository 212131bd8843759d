// Drawing services of the system: rectangles and points, regions, raster
// operations on bitmaps, word-wrapped text and logical fonts. A device
// context is a 32-bit image; colours are $00BBGGRR values.
#pragma once

#include <QFont>
#include <QImage>
#include <QRegion>
#include <QString>
#include <cstdint>

namespace win {

struct POINT {
  int x = 0, y = 0;
  bool operator==(const POINT&) const = default;
};

// Right and bottom are exclusive.
struct RECT {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const RECT&) const = default;
};

bool IsRectEmpty(const RECT& r);
// The common part of a and b in dst; false (and dst empty) when they do not
// overlap. Rectangles that only touch along an edge do not overlap.
bool IntersectRect(RECT* dst, const RECT* a, const RECT* b);

using COLORREF = std::uint32_t;
QColor ColorFromRef(COLORREF c);

// A device context: the bitmap that is drawn on.
using HDC = QImage*;

// ---- Regions ----

struct RegionObject {
  QRegion region;
};
using HRGN = RegionObject*;

enum PolyFillMode { ALTERNATE = 1, WINDING = 2 };
enum RegionCombine { RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5 };
enum RegionKind { RGN_ERROR = 0, NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3 };

HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT& r);
// A rectangle whose corners are quarter ellipses of width x height.
HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int width, int height);
HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode);
// dst := a combined with b (b unused for RGN_COPY); the kind of the result.
int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode);
bool DeleteObject(HRGN rgn);
// Regions created and not yet deleted (nor handed to a window).
int LiveRegionCount();

// Fills the region with a solid colour.
bool PaintRgn(HDC dc, HRGN rgn, COLORREF color);
// Paints the pixels of the region that lie within width columns or height
// rows of its border.
bool FrameRgn(HDC dc, HRGN rgn, COLORREF color, int width, int height);

// ---- Raster operations ----

inline constexpr std::uint32_t SRCCOPY = 0x00CC0020;
inline constexpr std::uint32_t SRCPAINT = 0x00EE0086;  // destination OR source
inline constexpr std::uint32_t SRCAND = 0x008800C6;    // destination AND source
inline constexpr std::uint32_t PATCOPY = 0x00F00021;
inline constexpr std::uint32_t DPa = 0x00A000C9;       // destination AND pattern

// Applies a pattern brush over a rectangle; the pattern repeats from the
// context's top-left pixel. False for a raster operation it does not know.
bool PatBlt(HDC dc, int x, int y, int width, int height, const QImage& pattern, std::uint32_t rop);
bool BitBlt(HDC dst, int x, int y, int width, int height, const QImage& src, int sx, int sy,
            std::uint32_t rop);

// ---- Text ----

enum DrawTextFormat : unsigned {
  DT_WORDBREAK = 0x0010,
  DT_NOPREFIX = 0x0800,
  DT_CALCRECT = 0x0400,
};

// Left-aligned text from the rectangle's top-left in `font`; with
// DT_WORDBREAK lines break at spaces within the rectangle's width (a word
// wider than that stands alone on its line). With DT_CALCRECT nothing is
// drawn and the rectangle's right and bottom become the text's extent; dc may
// then be null. Ampersands are plain characters (only DT_NOPREFIX is known).
// Returns the text's height.
int DrawText(HDC dc, const QFont& font, COLORREF color, const QString& text, RECT* rect, unsigned format);

// ---- Fonts ----

// The 16-bit logical font record, 50 bytes little-endian.
struct LOGFONT {
  std::int16_t lfHeight = 0;
  std::int16_t lfWidth = 0;
  std::int16_t lfEscapement = 0;
  std::int16_t lfOrientation = 0;
  std::int16_t lfWeight = 0;
  std::uint8_t lfItalic = 0;
  std::uint8_t lfUnderline = 0;
  std::uint8_t lfStrikeOut = 0;
  std::uint8_t lfCharSet = 0;
  std::uint8_t lfOutPrecision = 0;
  std::uint8_t lfClipPrecision = 0;
  std::uint8_t lfQuality = 0;
  std::uint8_t lfPitchAndFamily = 0;
  char lfFaceName[32] = {};
};
inline constexpr int kLogFontSize = 50;

LOGFONT LogFontFromBytes(const std::uint8_t (&bytes)[kLogFontSize]);
void LogFontToBytes(const LOGFONT& lf, std::uint8_t (&bytes)[kLogFontSize]);

struct FontObject {
  LOGFONT logFont;
};
using HFONT = FontObject*;
HFONT CreateFontIndirect(const LOGFONT& lf);
bool DeleteObject(HFONT font);
int LiveFontCount();

}  // namespace win
