// The support unit of the balloon hints: the hint styles, the two system
// entries that not every system version offers, the default hint font and
// the look of the system's own tool tips.
#pragma once

#include <cstdint>

#include "vcl/graphics.h"
#include "win/gdi.h"
#include "win/registry.h"
#include "win/windows.h"

namespace balloon {

// Where a balloon takes its font and colours from.
enum THintStyle : std::uint8_t { hsDefault = 0, hsCustom = 1, hsSystem = 2 };

using TRegQueryValueExProc = win::LONG (*)(win::HKEY key, const char* valueName, win::DWORD* reserved,
                                           win::DWORD* type, std::uint8_t* data, win::DWORD* size);
using TSetWindowRgnProc = int (*)(win::HWND window, win::HRGN region, bool redraw);

// Bound by the initialisation; empty where the system lacks the entry.
extern TRegQueryValueExProc RegQueryValueExProc;
extern TSetWindowRgnProc SetWindowRgnProc;
// The font of the style hsDefault, owned by this unit.
extern vcl::TFont* DefaultHintFont;

// The pixels per inch of the class library's fonts.
inline constexpr std::int16_t kFontPixelsPerInch = 96;

// The unit's initialisation: binds the two entries, creates the default hint
// font and registers its exit procedure. Run once, before the main window.
void InitBalloonSupport();
void CreateDefaultHintFont();
// The exit procedure.
void FreeDefaultHintFont();

// The system's tool-tip look: a font made from the status font record
// ("Control Panel\Desktop\WindowMetrics", "StatusFont") scaled to
// pixelsPerInch, written to font only when the whole record was read (the
// caller then owns it); the tool-tip fill and text colours in every case.
void GetSystemHintLook(win::HFONT& font, std::int16_t pixelsPerInch, vcl::TColor& fill, vcl::TColor& text);

}  // namespace balloon
