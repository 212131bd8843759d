/*
 * Reads texts, colours and fonts from layout values, where a bad colour or style name throws
 * ELayoutError and a font changes just the properties it lists.
 */
#include "properties.h"

#include <QJsonArray>
#include <QJsonObject>

#include "rtl/cp1252.h"

namespace vcl {

std::string TextFromLayout(const QJsonValue& v) { return rtl::Utf8ToCp1252(v.toString().toStdString()); }

TColor ColorFromLayout(const QJsonValue& v, const std::string& what) {
  TColor c = 0;
  if (v.isDouble()) return static_cast<TColor>(v.toInteger());
  if (!ColorFromName(v.toString().toStdString(), &c))
    throw ELayoutError("bad colour for " + what + ": " + v.toString().toStdString());
  return c;
}

TFont FontFromLayout(const QJsonValue& v, TFont f) {
  const QJsonObject o = v.toObject();
  if (o.contains("Name")) f.Name = o["Name"].toString().toStdString();
  if (o.contains("Height")) f.Height = o["Height"].toInt();
  if (o.contains("Color")) f.Color = ColorFromLayout(o["Color"], "font");
  if (o.contains("Style")) {
    static const std::pair<const char*, TFontStyle> kStyles[] = {
        {"fsBold", fsBold}, {"fsItalic", fsItalic}, {"fsUnderline", fsUnderline}, {"fsStrikeOut", fsStrikeOut}};
    // A listed Style replaces the base's instead of adding to it: over a bold base, a list of
    // fsItalic gives italic alone, and an empty list gives a plain font.
    f.Style = 0;
    for (const auto& s : o["Style"].toArray()) f.Style |= EnumFromLayout(s, kStyles, "font style");
  }
  return f;
}

}  // namespace vcl
