/*
 * Lets a layout create the DDE client conversation by its class name and fills in its service,
 * topic and connect mode, handing other properties to TComponent.
 */
#include "vcl/ddeman.h"

#include "vcl/properties.h"

namespace vcl {
namespace {

// The factory leaves the parent control unused, because the conversation is a plain component.
const UnitRegistrar kRegistrar([] {
  RegisterComponentClass("TDdeClientConv", [](TComponent* o, TControl*) { return new TDdeClientConv(o); });
});

}  // namespace

bool TDdeClientConv::SetProperty(const std::string& name, const QJsonValue& v, LayoutContext& ctx) {
  if (name == "DdeService") DdeService = TextFromLayout(v);
  else if (name == "DdeTopic") DdeTopic = TextFromLayout(v);
  else if (name == "ConnectMode") {
    static const std::pair<const char*, win::TDataMode> kModes[] = {{"ddeAutomatic", win::TDataMode::ddeAutomatic},
                                                                    {"ddeManual", win::TDataMode::ddeManual}};
    ConnectMode = EnumFromLayout(v, kModes, "ConnectMode");
  } else {
    return TComponent::SetProperty(name, v, ctx);
  }
  return true;
}

}  // namespace vcl
