/*
 * Loads the main window from its stored layout and checks that the balloon component found in it
 * carries the layout's values, that the application's hint window reads those same settings, and
 * that destroying the window brings plain hints back. The fixture readies the balloon code before
 * the window is created.
 */
#include <typeinfo>

#include "balloon/balloon.h"
#include "window_fixture.h"

namespace zvk::testing {
namespace {

class MainWindowBalloon : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    balloon::InitBalloonSupport();
    balloon::InitBalloon();
    // With hints off the application has no hint window, and the cast in the test would yield
    // null.
    vcl::Application()->SetShowHint(true);
  }
};

TEST_F(MainWindowBalloon, TheLayoutCreatesTheComponentWithItsStoredSettings) {
  WriteDataFiles();
  Create();
  auto* b = dynamic_cast<balloon::TBalloonHint*>(W().FindComponent("BalloonHint1"));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->Owner(), &W());
  EXPECT_EQ(b->BorderColor(), vcl::clYellow);
  EXPECT_EQ(b->Color(), vcl::clYellow);
  vcl::TFont arial;
  arial.Name = "Arial";
  arial.Height = -13;
  arial.Color = vcl::clBlack;
  EXPECT_EQ(*b->Font(), arial);
  EXPECT_EQ(b->MaxWidth(), 200);
  EXPECT_EQ(b->MaxWidthPixels(), 200);
  EXPECT_EQ(b->Operation(), balloon::boDefault);
  EXPECT_EQ(b->Position(), balloon::bpBelowRight);
  EXPECT_EQ(b->ShadowDepth(), 10);
  EXPECT_EQ(b->Shape(), balloon::bsRoundRect);
  EXPECT_EQ(b->ShadowStyle(), balloon::ssShaded);
  EXPECT_EQ(b->Style(), balloon::hsDefault);
  EXPECT_TRUE(b->Active());
  // Every hint of the program is a balloon reading these settings.
  auto* window = dynamic_cast<balloon::TBalloonHintWindow*>(vcl::Application()->HintWindow());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Settings(), balloon::CurrentBalloonSettings);
  // The 10 can only come from the layout, since a new component starts with a depth of 8.
  EXPECT_EQ(window->Settings()->ShadowDepth, 10);

  // The window goes: plain hints again, no settings current.
  window_.reset();
  FPrincipale = nullptr;
  EXPECT_EQ(balloon::CurrentBalloonSettings, nullptr);
  vcl::THintWindow* plain = vcl::Application()->HintWindow();
  ASSERT_NE(plain, nullptr);
  // typeid asks for the exact class; a non-null THintWindow pointer could still hold a balloon
  // window.
  EXPECT_EQ(typeid(*plain), typeid(vcl::THintWindow));
}

}  // namespace
}  // namespace zvk::testing
