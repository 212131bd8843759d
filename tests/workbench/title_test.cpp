/*
 * Runs the main window's opening sequence one Timer2 event at a time and checks how it starts,
 * what each phase does and how it ends. The WindowTest fixture supplies the window, a data folder
 * and records of sounds, message boxes and halts, so the tests depend on neither a clock nor a
 * sound device. Files must be in place before Create, because the start-up reads them there. One
 * test looks at the state before the first event; the others fire events until Timer2 switches
 * itself off, which takes 154 of them whether or not the data files loaded.
 */
#include <QRect>
#include <map>

#include "window_fixture.h"

namespace zvk::testing {
namespace {

QRect BoundsOf(const vcl::TControl* c) { return QRect(c->Left(), c->Top(), c->Width(), c->Height()); }

using TitleSequence = WindowTest;

TEST_F(TitleSequence, TenControlsHiddenDisabledAtTheirStartGeometry) {
  WriteDataFiles();
  Create();
  struct Expected {
    vcl::TControl* control;
    // Left, top, width and height. A zero size marks the direction in which a control will grow:
    // RettangoloAlto starts at left 640 with width 0 and ends at left 190 with width 450, so its
    // right edge stays at 640. ScrQuadernia and ImgLibroDisco have their full size from the start
    // and only change position.
    QRect start;
  } controls[] = {
      {W().RettangoloSinistro, {60, -2, 101, 0}}, {W().RettangoloAlto, {640, 68, 0, 37}},
      {W().RettangoloDestro, {550, 480, 43, 0}},  {W().RettangoloBasso, {0, 358, 0, 37}},
      {W().LogoMv, {70, 60, 82, 0}},              {W().ScrMarvetti, {198, 72, 0, 29}},
      {W().ScrMultimedia, {212, 376, 133, 0}},    {W().ScrQuadernia, {-284, 220, 328, 47}},
      {W().ImgPiu, {472, 242, 0, 0}},             {W().ImgLibroDisco, {354, 481, 135, 107}},
  };
  // Together with the parent check below, an equal count shows that the table covers every control
  // on the panel; a control added there makes this fail until it is listed.
  ASSERT_EQ(W().PanApriMV->Controls().size(), std::size(controls));
  for (const auto& e : controls) {
    SCOPED_TRACE(e.control->Name);
    EXPECT_EQ(e.control->Parent(), W().PanApriMV);
    EXPECT_EQ(BoundsOf(e.control), e.start);
    EXPECT_FALSE(e.control->Visible());
    EXPECT_FALSE(e.control->Enabled());
  }

  struct Bar {
    vcl::TShape* shape;
    vcl::TColor fill;
  } bars[] = {{W().RettangoloSinistro, vcl::clRed},
              {W().RettangoloAlto, vcl::clWhite},
              {W().RettangoloDestro, vcl::clRed},
              {W().RettangoloBasso, vcl::clWhite}};
  for (const auto& b : bars) {
    SCOPED_TRACE(b.shape->Name);
    EXPECT_EQ(b.shape->Shape, vcl::TShapeType::stRectangle);
    EXPECT_EQ(b.shape->BrushColor, b.fill);
    EXPECT_TRUE(b.shape->PenClear);
  }

  // The sequence's lengths follow the pictures' sizes and the delays.
  struct Picture {
    vcl::TImage* image;
    QSize size;
    int delay;
    bool center, stretch, autoSize;
  } pictures[] = {
      {W().LogoMv, {82, 81}, 2, false, false, false},
      {W().ScrMarvetti, {202, 29}, 2, false, false, false},
      {W().ScrMultimedia, {133, 28}, 4, true, false, false},
      {W().ScrQuadernia, {328, 47}, 28, true, false, true},
      {W().ImgPiu, {137, 137}, 2, true, true, false},
      {W().ImgLibroDisco, {135, 107}, 2, true, false, true},
  };
  for (const auto& p : pictures) {
    SCOPED_TRACE(p.image->Name);
    EXPECT_EQ(p.image->Picture().size(), p.size);
    // Tag holds the number of events a picture waits before it shows. The sequence uses it up:
    // WholeSequence finds it at 0 at the end.
    EXPECT_EQ(p.image->Tag, p.delay);
    EXPECT_EQ(p.image->Center, p.center);
    EXPECT_EQ(p.image->Stretch, p.stretch);
    EXPECT_EQ(p.image->AutoSize, p.autoSize);
  }
}

// The whole sequence, after a start-up that loaded and after one that failed:
// the timer is enabled before the data files are read.
class WholeSequence : public WindowTest, public ::testing::WithParamInterface<bool> {};

TEST_P(WholeSequence, PhasesPicturesSoundAndEnd) {
  const bool loads = GetParam();
  // Without the data files the start-up fails and puts up one box. The sound file is written in
  // both runs, so the sequence can be held to the same results.
  if (loads) WriteDataFiles();
  else WriteSound();
  Create();
  EXPECT_EQ(boxes_.size(), loads ? 0u : 1u);

  std::map<int, int> eventsInPhase;
  std::map<std::string, int> firstShown;
  vcl::TControl* watched[] = {W().RettangoloSinistro, W().RettangoloAlto, W().RettangoloDestro,
                              W().RettangoloBasso,    W().LogoMv,         W().ScrMarvetti,
                              W().ScrMultimedia,      W().ScrQuadernia,   W().ImgPiu,
                              W().ImgLibroDisco};
  // The limit ends the loop if Timer2 never stops, so that the count below fails instead of the
  // test hanging.
  while (W().Timer2->Enabled() && events_ < 1000) {
    // The phase is read before the event fires, since the event may move Tag on; the last event of
    // a phase still counts for that phase.
    ++eventsInPhase[W().Timer2->Tag];
    TitleEvent();
    for (vcl::TControl* c : watched)
      if (c->Visible() && !firstShown.count(c->Name)) firstShown[c->Name] = events_;
  }
  EXPECT_EQ(events_, 154);

  // Phases 1 to 7 take 121 events, phases 8 to 39 one each, which makes 32, and phase 40 one more:
  // 154 in all.
  std::map<int, int> phases = {{1, 11}, {2, 17}, {3, 18}, {4, 12}, {5, 35}, {6, 21}, {7, 7}, {40, 1}};
  for (int p = 8; p <= 39; ++p) phases[p] = 1;
  EXPECT_EQ(eventsInPhase, phases);

  // Each picture shows on the first event after its delay.
  const std::map<std::string, int> shown = {
      {"RettangoloSinistro", 1}, {"RettangoloAlto", 1}, {"RettangoloDestro", 1}, {"RettangoloBasso", 1},
      {"LogoMv", 14},            {"ScrMarvetti", 31},   {"ScrMultimedia", 51},   {"ScrQuadernia", 87},
      {"ImgPiu", 96},            {"ImgLibroDisco", 117}};
  // LogoMv waits 2 events after the 11 of phase 1 and shows on 11 + 2 + 1 = 14. ScrQuadernia waits
  // 28 after the 58 of phases 1 to 4 and shows on 87.
  EXPECT_EQ(firstShown, shown);

  // The final bounds are not always the picture's size. ImgPiu grows about its centre, from the
  // point 472, 242 to 144 by 144 at 400, 170 (72 less each way), although its picture is 137 by
  // 137.
  const std::pair<vcl::TControl*, QRect> ends[] = {
      {W().RettangoloSinistro, {60, -2, 101, 150}}, {W().RettangoloAlto, {190, 68, 450, 37}},
      {W().RettangoloDestro, {550, 230, 43, 250}},  {W().RettangoloBasso, {0, 358, 350, 37}},
      {W().LogoMv, {70, 60, 82, 84}},               {W().ScrMarvetti, {198, 72, 210, 29}},
      {W().ScrMultimedia, {212, 362, 133, 28}},     {W().ScrQuadernia, {64, 220, 328, 47}},
      {W().ImgPiu, {400, 170, 144, 144}},           {W().ImgLibroDisco, {354, 333, 135, 107}},
  };
  for (const auto& [c, bounds] : ends) {
    SCOPED_TRACE(c->Name);
    EXPECT_EQ(BoundsOf(c), bounds);
    EXPECT_TRUE(c->Visible());
    EXPECT_EQ(c->Tag, 0);
  }

  // The sound: once, when ScrMultimedia is complete, from the current folder,
  // asynchronous, without default sound, not cutting another one short.
  ASSERT_EQ(sounds_.size(), 1u);
  // Event 58 is the last one of phase 4: 11 + 17 + 18 + 12.
  EXPECT_EQ(sounds_[0].event, 58);
  EXPECT_EQ(sounds_[0].file, (folder_ / "mv.wav").string());
  EXPECT_EQ(sounds_[0].flags, win::SND_ASYNC | win::SND_NODEFAULT | win::SND_NOSTOP);
  EXPECT_TRUE(SoundPlayed);

  // The end: the menu bar over the opening panel, the caption bar back.
  EXPECT_FALSE(W().Timer2->Enabled());
  EXPECT_FALSE(W().PanApriMV->Visible());
  EXPECT_EQ(W().BorderStyle(), vcl::TFormBorderStyle::bsSizeable);
  // The list runs from back to front, so its last control is on top.
  const auto& order = W().Controls();
  ASSERT_GE(order.size(), 2u);
  EXPECT_EQ(order[order.size() - 1], W().PanelBottoni);
  EXPECT_EQ(order[order.size() - 2], W().PanSiglaApri);
  EXPECT_TRUE(halts_.empty());
}

INSTANTIATE_TEST_SUITE_P(AfterStartUp, WholeSequence, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Loaded" : "Failed"; });

// A sound that cannot start is not tried again, nothing is said, and the
// sequence goes on.
TEST_F(TitleSequence, SoundThatDoesNotStartIsNotRetried) {
  // The fixture's recorder reports a start only when the device is free and the file exists; each
  // case takes away exactly one of the two.
  struct Case {
    const char* what;
    bool fileThere;
    bool deviceFree;
  } cases[] = {
      {"another sound is playing", true, false},
      {"no mv.wav in the folder", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The first case leaves its file behind, and the second needs the folder without it.
    std::filesystem::remove(folder_ / "mv.wav");
    if (c.fileThere) WriteSound();
    soundStarts_ = c.deviceFree;
    sounds_.clear();
    boxes_.clear();
    // Each recorded sound is stamped with events_, so the count has to restart with the new window
    // for event 58 to hold in both cases.
    events_ = 0;
    Create();
    boxes_.clear();  // the failed start-up's box
    EXPECT_EQ(RunTitle(), 154);
    // The recorder notes a call before it decides the outcome, so a single entry after 154 events
    // means a single attempt.
    ASSERT_EQ(sounds_.size(), 1u);
    EXPECT_EQ(sounds_[0].event, 58);
    EXPECT_TRUE(SoundPlayed);
    EXPECT_TRUE(boxes_.empty());
    EXPECT_FALSE(W().PanApriMV->Visible());
  }
}

}  // namespace
}  // namespace zvk::testing
