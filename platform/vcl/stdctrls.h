// Standard controls of the class library.
#pragma once

#include <string>

#include "vcl/controls.h"

namespace vcl {

class TLabel : public TControl {
 public:
  TLabel(TComponent* owner, TControl* parent);
  TAlignment Alignment = TAlignment::taLeftJustify;
  bool AutoSize = true;
  bool WordWrap = false;
  bool Transparent = false;
  void SetCaption(const std::string& cp1252) override;
  void PaintControl(QPainter& p) override;
  bool SetProperty(const std::string& name, const QJsonValue& value, LayoutContext& ctx) override;
  void Loaded() override;

 private:
  void AdjustSize();
};

// The text a caption shows: "&&" stands for "&"; a single "&" marks the
// next letter as the accelerator and is not shown.
QString CaptionDisplayText(const std::string& cp1252);

}  // namespace vcl
