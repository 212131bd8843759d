/*
 * Drives the balloon hint window through its public settings and checks where it appears, how
 * large it is, how it is painted and what it leaves behind. A test changes the settings through
 * `hint_`, then shows the window with `Activate`, and only then reads the result from `W()`.
 * Cursor position, registry, system colours, button state and the mouse hook outlive a single test
 * object, so each test has to leave them as the next one expects.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QPointer>
#include <QTest>
#include <QWindow>
#include <cstring>
#include <memory>

#include "balloon/balloon.h"
#include "fixture.h"
#include "rtl/cp1252.h"
#include "vcl/application.h"
#include "vcl/forms.h"

using namespace balloon;

namespace {

constexpr char kHint[] = "Esci dal programma";

// Holds the settings object for one test and, where `Backdrop` was called, the form beneath the
// balloon. The hint window itself belongs to the application and is looked up when needed.
class BalloonWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hint_ = balloon::testing::StartBalloonHints();
    QCursor::setPos(300, 200);
  }
  void TearDown() override {
    // The hint is taken down while its settings still exist; the settings and the form go
    // afterwards.
    vcl::Application()->CancelHint();
    hint_.reset();
    form_.reset();
    win::ResetRegistry();
  }
  // Looked up afresh on each call because a change of settings can replace the window. The result
  // is null when the application's hint window is of another class.
  TBalloonHintWindow* W() { return dynamic_cast<TBalloonHintWindow*>(vcl::Application()->HintWindow()); }
  void Activate(QPoint cursor = QPoint(300, 200)) {
    QCursor::setPos(cursor);
    W()->ActivateHint(QRect(5, 5, 10, 10), kHint);
  }
  // The size the balloon takes for a hint in the window's font.
  QSize Expected(int cursorX, const char* hint = kHint) {
    const int s = hint_->ShadowDepth();
    win::RECT r{0, 0, MeasuringWidth(hint_->MaxWidthPixels(), cursorX, vcl::Screen()->Width(), s), 0};
    win::DrawText(nullptr, W()->Font.ToQFont(), 0, QString::fromLatin1(hint), &r,
                  win::DT_CALCRECT | win::DT_WORDBREAK | win::DT_NOPREFIX);
    int w = 0, h = 0;
    BalloonSize(r.right, r.bottom, s, w, h);
    return QSize(w, h);
  }
  // A white window over the whole screen, beneath the balloon.
  void Backdrop() {
    form_ = std::make_unique<vcl::TForm>(nullptr);
    form_->SetBorderStyle(vcl::TFormBorderStyle::bsNone);
    form_->SetColor(vcl::clWhite);
    form_->SetBounds(0, 0, vcl::Screen()->Width(), vcl::Screen()->Height());
    form_->ShowForm();
    QApplication::processEvents();
  }
  std::unique_ptr<TBalloonHint> hint_;
  std::unique_ptr<vcl::TForm> form_;
};

}  // namespace

TEST_F(BalloonWindowTest, StoredSettingsShowADefaultStyleBalloonBelowRightOfTheCursor) {
  Activate();
  TBalloonHintWindow* w = W();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->Caption(), kHint);
  EXPECT_EQ(w->Font, *DefaultHintFont);
  EXPECT_EQ(w->FillColor(), 0x0080FFFF);
  EXPECT_EQ(w->FrameColor(), vcl::clWindowFrame);
  EXPECT_EQ(w->CurrentPosition(), bpBelowRight);
  EXPECT_EQ(w->size(), Expected(300));
  // The rectangle passed in is not used: the corner one pixel off the cursor.
  EXPECT_EQ(w->pos(), QPoint(301, 201));
  EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(w->windowFlags() & Qt::WindowDoesNotAcceptFocus);
  EXPECT_TRUE(w->testAttribute(Qt::WA_ShowWithoutActivating));
  EXPECT_TRUE(w->testAttribute(Qt::WA_NoSystemBackground));
  EXPECT_NE(QApplication::activeWindow(), w);
}

TEST_F(BalloonWindowTest, MaximumWidthBreaksLongHints) {
  std::string words;
  for (int i = 0; i < 12; ++i) words += "parola ";
  QCursor::setPos(300, 100);
  W()->ActivateHint(QRect(), words);
  // Twelve times seven characters do not fit in 200 pixels, so the text has to wrap, and the
  // greater height than that of the short `kHint` shows the additional lines.
  EXPECT_LE(W()->width(), 200);
  EXPECT_GT(W()->height(), Expected(300).height());
  hint_->SetMaxWidth(0);
  W()->ActivateHint(QRect(), "a b");
  // A hint this short would be narrower than the minimum, which holds even with a maximum width of
  // 0.
  EXPECT_EQ(W()->width(), kMinWidth);
}

// The suite runs the tests named "OnAnyScreen" on screens of more than one
// size: the edges are the screen's own.
TEST_F(BalloonWindowTest, EdgesOfTheScreenChooseTheQuadrantAndTheNextShowingStartsAgainOnAnyScreen) {
  const int sw = vcl::Screen()->Width(), sh = vcl::Screen()->Height();
  Activate(QPoint(300, sh - 10));
  EXPECT_EQ(W()->CurrentPosition(), bpAboveRight);
  // `QRect` counts its last row as inside, so a cursor at `sh - 10` leaves the balloon's bottom
  // row at `sh - 11`, directly above it.
  EXPECT_EQ(W()->geometry().bottomLeft(), QPoint(300, sh - 11));
  Activate(QPoint(sw - 10, 100));
  EXPECT_EQ(W()->CurrentPosition(), bpBelowLeft);
  EXPECT_EQ(W()->geometry().topRight(), QPoint(sw - 11, 100));
  Activate(QPoint(300, 200));
  EXPECT_EQ(W()->CurrentPosition(), bpBelowRight);
  // Turning at an edge changes only the position of that showing; the stored preference survives,
  // and so the third showing is below right again.
  EXPECT_EQ(hint_->Position(), bpBelowRight);
}

// The placement tests take the window's own size, as it stands after the
// font was chosen, and the screen's: the cursor put so that the balloon ends
// on each edge of the screen, or one pixel beyond it.
TEST_F(BalloonWindowTest, TheBalloonEndingOnAScreenEdgeStaysBeyondItTurnsOnAnyScreen) {
  const int sw = vcl::Screen()->Width(), sh = vcl::Screen()->Height();
  Activate();
  const int w = W()->width(), h = W()->height();
  ASSERT_LT(w, 320);
  // With a screen height of 600 and h = 60, a cursor at 539 puts the top at 540 and the last row
  // at 599, which still fits. At 540 the last row would be 600, so the balloon turns above, with
  // its top at 480. Only the below-right position starts one pixel off the cursor both ways.
  struct Case {
    const char* what;
    TBalloonPosition preferred;
    QPoint cursor;
    TBalloonPosition chosen;
    QPoint topLeft;
  } cases[] = {
      {"bottom on", bpBelowRight, {300, sh - 1 - h}, bpBelowRight, {301, sh - h}},
      {"bottom beyond", bpBelowRight, {300, sh - h}, bpAboveRight, {300, sh - 2 * h}},
      {"right on", bpBelowRight, {sw - 1 - w, 200}, bpBelowRight, {sw - w, 201}},
      {"right beyond", bpBelowRight, {sw - w, 200}, bpBelowLeft, {sw - 2 * w, 200}},
      {"top on", bpAboveLeft, {300, h}, bpAboveLeft, {300 - w, 0}},
      {"top beyond", bpAboveLeft, {300, h - 1}, bpBelowLeft, {300 - w, h - 1}},
      {"left on", bpAboveLeft, {w, 300}, bpAboveLeft, {0, 300 - h}},
      {"left beyond", bpAboveLeft, {w - 1, 300}, bpAboveRight, {w - 1, 300 - h}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    hint_->SetPosition(c.preferred);
    Activate(c.cursor);
    EXPECT_EQ(W()->size(), QSize(w, h));
    EXPECT_EQ(W()->CurrentPosition(), c.chosen);
    EXPECT_EQ(W()->pos(), c.topLeft);
  }
}

// The text is measured in the room on the wider side of the cursor, up to
// the maximum width: near the left edge the room is on the right.
TEST_F(BalloonWindowTest, TheWiderSideOfTheCursorBoundsTheTextOnAnyScreen) {
  const int sw = vcl::Screen()->Width();
  // Raises the maximum to the screen width, so that the room beside the cursor is what limits the
  // text.
  hint_->SetMaxWidth(static_cast<std::int16_t>(sw));
  std::string words;
  for (int i = 0; i < 80; ++i) words += "parola ";
  for (int x : {10, sw / 2, sw - 10}) {
    SCOPED_TRACE(x);
    QCursor::setPos(x, 100);
    W()->ActivateHint(QRect(), words);
    // On a screen 1000 wide, cursors at 10, 500 and 990 give 990, 500 and 990. Lines break between
    // words, so the balloon may fall somewhat short of the room, but by less than 60 pixels.
    const int room = std::max(x, sw - x);
    EXPECT_EQ(W()->size(), Expected(x, words.c_str()));
    EXPECT_LE(W()->width(), room);
    EXPECT_GT(W()->width(), room - 60);
  }
}

TEST_F(BalloonWindowTest, CustomAndSystemStyles) {
  hint_->SetStyle(hsCustom);
  hint_->SetColor(vcl::clYellow);
  hint_->SetBorderColor(vcl::clRed);
  vcl::TFont arial;
  arial.Name = "Arial";
  arial.Height = -13;
  hint_->SetFont(arial);
  Activate();
  EXPECT_EQ(W()->Font, arial);
  EXPECT_EQ(W()->FillColor(), vcl::clYellow);
  EXPECT_EQ(W()->FrameColor(), vcl::clRed);
  EXPECT_EQ(W()->size(), Expected(300));

  // The system style without a status font keeps the font as it stood.
  win::SetSysColor(win::COLOR_INFOTEXT, 0x000080);
  win::SetSysColor(win::COLOR_INFOBK, 0xE1FFFF);
  // Removes the stored status font, so that the system style can supply only colours; name and
  // height must then remain those of the custom font.
  win::DeleteRegistryKey("Control Panel");
  hint_->SetStyle(hsSystem);
  Activate();
  vcl::TFont kept = arial;
  kept.Color = 0x000080;
  EXPECT_EQ(W()->Font, kept);
  EXPECT_EQ(W()->FillColor(), 0xE1FFFF);
  EXPECT_EQ(W()->FrameColor(), vcl::clWindowFrame);

  // With one, the window's font takes it over, and frees it.
  win::LOGFONT lf;
  lf.lfHeight = -9;
  lf.lfWeight = 700;
  std::strcpy(lf.lfFaceName, "Tahoma");
  std::uint8_t bytes[win::kLogFontSize];
  win::LogFontToBytes(lf, bytes);
  win::SetRegistryValue("Control Panel\\Desktop\\WindowMetrics", "StatusFont", {bytes, bytes + 50});
  // Counted before the showing, so that an equal count afterwards proves that the font made from
  // the registry bytes was released.
  const int fonts = win::LiveFontCount();
  Activate();
  EXPECT_EQ(W()->Font.Name, "Tahoma");
  EXPECT_EQ(W()->Font.Height, 12);
  EXPECT_EQ(W()->Font.Style, unsigned{vcl::fsBold});
  EXPECT_EQ(W()->Font.Color, 0x000080);
  EXPECT_EQ(win::LiveFontCount(), fonts);
  // `TearDown` resets the registry but not the system colours, so they are put back here.
  win::SetSysColor(win::COLOR_INFOTEXT, std::nullopt);
  win::SetSysColor(win::COLOR_INFOBK, std::nullopt);
}

TEST_F(BalloonWindowTest, RegionModeCutsTheWindowAndInstallsNoHook) {
  hint_->SetOperation(boUseRegions);
  for (int depth : {10, 0}) {
    hint_->SetShadowDepth(static_cast<TShadowDepth>(depth));
    // Taken before the showing. The two regions made below belong to the test and must be deleted
    // before the counts are compared.
    const int live = win::LiveRegionCount();
    Activate();
    win::RECT text, body;
    win::POINT pointer[3];
    W()->GetBalloonGeometry(text, body, pointer);
    win::HRGN balloon = W()->MakeBalloonRegion(body, pointer, 0);
    win::HRGN shadow = W()->MakeBalloonRegion(body, pointer, depth);
    // The window's shape is the balloon joined with the same outline moved by the shadow depth. At
    // depth 0 there is no shadow to add.
    const QRegion expected = depth > 0 ? balloon->region.united(shadow->region) : balloon->region;
    EXPECT_EQ(W()->mask(), expected) << depth;
    win::DeleteObject(balloon);
    win::DeleteObject(shadow);
    EXPECT_EQ(win::LiveRegionCount(), live);
    EXPECT_EQ(BalloonHook, 0u);
    EXPECT_EQ(ShownBalloonHandle, nullptr);
  }
  // Hook mode takes the region off again.
  hint_->SetOperation(boDefault);
  Activate();
  // An empty mask means that the widget has none, not that everything is cut away.
  EXPECT_TRUE(W()->mask().isEmpty());
  EXPECT_NE(BalloonHook, 0u);
}

TEST_F(BalloonWindowTest, HookModeKeepsOneHookAndTheHideRemovesIt) {
  const int before = win::InstalledHookCount();
  Activate();
  EXPECT_EQ(ShownBalloonHandle, W());
  EXPECT_FALSE(MouseMoveSeen);
  const win::HHOOK first = BalloonHook;
  EXPECT_NE(first, 0u);
  // Stands in for a mouse move during the first showing; the second must clear the flag and
  // replace the hook, without adding to the count.
  MouseMoveSeen = true;
  Activate();
  EXPECT_NE(BalloonHook, first);
  EXPECT_FALSE(MouseMoveSeen);
  EXPECT_EQ(win::InstalledHookCount(), before + 1);
  vcl::Application()->CancelHint();
  EXPECT_FALSE(W()->isVisible());
  EXPECT_EQ(BalloonHook, 0u);
  EXPECT_EQ(ShownBalloonHandle, nullptr);
  EXPECT_EQ(win::InstalledHookCount(), before);
}

TEST_F(BalloonWindowTest, FreedWhileShownLeavesNoHook) {
  const int before = win::InstalledHookCount();
  Activate();
  // The old window is destroyed without having been hidden first, so its destruction has to take
  // the hook away.
  hint_->SetActive(true);  // a new hint window replaces the shown one
  EXPECT_EQ(ShownBalloonHandle, nullptr);
  EXPECT_EQ(BalloonHook, 0u);
  EXPECT_EQ(win::InstalledHookCount(), before);
}

TEST_F(BalloonWindowTest, NoBalloonWhileAButtonIsHeldWhenSoAsked) {
  Backdrop();
  hint_->SetOperation(boNoShowMouseDown);
  // The native window exists only once the form has been shown, which `Backdrop` does.
  QWindow* window = form_->Widget()->windowHandle();
  ASSERT_NE(window, nullptr);
  for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
    SCOPED_TRACE(button);
    QTest::mousePress(window, button, {}, QPoint(50, 50));
    ASSERT_TRUE(IsMouseButtonDown());
    Activate();
    EXPECT_FALSE(W()->isVisible());
    EXPECT_EQ(BalloonHook, 0u);
    // Released before the next round, so that each button is tested alone.
    QTest::mouseRelease(window, button, {}, QPoint(50, 50));
  }
  ASSERT_FALSE(IsMouseButtonDown());
  Activate();
  EXPECT_TRUE(W()->isVisible());
  // Without the setting a held button does not matter.
  vcl::Application()->CancelHint();
  hint_->SetOperation(boDefault);
  QTest::mousePress(window, Qt::RightButton, {}, QPoint(50, 50));
  Activate();
  EXPECT_TRUE(W()->isVisible());
  QTest::mouseRelease(window, Qt::RightButton, {}, QPoint(50, 50));
}

TEST_F(BalloonWindowTest, PaintsOverTheWindowsBeneath) {
  Backdrop();
  Activate();
  // In this format `pixel` returns an alpha of 0xFF, which the expected values include.
  const QImage shot = W()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(shot.size(), W()->size());
  win::RECT text, body;
  win::POINT pointer[3];
  W()->GetBalloonGeometry(text, body, pointer);
  // The corners show the white window beneath; the body the hint colour.
  EXPECT_EQ(shot.pixel(W()->width() - 1, 0), 0xFFFFFFFFu);
  EXPECT_EQ(shot.pixel(body.left, body.top), 0xFFFFFFFFu);
  // The hint colour 0x0080FFFF has red in its low byte: red FF, green FF, blue 80, which reads
  // FFFF80 in the image.
  EXPECT_EQ(shot.pixel(body.left + 4, (body.top + body.bottom) / 2), 0xFFFFFF80u);
  // The checkered shadow below the body.
  const int y = body.bottom + 4;
  const int x = (body.left + body.right) / 2;
  // The checker follows window coordinates: an even sum is black, an odd one shows the white
  // beneath. At y = 61, x = 100 gives 161, white, and x = 101 gives 162, black. Testing two
  // neighbours rules out a solid shadow.
  EXPECT_EQ(shot.pixel(x, y), (x + y) % 2 == 0 ? 0xFF000000u : 0xFFFFFFFFu);
  EXPECT_EQ(shot.pixel(x + 1, y), (x + 1 + y) % 2 == 0 ? 0xFF000000u : 0xFFFFFFFFu);
}

TEST_F(BalloonWindowTest, AWindowMadeWithoutSettingsStillShows) {
  hint_.reset();
  // The class is switched while hints are off, and turning them on again makes the window from the
  // new class.
  vcl::Application()->SetShowHint(false);
  vcl::Application()->HintWindowClass = vcl::THintWindowClass::Of<TBalloonHintWindow>();
  vcl::Application()->SetShowHint(true);
  ASSERT_NE(W(), nullptr);
  EXPECT_EQ(W()->Settings(), nullptr);
  Activate();
  EXPECT_TRUE(W()->isVisible());
  EXPECT_EQ(W()->CurrentPosition(), bpAboveRight);
  // `Expected` cannot be used here, since it reads the settings that were just freed.
  EXPECT_GE(W()->width(), kMinWidth);
  vcl::Application()->CancelHint();
  vcl::Application()->SetShowHint(false);
  // Puts the standard class back for the tests that follow.
  vcl::Application()->HintWindowClass = vcl::THintWindowClass::Of<vcl::THintWindow>();
  vcl::Application()->SetShowHint(true);
}
