/*
 * Checks how the system's own hint font and colours are read, and how the optional system entries
 * are bound. The look tests store a raw font record in the registry, call GetSystemHintLook
 * through the fixture and compare the font and the two colours that come back. InitBalloonSupport
 * has to run first, because the record is read through RegQueryValueExProc. Registry and system
 * colours are global, so the fixture resets them after each test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "balloon/balloonsupport.h"
#include "rtl/system.h"
#include "win/modules.h"

using namespace balloon;

namespace {

constexpr char kMetrics[] = "Control Panel\\Desktop\\WindowMetrics";

// Fills the fields beside the height with distinct values, so that one read from the wrong place
// shows. Another size cuts the record short or pads it with zeros, which makes the damaged
// records.
std::vector<std::uint8_t> StatusFont(std::int16_t height, std::size_t size = win::kLogFontSize) {
  win::LOGFONT lf;
  lf.lfHeight = height;
  lf.lfWidth = 3;
  lf.lfWeight = 700;
  lf.lfItalic = 1;
  lf.lfCharSet = 0xEE;
  lf.lfPitchAndFamily = 0x22;
  std::strcpy(lf.lfFaceName, "Tahoma");
  std::uint8_t bytes[win::kLogFontSize];
  win::LogFontToBytes(lf, bytes);
  std::vector<std::uint8_t> v(bytes, bytes + win::kLogFontSize);
  v.resize(size, 0);
  return v;
}

class SystemHintLook : public ::testing::Test {
 protected:
  void SetUp() override {
    InitBalloonSupport();
    win::SetSysColor(win::COLOR_INFOTEXT, 0x112233);
    win::SetSysColor(win::COLOR_INFOBK, 0xE1FFFF);
  }
  void TearDown() override {
    win::SetSysColor(win::COLOR_INFOTEXT, std::nullopt);
    win::SetSysColor(win::COLOR_INFOBK, std::nullopt);
    win::ResetRegistry();
    for (win::HFONT f : fonts_) win::DeleteObject(f);
  }
  // The look with a fresh font slot; the font, when one came, is kept to be
  // freed at the end.
  win::HFONT Look(std::int16_t ppi, win::HFONT start = nullptr) {
    win::HFONT font = start;
    // No test sets -1 as a colour, so a result that was not written would be noticed.
    fill_ = text_ = -1;
    GetSystemHintLook(font, ppi, fill_, text_);
    // Only a font made by the call is kept for deletion. A start font that comes back belongs to
    // the caller and may be a local object.
    if (font && font != start) fonts_.push_back(font);
    return font;
  }
  vcl::TColor fill_ = -1, text_ = -1;
  std::vector<win::HFONT> fonts_;
};

}  // namespace

// The height is the negated product of stored height and ppi, divided by 72 and truncated: -8 at
// 96 gives 768 / 72 = 10. The product is held in 16 bits, so for -400 the 38400 wraps to -27136
// and the result is -376.
TEST_F(SystemHintLook, ScalesTheStoredHeightIn16BitArithmetic) {
  struct Case {
    std::int16_t stored, ppi, expected;
  } cases[] = {
      {-8, 96, 10}, {-11, 96, 14}, {-8, 120, 13}, {0, 96, 0}, {12, 96, -16}, {-400, 96, -376},
  };
  for (const Case& c : cases) {
    win::SetRegistryValue(kMetrics, "StatusFont", StatusFont(c.stored));
    win::HFONT font = Look(c.ppi);
    ASSERT_NE(font, nullptr) << c.stored;
    EXPECT_EQ(font->logFont.lfHeight, c.expected) << c.stored << " at " << c.ppi;
    // Every other field as read.
    EXPECT_EQ(font->logFont.lfWidth, 3);
    EXPECT_EQ(font->logFont.lfWeight, 700);
    EXPECT_EQ(font->logFont.lfItalic, 1);
    EXPECT_EQ(font->logFont.lfCharSet, 0xEE);
    EXPECT_EQ(font->logFont.lfPitchAndFamily, 0x22);
    EXPECT_STREQ(font->logFont.lfFaceName, "Tahoma");
    EXPECT_EQ(text_, 0x112233);
    EXPECT_EQ(fill_, 0xE1FFFF);
  }
}

TEST_F(SystemHintLook, WithoutTheWholeRecordLeavesTheFontAndGivesBothColours) {
  // Getting this address back shows that the caller's font was left in place.
  win::FontObject callers{};
  const int fontsBefore = win::LiveFontCount();
  // A missing key, a missing value, a short and a long value, no entry.
  win::DeleteRegistryKey("Control Panel\\Desktop");
  EXPECT_EQ(Look(96, &callers), &callers);
  EXPECT_EQ(text_, 0x112233);
  EXPECT_EQ(fill_, 0xE1FFFF);
  win::SetRegistryValue(kMetrics, "IconFont", StatusFont(-8));
  EXPECT_EQ(Look(96, &callers), &callers);
  // One byte less and one byte more than the full record: the size has to match exactly.
  for (std::size_t size : {49u, 51u}) {
    win::SetRegistryValue(kMetrics, "StatusFont", StatusFont(-8, size));
    EXPECT_EQ(Look(96, &callers), &callers) << size;
    EXPECT_EQ(fill_, 0xE1FFFF);
  }
  win::SetRegistryValue(kMetrics, "StatusFont", StatusFont(-8));
  const TRegQueryValueExProc bound = RegQueryValueExProc;
  // A whole record is stored by now, so the missing entry alone keeps the font from being read;
  // the colours still come.
  RegQueryValueExProc = nullptr;
  EXPECT_EQ(Look(96, &callers), &callers);
  EXPECT_EQ(text_, 0x112233);
  RegQueryValueExProc = bound;
  // An unchanged count shows that no font was made and dropped on the way.
  EXPECT_EQ(win::LiveFontCount(), fontsBefore);
}

TEST_F(SystemHintLook, EachReadingMakesANewFont) {
  win::SetRegistryValue(kMetrics, "StatusFont", StatusFont(-8));
  win::HFONT first = Look(96);
  // Nothing is cached, so each font returned needs its own deletion; Look notes both for TearDown.
  win::HFONT second = Look(96);
  ASSERT_NE(first, nullptr);
  EXPECT_NE(first, second);
}

TEST_F(SystemHintLook, TheDesktopGivesItsToolTipFont) {
  win::ResetRegistry();
  win::HFONT font = Look(96);
  ASSERT_NE(font, nullptr);
  EXPECT_GT(font->logFont.lfHeight, 0);
  EXPECT_NE(font->logFont.lfFaceName[0], '\0');
}

TEST(BalloonSupportInit, BindsTheEntriesCreatesTheFontAndRegistersItsExit) {
  const int exits = rtl::PendingExitProcs();
  InitBalloonSupport();
  EXPECT_EQ(reinterpret_cast<void*>(RegQueryValueExProc), reinterpret_cast<void*>(&win::RegQueryValueEx));
  EXPECT_EQ(reinterpret_cast<void*>(SetWindowRgnProc), reinterpret_cast<void*>(&win::SetWindowRgn));
  // Modules loaded to find the entries must be released again, also when an entry is missing, as
  // checked further down.
  EXPECT_EQ(win::LoadedModuleCount(), 0);
  ASSERT_NE(DefaultHintFont, nullptr);
  EXPECT_EQ(DefaultHintFont->Name, "MS Sans Serif");
  EXPECT_EQ(DefaultHintFont->Height, -11);
  EXPECT_EQ(DefaultHintFont->Style, 0u);
  EXPECT_EQ(DefaultHintFont->Color, vcl::clWindowText);
  EXPECT_EQ(rtl::PendingExitProcs(), exits + 1);

  // A system that offers neither entry.
  win::SetEntryMissing("KRNL386.EXE", "RegQueryValueEx", true);
  win::SetEntryMissing("user.exe", "SetWindowRgn", true);
  InitBalloonSupport();
  EXPECT_EQ(RegQueryValueExProc, nullptr);
  EXPECT_EQ(SetWindowRgnProc, nullptr);
  EXPECT_EQ(win::LoadedModuleCount(), 0);
  // The mark was set under an upper-case name and is lifted under a lower-case one: the module
  // name is matched without regard to case, or the binding below would stay null.
  win::SetEntryMissing("krnl386.exe", "RegQueryValueEx", false);
  win::SetEntryMissing("user.exe", "SetWindowRgn", false);
  // Binds the entries again, as the pointers are global and would stay null for later code.
  InitBalloonSupport();
  EXPECT_NE(RegQueryValueExProc, nullptr);

  FreeDefaultHintFont();
  EXPECT_EQ(DefaultHintFont, nullptr);
}
