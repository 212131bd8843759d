// The start of a balloon test: the balloon units initialised, hints on, and
// a balloon component with the main window's stored settings.
#pragma once

#include <memory>

#include "balloon/balloon.h"
#include "vcl/application.h"

namespace balloon::testing {

inline std::unique_ptr<TBalloonHint> StartBalloonHints() {
  vcl::InstallFontSubstitutes();
  InitBalloonSupport();
  InitBalloon();
  vcl::Application()->SetShowHint(true);
  auto hint = std::make_unique<TBalloonHint>(nullptr);
  hint->SetMaxWidth(200);
  hint->SetPosition(bpBelowRight);
  hint->SetShadowDepth(10);
  return hint;
}

}  // namespace balloon::testing
