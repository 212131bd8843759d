/*
 * Hints can work without either of the two system entries, because a lookup that fails leaves a
 * null pointer that the users test before they call. InitBalloonSupport fills both pointers, then
 * makes the default font and registers its release at exit. It has to run before settings are
 * assigned, since the settings component consults the pointers when a style or operation is set.
 * GetSystemHintLook depends on the registry pointer too: without it, only the colours come back.
 */
#include "balloonsupport.h"

#include "rtl/system.h"
#include "win/modules.h"

namespace balloon {

TRegQueryValueExProc RegQueryValueExProc = nullptr;
TSetWindowRgnProc SetWindowRgnProc = nullptr;
vcl::TFont* DefaultHintFont = nullptr;

namespace {

win::HMODULE ModuleHandle = 0;

// The entry of a module, or empty; the module is released at once, since
// the system keeps its own modules loaded.
win::FARPROC BindEntry(const char* module, const char* entry) {
  ModuleHandle = win::LoadLibrary(module);
  win::FARPROC proc = ModuleHandle ? win::GetProcAddress(ModuleHandle, entry) : nullptr;
  if (ModuleHandle) win::FreeLibrary(ModuleHandle);
  ModuleHandle = 0;
  return proc;
}

// -height * pixelsPerInch div 72, in 16-bit signed arithmetic.
std::int16_t ScaledHeight(std::int16_t height, std::int16_t pixelsPerInch) {
  // The sign is turned first: at 96 pixels per inch a height of -9 becomes 9 * 96 = 864, and 864 /
  // 72 = 12. The product fits 16 bits up to a magnitude of 341.
  const auto negated = static_cast<std::int16_t>(-height);
  const auto product = static_cast<std::int16_t>(negated * pixelsPerInch);
  return static_cast<std::int16_t>(product / 72);
}

}  // namespace

void InitBalloonSupport() {
  RegQueryValueExProc = reinterpret_cast<TRegQueryValueExProc>(BindEntry("krnl386.exe", "RegQueryValueEx"));
  SetWindowRgnProc = reinterpret_cast<TSetWindowRgnProc>(BindEntry("user.exe", "SetWindowRgn"));
  CreateDefaultHintFont();
  rtl::AddExitProc(&FreeDefaultHintFont);
}

// Deleting first means a repeated call leaks no font. The 36 is half the divisor and rounds to
// nearest: 8 * 96 + 36 = 804, div 72 is 11, so the height is -11.
void CreateDefaultHintFont() {
  delete DefaultHintFont;
  DefaultHintFont = new vcl::TFont;
  DefaultHintFont->Name = "MS Sans Serif";
  // 8 points.
  DefaultHintFont->Height = static_cast<int>(-((8 * kFontPixelsPerInch + 36) / 72));
  DefaultHintFont->Style = 0;
  DefaultHintFont->Color = vcl::clWindowText;
}

void FreeDefaultHintFont() {
  delete DefaultHintFont;
  DefaultHintFont = nullptr;
}

void GetSystemHintLook(win::HFONT& font, std::int16_t pixelsPerInch, vcl::TColor& fill, vcl::TColor& text) {
  win::HKEY key = 0;
  if (win::RegOpenKey(win::HKEY_CURRENT_USER, "Control Panel\\Desktop\\WindowMetrics", &key) ==
      win::ERROR_SUCCESS) {
    std::uint8_t record[win::kLogFontSize] = {};
    win::DWORD size = win::kLogFontSize;
    // Starts as a failure code, so that a missing entry ends like a failed read.
    win::LONG result = -1;
    if (RegQueryValueExProc) result = RegQueryValueExProc(key, "StatusFont", nullptr, nullptr, record, &size);
    win::RegCloseKey(key);
    // A record of another length is rejected and font stays untouched; ActivateHint therefore
    // passes a null handle and tests it afterwards.
    if (result == win::ERROR_SUCCESS && size == win::kLogFontSize) {
      win::LOGFONT lf = win::LogFontFromBytes(record);
      lf.lfHeight = ScaledHeight(lf.lfHeight, pixelsPerInch);
      font = win::CreateFontIndirect(lf);
    }
  }
  text = static_cast<vcl::TColor>(win::GetSysColor(win::COLOR_INFOTEXT));
  fill = static_cast<vcl::TColor>(win::GetSysColor(win::COLOR_INFOBK));
}

}  // namespace balloon
