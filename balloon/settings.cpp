// The settings component of the balloon hints.
#include <cstdlib>

#include "balloon/balloon.h"
#include "vcl/application.h"
#include "vcl/properties.h"

namespace balloon {

// A balloon hint window copies this pointer when it is constructed and then reads the settings
// through it, so later property changes show in the next hint. When it is null, the window uses
// its own defaults.
TBalloonSettings* CurrentBalloonSettings = nullptr;

namespace {

const vcl::UnitRegistrar kRegistrar([] {
  vcl::RegisterComponentClass("TBalloonHint",
                              [](vcl::TComponent* o, vcl::TControl*) { return new TBalloonHint(o); });
});

// The names a layout may use for each enumeration, looked up by SetProperty.
constexpr std::pair<const char*, TBalloonOperation> kOperations[] = {
    {"boDefault", boDefault}, {"boNoShowMouseDown", boNoShowMouseDown}, {"boUseRegions", boUseRegions}};
constexpr std::pair<const char*, TBalloonPosition> kPositions[] = {{"bpAboveLeft", bpAboveLeft},
                                                                    {"bpAboveRight", bpAboveRight},
                                                                    {"bpBelowLeft", bpBelowLeft},
                                                                    {"bpBelowRight", bpBelowRight}};
constexpr std::pair<const char*, TBalloonShadowStyle> kShadowStyles[] = {{"ssShaded", ssShaded},
                                                                          {"ssSolid", ssSolid}};
constexpr std::pair<const char*, TBalloonShape> kShapes[] = {{"bsRoundRect", bsRoundRect},
                                                              {"bsRectangle", bsRectangle}};
constexpr std::pair<const char*, THintStyle> kStyles[] = {
    {"hsDefault", hsDefault}, {"hsCustom", hsCustom}, {"hsSystem", hsSystem}};

}  // namespace

// The font object comes first because SetFont writes through the pointer. BorderColor and
// Operation keep the record's initial values, 0 and boDefault.
TBalloonBase::TBalloonBase(vcl::TComponent* owner) : vcl::TComponent(owner) {
  FSettings.Font = new vcl::TFont;
  SetPosition(bpAboveRight);
  SetShadowDepth(8);
  SetShadowStyle(ssShaded);
  SetShape(bsRoundRect);
  SetMaxWidth(-4);
  SetColor(vcl::Application()->HintColor);
  SetStyle(hsDefault);
}

// For a TBalloonHint, the derived destructor has already cleared CurrentBalloonSettings, so a
// window made from then on does not pick up this font.
TBalloonBase::~TBalloonBase() {
  delete FSettings.Font;
  FSettings.Font = nullptr;
}

// On a 1024 wide screen, -4 gives 256 pixels, 300 stays 300 and 2000 is cut to 1024. Zero is taken
// as 0 pixels, so the division only sees negative values. The pixels are not derived again if the
// screen's width changes later.
void TBalloonBase::SetMaxWidth(std::int16_t value) {
  const int screenWidth = vcl::Screen()->Width();
  FSettings.MaxWidth = static_cast<std::int16_t>(value < screenWidth ? value : screenWidth);
  FSettings.MaxWidthPixels = static_cast<std::int16_t>(
      FSettings.MaxWidth < 0 ? screenWidth / std::abs(int{FSettings.MaxWidth}) : FSettings.MaxWidth);
}

void TBalloonBase::SetOperation(TBalloonOperation value) {
  // Decided at the moment of setting, so the entry must be bound by then. ActivateHint relies on
  // this when it takes the region branch.
  FSettings.Operation = value == boUseRegions && !SetWindowRgnProc ? boDefault : value;
}

void TBalloonBase::SetStyle(THintStyle value) {
  const bool designing = ComponentState() & vcl::csDesigning;
  // Without the registry entry the system font cannot be read, so a running program takes the
  // default look as a whole.
  FSettings.Style = value == hsSystem && !designing && !RegQueryValueExProc ? hsDefault : value;
}

// Values pass through the setters, so the limits and fallbacks apply to a layout as they do to
// code. An unknown name goes to the base class, whose answer is returned.
bool TBalloonBase::SetProperty(const std::string& name, const QJsonValue& v, vcl::LayoutContext& ctx) {
  if (name == "BorderColor") SetBorderColor(vcl::ColorFromLayout(v, name));
  else if (name == "Color") SetColor(vcl::ColorFromLayout(v, name));
  else if (name == "Font") SetFont(vcl::FontFromLayout(v, vcl::TFont{}));
  else if (name == "MaxWidth") SetMaxWidth(static_cast<std::int16_t>(v.toInt()));
  else if (name == "Operation") SetOperation(vcl::EnumFromLayout(v, kOperations, name));
  else if (name == "Position") SetPosition(vcl::EnumFromLayout(v, kPositions, name));
  else if (name == "ShadowDepth") SetShadowDepth(static_cast<TShadowDepth>(v.toInt()));
  else if (name == "ShadowStyle") SetShadowStyle(vcl::EnumFromLayout(v, kShadowStyles, name));
  else if (name == "Shape") SetShape(vcl::EnumFromLayout(v, kShapes, name));
  else if (name == "Style") SetStyle(vcl::EnumFromLayout(v, kStyles, name));
  else if (name == "Left" || name == "Top") {
    // The component's place on the design surface.
  } else return vcl::TComponent::SetProperty(name, v, ctx);
  return true;
}

// The base constructor has filled the settings by now. The pointer is set before activation
// because turning the hints on may create a window, and its constructor reads the pointer.
TBalloonHint::TBalloonHint(vcl::TComponent* owner) : TBalloonBase(owner) {
  CurrentBalloonSettings = &FSettings;
  SetActive(true);
}

// The pointer goes first, then the application returns to the plain hint window, all before the
// base destructor frees the font.
TBalloonHint::~TBalloonHint() {
  CurrentBalloonSettings = nullptr;
  SetActive(false);
}

void TBalloonHint::SetActive(bool value) {
  // Recorded even when the method returns early, so Active() reports the wish also in a designer,
  // where the application's own hints stay as they are.
  FActive = value;
  if (ComponentState() & vcl::csDesigning) return;
  vcl::TApplication* app = vcl::Application();
  if (app->Destroying()) return;
  // Remembered so that a program with its hints off still has them off afterwards.
  const bool showHint = app->ShowHint();
  // The class is exchanged while the hints are off, so that turning them on again works with the
  // new class.
  app->SetShowHint(false);
  app->HintWindowClass = value ? vcl::THintWindowClass::Of<TBalloonHintWindow>()
                               : vcl::THintWindowClass::Of<vcl::THintWindow>();
  app->SetShowHint(showHint);
}

bool TBalloonHint::SetProperty(const std::string& name, const QJsonValue& v, vcl::LayoutContext& ctx) {
  if (name != "Active") return TBalloonBase::SetProperty(name, v, ctx);
  // The constructor has already activated the component, so a layout with Active false switches
  // back to the plain window here.
  SetActive(v.toBool());
  return true;
}

}  // namespace balloon
