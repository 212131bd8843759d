/*
 * Exercises the balloon component's properties and its effect on the application's hint window.
 * Constructing a component makes its settings current and activates it, and the balloon window
 * then reads them through a pointer. Destroying the component whose settings are current clears
 * that pointer and brings plain hints back. The pointers and the application object are shared
 * between tests, so the fixture puts them back afterwards. The last test covers the component
 * state flags for design mode and destruction.
 */
#include <gtest/gtest.h>

#include <QPointer>
#include <memory>
#include <typeinfo>

#include "balloon/balloon.h"
#include "vcl/application.h"

using namespace balloon;

namespace {

// Hints on, both system entries bound, no balloon component left over.
class BalloonSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitBalloonSupport();
    vcl::Application()->SetShowHint(true);
  }
  void TearDown() override {
    // The components go first, because destroying them changes the hint window; the entries, flags
    // and window class are reset after that.
    hint_.reset();
    owner_.reset();
    InitBalloonSupport();
    vcl::Application()->SetDestroying(false);
    // Turning hints off drops the present window, and turning them on again makes one of the class
    // set in between.
    vcl::Application()->SetShowHint(false);
    vcl::Application()->HintWindowClass = vcl::THintWindowClass::Of<vcl::THintWindow>();
    vcl::Application()->SetShowHint(true);
  }
  TBalloonHint& Make() {
    // The new component is built before the old one is released, so on a second call the old
    // destructor would run after the new settings had become current.
    hint_ = std::make_unique<TBalloonHint>(nullptr);
    return *hint_;
  }
  static bool WindowIsBalloon() {
    vcl::THintWindow* w = vcl::Application()->HintWindow();
    // There is no window while hints are off, so null is ruled out before typeid looks at the
    // object.
    return w && typeid(*w) == typeid(TBalloonHintWindow);
  }
  static const TBalloonSettings* WindowSettings() {
    auto* w = dynamic_cast<TBalloonHintWindow*>(vcl::Application()->HintWindow());
    // Null stands for a plain window, for no window and for a balloon window without settings;
    // WindowIsBalloon tells the last one apart.
    return w ? w->Settings() : nullptr;
  }
  std::unique_ptr<TBalloonHint> hint_;
  std::unique_ptr<vcl::TComponent> owner_;
};

}  // namespace

TEST_F(BalloonSettingsTest, CreateSetsTheDefaultsMakesItsSettingsCurrentAndActivates) {
  vcl::Application()->HintColor = 0x00123456;
  TBalloonHint& b = Make();
  // The hint colour is read once, at construction: changing it now must not alter the component's
  // own colour.
  vcl::Application()->HintColor = 0x0080FFFF;
  EXPECT_EQ(b.Position(), bpAboveRight);
  EXPECT_EQ(b.ShadowDepth(), 8);
  EXPECT_EQ(b.ShadowStyle(), ssShaded);
  EXPECT_EQ(b.Shape(), bsRoundRect);
  EXPECT_EQ(b.MaxWidth(), -4);
  EXPECT_EQ(b.MaxWidthPixels(), 160);
  EXPECT_EQ(b.Color(), 0x00123456);
  EXPECT_EQ(b.Style(), hsDefault);
  EXPECT_EQ(b.BorderColor(), vcl::clBlack);
  EXPECT_EQ(b.Operation(), boDefault);
  ASSERT_NE(b.Font(), nullptr);
  EXPECT_EQ(*b.Font(), vcl::TFont{});
  EXPECT_TRUE(b.Active());
  EXPECT_TRUE(WindowIsBalloon());
  EXPECT_NE(CurrentBalloonSettings, nullptr);
  EXPECT_EQ(WindowSettings(), CurrentBalloonSettings);
}

// A width above the screen's is cut to it. A negative one is stored as given and divides the
// screen width: -4 gives 640 / 4 = 160, -3 gives 213, and -1000 gives 0 because the division
// truncates.
TEST_F(BalloonSettingsTest, MaxWidthOnA640PixelScreen) {
  TBalloonHint& b = Make();
  struct Case {
    std::int16_t set, stored, pixels;
  } cases[] = {{1000, 640, 640}, {640, 640, 640}, {639, 639, 639}, {-4, -4, 160}, {-1, -1, 640},
               {-3, -3, 213},    {-1000, -1000, 0}, {0, 0, 0}};
  for (const Case& c : cases) {
    b.SetMaxWidth(c.set);
    EXPECT_EQ(b.MaxWidth(), c.stored) << c.set;
    EXPECT_EQ(b.MaxWidthPixels(), c.pixels) << c.set;
  }
}

// The same rules from whatever width the screen has (the suite runs this
// test on screens of more than one size).
TEST_F(BalloonSettingsTest, MaxWidthFromTheScreenWidthOnAnyScreen) {
  const int w = vcl::Screen()->Width();
  // The case of 200 has to lie below the cap to be stored unchanged.
  ASSERT_GT(w, 200);
  TBalloonHint& b = Make();
  EXPECT_EQ(b.MaxWidthPixels(), w / 4);  // as made
  // The division is also tried at its edge: -w gives exactly 1, and one step further, -(w + 1),
  // gives 0.
  struct Case {
    int set, stored, pixels;
  } cases[] = {{w + 360, w, w}, {w, w, w},           {w - 1, w - 1, w - 1},    {200, 200, 200},
               {-4, -4, w / 4}, {-3, -3, w / 3},     {-1, -1, w},              {-(w + 1), -(w + 1), 0},
               {-w, -w, 1},     {0, 0, 0}};
  for (const Case& c : cases) {
    // The property is 16 bits wide, so w + 360 has to stay below 32768 for the case to keep its
    // meaning.
    b.SetMaxWidth(static_cast<std::int16_t>(c.set));
    EXPECT_EQ(b.MaxWidth(), c.stored) << c.set;
    EXPECT_EQ(b.MaxWidthPixels(), c.pixels) << c.set;
  }
}

TEST_F(BalloonSettingsTest, OperationAndStyleFallBackWithoutTheirEntries) {
  TBalloonHint& b = Make();
  b.SetOperation(boUseRegions);
  b.SetStyle(hsSystem);
  EXPECT_EQ(b.Operation(), boUseRegions);
  EXPECT_EQ(b.Style(), hsSystem);

  // With both entries gone boUseRegions becomes boDefault in either mode, but hsSystem is kept in
  // design mode and becomes hsDefault only outside it.
  RegQueryValueExProc = nullptr;
  SetWindowRgnProc = nullptr;
  for (bool designing : {false, true}) {
    b.SetDesigning(designing);
    b.SetOperation(boUseRegions);
    b.SetStyle(hsSystem);
    EXPECT_EQ(b.Operation(), boDefault) << designing;
    EXPECT_EQ(b.Style(), designing ? hsSystem : hsDefault) << designing;
    // Values that depend on neither entry are stored as given.
    b.SetOperation(boNoShowMouseDown);
    b.SetStyle(hsCustom);
    EXPECT_EQ(b.Operation(), boNoShowMouseDown);
    EXPECT_EQ(b.Style(), hsCustom);
  }
  // The last pass leaves design mode on; it is cleared before the fixture destroys the component.
  b.SetDesigning(false);
}

TEST_F(BalloonSettingsTest, ShadowDepthIsNotCheckedAndTheFontIsCopied) {
  TBalloonHint& b = Make();
  b.SetShadowDepth(20);
  EXPECT_EQ(b.ShadowDepth(), 20);
  vcl::TFont* own = b.Font();
  vcl::TFont other;
  other.Name = "Arial";
  other.Height = -13;
  other.Color = vcl::clRed;
  b.SetFont(other);
  // Changing the source after the call proves that the contents were copied, and the unchanged
  // pointer that the component keeps its own font object.
  other.Name = "Courier";
  EXPECT_EQ(b.Font(), own);
  EXPECT_EQ(b.Font()->Name, "Arial");
  EXPECT_EQ(b.Font()->Height, -13);
  EXPECT_EQ(b.Font()->Color, vcl::clRed);
}

TEST_F(BalloonSettingsTest, ActiveReplacesTheHintWindowEachTime) {
  TBalloonHint& b = Make();
  // A QPointer becomes null when its widget is destroyed. Comparing raw addresses would not do, as
  // a new window may be given the old address.
  QPointer<QWidget> first = vcl::Application()->HintWindow();
  b.SetActive(true);
  QPointer<QWidget> second = vcl::Application()->HintWindow();
  EXPECT_TRUE(first.isNull());
  ASSERT_FALSE(second.isNull());
  b.SetActive(true);
  EXPECT_TRUE(second.isNull());
  EXPECT_TRUE(WindowIsBalloon());
  EXPECT_TRUE(vcl::Application()->ShowHint());
  b.SetActive(false);
  EXPECT_FALSE(b.Active());
  ASSERT_NE(vcl::Application()->HintWindow(), nullptr);
  EXPECT_FALSE(WindowIsBalloon());
}

TEST_F(BalloonSettingsTest, ActiveWhileHintsAreOffOnlySwitchesTheClass) {
  TBalloonHint& b = Make();
  b.SetActive(false);
  vcl::Application()->SetShowHint(false);
  // With no window to replace, only the class is chosen; the balloon appears once hints are turned
  // on again.
  b.SetActive(true);
  EXPECT_TRUE(b.Active());
  EXPECT_EQ(vcl::Application()->HintWindow(), nullptr);
  EXPECT_FALSE(vcl::Application()->ShowHint());
  vcl::Application()->SetShowHint(true);
  EXPECT_TRUE(WindowIsBalloon());
}

TEST_F(BalloonSettingsTest, DesignedOrWithTheApplicationGoingOnlyTheFieldChanges) {
  TBalloonHint& b = Make();
  // The first pass sets the design flag and the second the application's destroying flag; either
  // one alone must keep SetActive away from the window.
  for (int which = 0; which < 2; ++which) {
    if (which == 0) b.SetDesigning(true);
    else vcl::Application()->SetDestroying(true);
    QPointer<QWidget> window = vcl::Application()->HintWindow();
    b.SetActive(false);
    EXPECT_FALSE(b.Active());
    EXPECT_FALSE(window.isNull());
    EXPECT_TRUE(WindowIsBalloon());
    b.SetActive(true);
    EXPECT_EQ(vcl::Application()->HintWindow(), window.data());
    // Both flags are cleared after each pass, so the second is tested without the first.
    b.SetDesigning(false);
    vcl::Application()->SetDestroying(false);
  }
}

TEST_F(BalloonSettingsTest, DestroyingAComponentClearsTheSettingsAndGoesBackToPlainHints) {
  // Made first, so that the owned component is the last one made and its settings are the current
  // ones when its owner goes.
  auto other = std::make_unique<TBalloonHint>(nullptr);
  // Owned by another component: its owner's destruction takes it.
  owner_ = std::make_unique<vcl::TComponent>(nullptr);
  auto* owned = new TBalloonHint(owner_.get());
  EXPECT_EQ(WindowSettings(), CurrentBalloonSettings);
  (void)owned;
  owner_.reset();
  EXPECT_EQ(CurrentBalloonSettings, nullptr);
  EXPECT_FALSE(WindowIsBalloon());
  // The field is no record of the window: this component stays active although the hints are plain
  // now.
  EXPECT_TRUE(other->Active());
  // Activated again with no settings current: a window without settings.
  other->SetActive(true);
  EXPECT_TRUE(WindowIsBalloon());
  EXPECT_EQ(WindowSettings(), nullptr);
}

TEST_F(BalloonSettingsTest, TheWindowReadsTheSettingsOfTheLastComponentMade) {
  auto first = std::make_unique<TBalloonHint>(nullptr);
  auto second = std::make_unique<TBalloonHint>(nullptr);
  const TBalloonSettings* current = CurrentBalloonSettings;
  EXPECT_EQ(WindowSettings(), current);
  QPointer<QWidget> window = vcl::Application()->HintWindow();
  // Activating the first component builds a new window but does not make its settings current;
  // those of the second remain.
  first->SetActive(true);
  EXPECT_TRUE(window.isNull());
  EXPECT_EQ(WindowSettings(), current);
  // The change reaches a window that already exists, because the window holds a pointer to the
  // settings and no copy.
  second->SetPosition(bpBelowLeft);
  EXPECT_EQ(WindowSettings()->Position, bpBelowLeft);
}

namespace {
// Records its component state when it goes.
class StateProbe : public vcl::TComponent {
 public:
  StateProbe(vcl::TComponent* owner, vcl::TComponentState* seen) : vcl::TComponent(owner), seen_(seen) {}
  // The state at destruction can only be seen from in here, so it goes to a variable that must
  // outlive the probe.
  ~StateProbe() override { *seen_ = ComponentState(); }

 private:
  vcl::TComponentState* seen_;
};
}  // namespace

TEST(ComponentState, DesigningIsSetAndClearedAndAnOwnersDestructionMarksWhatItOwns) {
  vcl::TComponentState seen = 0;
  auto owner = std::make_unique<vcl::TComponent>(nullptr);
  auto* probe = new StateProbe(owner.get(), &seen);
  probe->SetDesigning(true);
  EXPECT_EQ(probe->ComponentState(), vcl::TComponentState{vcl::csDesigning});
  probe->SetDesigning(false);
  EXPECT_EQ(probe->ComponentState(), 0u);
  // Destroying the owner deletes the probe, and the flag must already be set when the probe's
  // destructor runs.
  owner.reset();
  EXPECT_EQ(seen, vcl::TComponentState{vcl::csDestroying});
}
