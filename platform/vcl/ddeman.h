// The DDE client conversation of the class library, as a component of a
// window's layout (DdeService, DdeTopic, ConnectMode).
#pragma once

#include "vcl/controls.h"
#include "win/dde.h"

namespace vcl {

class TDdeClientConv : public TComponent, public win::TDdeClientConv {
 public:
  explicit TDdeClientConv(TComponent* owner) : TComponent(owner) {}
  bool SetProperty(const std::string& name, const QJsonValue& value, LayoutContext& ctx) override;
};

}  // namespace vcl
