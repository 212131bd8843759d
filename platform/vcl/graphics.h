// Colours and fonts as the class library gives them.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <cstdint>
#include <string>

class QPainter;

namespace vcl {

// 32-bit signed colour: 0 or more is $00BBGGRR (red in the low byte); a
// negative value names a system colour, -(index + 1).
using TColor = std::int32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clWhite = 0xFFFFFF;

inline constexpr TColor clScrollBar = -1;
inline constexpr TColor clBackground = -2;
inline constexpr TColor clActiveCaption = -3;
inline constexpr TColor clInactiveCaption = -4;
inline constexpr TColor clMenu = -5;
inline constexpr TColor clWindow = -6;
inline constexpr TColor clWindowFrame = -7;
inline constexpr TColor clMenuText = -8;
inline constexpr TColor clWindowText = -9;
inline constexpr TColor clCaptionText = -10;
inline constexpr TColor clActiveBorder = -11;
inline constexpr TColor clInactiveBorder = -12;
inline constexpr TColor clAppWorkSpace = -13;
inline constexpr TColor clHighlight = -14;
inline constexpr TColor clHighlightText = -15;
inline constexpr TColor clBtnFace = -16;
inline constexpr TColor clBtnShadow = -17;
inline constexpr TColor clGrayText = -18;
inline constexpr TColor clBtnText = -19;
inline constexpr TColor clInactiveCaptionText = -20;
inline constexpr TColor clBtnHighlight = -21;

// The $00BBGGRR value of a system colour index (the classic desktop scheme).
std::uint32_t SysColorValue(int index);
// A colour as RGB: system colours resolve through SysColorValue.
QColor ToQColor(TColor c);
// The colour named in a layout: "clRed", "clBtnFace" or a number.
bool ColorFromName(const std::string& name, TColor* out);

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

// A font: face name, height (negative: character height in pixels; positive:
// cell height), style and colour.
struct TFont {
  std::string Name = "MS Sans Serif";
  int Height = -11;
  unsigned Style = 0;
  TColor Color = clWindowText;

  QFont ToQFont() const;
  bool operator==(const TFont&) const = default;
};

// A text in code page 1252 as a Qt string.
QString FromCp1252(const std::string& cp1252);

// Draws a 3-D edge of `width` lines inside `r`: light at the top and left
// when raised, dark there when lowered.
void DrawEdge(QPainter& p, QRect r, bool raised, int width);

// Maps the faces the layouts name to installed ones (Arial to Liberation Sans,
// "MS Sans Serif" to Liberation Sans, Times New Roman to Liberation Serif,
// Terminal and Courier to a monospaced face). Called once by the application.
void InstallFontSubstitutes();

}  // namespace vcl
