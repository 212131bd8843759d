/*
 * Turns the class library's colours, fonts and texts into their Qt counterparts and draws 3-D
 * edges. A colour is either a plain RGB number or a negative system index, and ToQColor is where
 * the two meet, so callers can pass either kind. Fonts keep their face names here;
 * InstallFontSubstitutes tells Qt which installed family stands in for them, so it has to run
 * before the text that relies on it is drawn.
 */
#include "graphics.h"

#include <QFontDatabase>
#include <QPainter>
#include <cstdlib>
#include <map>

#include "rtl/cp1252.h"

namespace vcl {

std::uint32_t SysColorValue(int index) {
  // $00BBGGRR for COLOR_SCROLLBAR (0) to COLOR_BTNHIGHLIGHT (20).
  static constexpr std::uint32_t kScheme[] = {
      0xC0C0C0,  // scroll bar
      0x808000,  // desktop background
      0x800000,  // active caption
      0xFFFFFF,  // inactive caption
      0xFFFFFF,  // menu
      0xFFFFFF,  // window
      0x000000,  // window frame
      0x000000,  // menu text
      0x000000,  // window text
      0xFFFFFF,  // caption text
      0xC0C0C0,  // active border
      0xC0C0C0,  // inactive border
      0xC0C0C0,  // application workspace
      0x800000,  // highlight
      0xFFFFFF,  // highlight text
      0xC0C0C0,  // button face
      0x808080,  // button shadow
      0x808080,  // grey text
      0x000000,  // button text
      0x000000,  // inactive caption text
      0xFFFFFF,  // button highlight
  };
  // An index outside the table gives black and no error.
  if (index < 0 || index >= static_cast<int>(std::size(kScheme))) return 0;
  return kScheme[index];
}

QColor ToQColor(TColor c) {
  // The system index is recovered as -c - 1: clBtnFace is -16, so entry 15, 0xC0C0C0. Red is in
  // the low byte, the reverse of the usual RGB order, and the top byte is ignored.
  const std::uint32_t v = c < 0 ? SysColorValue(-c - 1) : static_cast<std::uint32_t>(c);
  return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

bool ColorFromName(const std::string& name, TColor* out) {
  static const std::map<std::string, TColor> kNames = {
      {"clBlack", clBlack},       {"clMaroon", clMaroon},
      {"clGreen", clGreen},       {"clOlive", clOlive},
      {"clNavy", clNavy},         {"clPurple", clPurple},
      {"clTeal", clTeal},         {"clGray", clGray},
      {"clSilver", clSilver},     {"clRed", clRed},
      {"clLime", clLime},         {"clYellow", clYellow},
      {"clBlue", clBlue},         {"clFuchsia", clFuchsia},
      {"clAqua", clAqua},         {"clWhite", clWhite},
      {"clScrollBar", clScrollBar}, {"clBackground", clBackground},
      {"clActiveCaption", clActiveCaption}, {"clInactiveCaption", clInactiveCaption},
      {"clMenu", clMenu},         {"clWindow", clWindow},
      {"clWindowFrame", clWindowFrame}, {"clMenuText", clMenuText},
      {"clWindowText", clWindowText}, {"clCaptionText", clCaptionText},
      {"clActiveBorder", clActiveBorder}, {"clInactiveBorder", clInactiveBorder},
      {"clAppWorkSpace", clAppWorkSpace}, {"clHighlight", clHighlight},
      {"clHighlightText", clHighlightText}, {"clBtnFace", clBtnFace},
      {"clBtnShadow", clBtnShadow}, {"clGrayText", clGrayText},
      {"clBtnText", clBtnText},   {"clInactiveCaptionText", clInactiveCaptionText},
      {"clBtnHighlight", clBtnHighlight},
  };
  // Names are matched with their exact case. Text that is no known name is tried as a number
  // below, and *out is written only on success.
  auto it = kNames.find(name);
  if (it != kNames.end()) {
    *out = it->second;
    return true;
  }
  char* end = nullptr;
  const char* s = name.c_str();
  // A lone "$" is not taken as hexadecimal; it then fails as a decimal number, since strtol stops
  // at the "$". "$0000FF" gives 255, which is clRed, and "-16" gives the system colour clBtnFace.
  const bool hex = name.size() > 1 && name[0] == '$';
  const long v = std::strtol(hex ? s + 1 : s, &end, hex ? 16 : 10);
  // An empty text must be refused explicitly: strtol stops at its terminating zero, which would
  // otherwise look like a number read to the end.
  if (name.empty() || *end != '\0') return false;
  *out = static_cast<TColor>(v);
  return true;
}

QFont TFont::ToQFont() const {
  QFont f(QString::fromStdString(Name));
  // A negative height is the character height; a positive one the cell
  // height, of which the character takes about four fifths.
  const int px = Height < 0 ? -Height : (Height * 4 + 2) / 5;
  // Qt does not accept a pixel size of 0, so at least 1 is set. Height -11 gives 11 pixels; height
  // 16 gives (64 + 2) / 5 = 13. The colour is not part of a QFont, so whoever draws sets it as the
  // pen.
  f.setPixelSize(px > 0 ? px : 1);
  f.setBold(Style & fsBold);
  f.setItalic(Style & fsItalic);
  f.setUnderline(Style & fsUnderline);
  f.setStrikeOut(Style & fsStrikeOut);
  f.setStyleStrategy(QFont::PreferAntialias);
  return f;
}

void InstallFontSubstitutes() {
  const QStringList families = QFontDatabase::families();
  // Gives the first wanted family that is installed, or an empty string when none is; an empty
  // result adds no substitution below. QFontDatabase needs the QGuiApplication to exist.
  auto pick = [&](std::initializer_list<const char*> wanted) -> QString {
    for (const char* w : wanted)
      if (families.contains(QString::fromLatin1(w), Qt::CaseInsensitive)) return QString::fromLatin1(w);
    return QString();
  };
  const QString sans = pick({"Liberation Sans", "DejaVu Sans"});
  const QString serif = pick({"Liberation Serif", "DejaVu Serif"});
  const QString mono = pick({"Liberation Mono", "DejaVu Sans Mono"});
  const std::pair<const char*, QString> subs[] = {
      {"MS Sans Serif", sans}, {"Arial", sans},          {"System", sans},
      {"Helv", sans},          {"Times New Roman", serif}, {"MS Serif", serif},
      {"Terminal", mono},      {"Courier New", mono},    {"Courier", mono},
  };
  for (const auto& [face, sub] : subs)
    if (!sub.isEmpty()) QFont::insertSubstitution(QString::fromLatin1(face), sub);
}

// The detour through UTF-8 is needed because QString::fromStdString reads its bytes as UTF-8.
QString FromCp1252(const std::string& cp1252) {
  return QString::fromStdString(rtl::Cp1252ToUtf8(cp1252));
}

void DrawEdge(QPainter& p, QRect r, bool raised, int width) {
  const QColor hi = ToQColor(raised ? clBtnHighlight : clBtnShadow);
  const QColor lo = ToQColor(raised ? clBtnShadow : clBtnHighlight);
  // Each round draws one ring and moves one pixel inwards: a 10 by 10 rectangle at 0 with width 2
  // gets rings at 0 to 9 and 1 to 8. The lower right lines come second, so their colour takes the
  // two corners that both pairs share.
  for (int i = 0; i < width; ++i) {
    p.setPen(hi);
    p.drawLine(r.left(), r.top(), r.right(), r.top());
    p.drawLine(r.left(), r.top(), r.left(), r.bottom());
    p.setPen(lo);
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    p.drawLine(r.right(), r.top(), r.right(), r.bottom());
    r.adjust(1, 1, -1, -1);
  }
}

}  // namespace vcl
