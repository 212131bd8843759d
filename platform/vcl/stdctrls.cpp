#include "stdctrls.h"

#include <QPainter>

#include "vcl/properties.h"

namespace vcl {

namespace {
const UnitRegistrar kRegistrar([] {
  RegisterComponentClass("TLabel", [](TComponent* o, TControl* p) { return new TLabel(o, p); });
});
}  // namespace

QString CaptionDisplayText(const std::string& cp1252) {
  const QString text = FromCp1252(cp1252);
  QString out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] != '&') out += text[i];
    else if (i + 1 < text.size() && text[i + 1] == '&') out += text[++i];
  }
  return out;
}

TLabel::TLabel(TComponent* owner, TControl* parent) : TControl(owner, parent) {
  Attach(new PaintedWidget(this, parent ? parent->Widget() : nullptr));
}

void TLabel::SetCaption(const std::string& cp1252) {
  TControl::SetCaption(cp1252);
  AdjustSize();
}

void TLabel::Loaded() { AdjustSize(); }

void TLabel::AdjustSize() {
  if (!AutoSize || WordWrap || !widget_) return;
  const QFontMetrics fm(font_.ToQFont());
  const QSize s = fm.size(0, CaptionDisplayText(caption_));
  SetBounds(left_, top_, s.width(), fm.height());
}

void TLabel::PaintControl(QPainter& p) {
  const QRect r(0, 0, width_, height_);
  if (!Transparent) p.fillRect(r, ToQColor(color_));
  p.setFont(font_.ToQFont());
  p.setPen(ToQColor(enabled_ ? font_.Color : clGrayText));
  int flags = Qt::AlignTop;
  flags |= Alignment == TAlignment::taCenter        ? Qt::AlignHCenter
           : Alignment == TAlignment::taRightJustify ? Qt::AlignRight
                                                     : Qt::AlignLeft;
  if (WordWrap) flags |= Qt::TextWordWrap;
  p.drawText(r, flags, CaptionDisplayText(caption_));
}

bool TLabel::SetProperty(const std::string& name, const QJsonValue& v, LayoutContext& ctx) {
  if (name == "Alignment") Alignment = AlignmentFromLayout(v, "alignment of " + Name);
  else if (name == "AutoSize") AutoSize = v.toBool();
  else if (name == "WordWrap") WordWrap = v.toBool();
  else if (name == "Transparent") Transparent = v.toBool();
  else return TControl::SetProperty(name, v, ctx);
  Invalidate();
  return true;
}

}  // namespace vcl
