// The settings of the balloon hints: their enumerations and the record that
// a balloon hint window reads through a pointer.
#pragma once

#include <cstdint>

#include "balloon/balloonsupport.h"
#include "vcl/graphics.h"

namespace balloon {

enum TBalloonShape : std::uint8_t { bsRoundRect = 0, bsRectangle = 1 };
enum TBalloonShadowStyle : std::uint8_t { ssShaded = 0, ssSolid = 1 };
// The quadrant of the balloon relative to the cursor: vertical half (0 above,
// 1 below) times 2 plus horizontal half (0 left, 1 right).
enum TBalloonPosition : std::uint8_t { bpAboveLeft = 0, bpAboveRight = 1, bpBelowLeft = 2, bpBelowRight = 3 };
enum TBalloonOperation : std::uint8_t { boDefault = 0, boNoShowMouseDown = 1, boUseRegions = 2 };
// The shadow's offset in pixels, 0..16 as declared; values are not checked.
using TShadowDepth = std::int8_t;

struct TBalloonSettings {
  vcl::TColor BorderColor = 0;
  vcl::TColor Color = 0;
  vcl::TFont* Font = nullptr;  // owned by the component
  std::int16_t MaxWidth = 0;
  std::int16_t MaxWidthPixels = 0;
  TBalloonOperation Operation = boDefault;
  TBalloonPosition Position = bpAboveLeft;
  TShadowDepth ShadowDepth = 0;
  TBalloonShadowStyle ShadowStyle = ssShaded;
  TBalloonShape Shape = bsRoundRect;
  THintStyle Style = hsDefault;
};

inline void SplitPosition(TBalloonPosition position, std::uint8_t& vertical, std::uint8_t& horizontal) {
  vertical = static_cast<std::uint8_t>(position >> 1);
  horizontal = static_cast<std::uint8_t>(position % 2);
}

inline TBalloonPosition JoinPosition(std::uint8_t vertical, std::uint8_t horizontal) {
  return static_cast<TBalloonPosition>(vertical * 2 + horizontal);
}

}  // namespace balloon
