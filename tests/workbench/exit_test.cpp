#include <QTest>
#include <string>
#include <vector>

#include "window_fixture.h"

namespace zvk::testing {
namespace {

class Exit : public WindowTest {
 protected:
  // A started window in its sections phase: the title has run to its end.
  void StartInSections(bool loads = true) {
    if (loads) WriteDataFiles();
    Create();
    Show();
    RunTitle();
    ASSERT_FALSE(W().Timer2->Enabled());
  }
  // Counts the calls of Image1's click handler, which runs as bound.
  void CountExitClicks() {
    auto bound = W().Image1->OnClick;
    W().Image1->OnClick = [this, bound](vcl::TComponent* s) {
      ++exitClicks_;
      bound(s);
    };
  }
  // A left click at a point of the window, delivered to the widget under it.
  void ClickAt(QPoint windowPoint) {
    QWidget* window = W().Widget();
    QWidget* target = window->childAt(windowPoint);
    if (!target) target = window;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(window, windowPoint));
    QApplication::processEvents();
  }
  QPoint ExitImageCentre() const {
    const vcl::TImage* img = window_->Image1;
    return QPoint(img->Left() + img->Width() / 2, img->Top() + img->Height() / 2);
  }
  bool CreditsShowing() const {
    return window_->PanSiglaChiudi->Visible() && window_->Controls().back() == window_->PanSiglaChiudi;
  }
  int exitClicks_ = 0;
};

TEST_F(Exit, ExitImageOnTheMenuBar) {
  WriteDataFiles();
  Create();
  const vcl::TImage* img = W().Image1;
  EXPECT_EQ(img->Parent(), W().PanelBottoni);
  EXPECT_EQ(QRect(img->Left(), img->Top(), img->Width(), img->Height()), QRect(28, 424, 77, 39));
  EXPECT_TRUE(img->Center);
  EXPECT_EQ(img->Picture().size(), QSize(77, 39));
  EXPECT_EQ(img->Hint(), "Esci dal programma");
  EXPECT_TRUE(img->EffectiveShowHint());
  EXPECT_FALSE(W().PanSiglaChiudi->Visible());
  EXPECT_FALSE(W().PanSiglaChiudi->Enabled());
  EXPECT_FALSE(W().Panel2->Enabled());
}

// The image reaches 2 rows below the 461-high menu bar, which cuts them off:
// the picture draws nothing there.
TEST_F(Exit, ExitPictureDrawnWithinTheMenuBar) {
  WriteDataFiles();
  Create();
  const vcl::TImage* img = W().Image1;
  const QImage pic = img->Picture().toImage();
  const int top = img->Top() + (img->Height() - pic.height()) / 2;  // centred
  const int shownRows = W().PanelBottoni->Height() - top;
  ASSERT_EQ(shownRows, 37);
  const QColor ground = vcl::ToQColor(W().PanelBottoni->Color());
  int cut = 0, shown = 0;
  for (int y = 0; y < pic.height(); ++y)
    for (int x = 0; x < pic.width(); ++x)
      if (pic.pixelColor(x, y) != ground) ++(y < shownRows ? shown : cut);
  EXPECT_EQ(cut, 0);
  EXPECT_GT(shown, pic.width() * 8);  // a door and a word, not an empty picture
}

TEST_F(Exit, CreditsNameTheProgramAndTheLexiconSources) {
  WriteDataFiles();
  Create();
  std::string text;
  int pictures = 0;
  for (const vcl::TControl* c : W().PanSiglaChiudi->Controls()) {
    text += c->Caption() + "\n";
    if (auto* img = dynamic_cast<const vcl::TImage*>(c); img && !img->Picture().isNull()) ++pictures;
  }
  EXPECT_GE(pictures, 1);
  for (const char* needed : {"Lessigrafo", "Marvetti", "Morph-it!", "Marco Baroni", "Eros Zanchetta",
                             "Universit\xE0 di Bologna", "CC BY-SA 2.0", "FrequencyWords",
                             "OpenSubtitles 2018", "CC BY-SA 4.0"})
    EXPECT_NE(text.find(needed), std::string::npos) << needed;
}

TEST_F(Exit, ClickShowsTheCreditsAndStartsTheTenSecondTimer) {
  StartInSections();
  W().ListaParole->AddChild(W().ListaParole->AddChild(0, "casa"), "line");
  // As a section may have left them.
  for (vcl::TPanel* p : {W().Panel1, W().Panel2, W().PanSiglaApri, W().PanZvk}) p->SetEnabled(true);
  W().PanAppendice->SetEnabled(false);
  W().Image1->Click();

  EXPECT_TRUE(CreditsShowing());
  EXPECT_TRUE(W().PanSiglaChiudi->Enabled());
  for (vcl::TPanel* p : {W().PanAnalizza, W().Panel1, W().Panel2, W().PanLemmatizzatore, W().PanSiglaApri,
                         W().PanZvk}) {
    SCOPED_TRACE(p->Name);
    EXPECT_FALSE(p->Enabled());
  }
  // The appendix and the menu bar keep their state.
  EXPECT_FALSE(W().PanAppendice->Enabled());
  EXPECT_TRUE(W().PanelBottoni->Enabled());
  EXPECT_EQ(W().ListaParole->ItemCount(), 0);
  EXPECT_EQ(W().BorderStyle(), vcl::TFormBorderStyle::bsNone);
  EXPECT_TRUE(W().Widget()->isVisible());
  EXPECT_TRUE(W().Timer1->Enabled());
  EXPECT_TRUE(halts_.empty());

  // Ten seconds later the task halts, the window still open.
  W().Timer1->Fire();
  ASSERT_EQ(halts_.size(), 1u);
  EXPECT_EQ(halts_[0].code, 0);
  EXPECT_TRUE(halts_[0].creditsShowing);
  EXPECT_TRUE(halts_[0].windowVisible);
}

TEST_F(Exit, TheCreditsTimerIsTenSeconds) {
  WriteDataFiles();
  Create();
  EXPECT_EQ(W().Timer1->Interval(), 10000);
  EXPECT_FALSE(W().Timer1->Enabled());
  // Its event before the credits would halt too: only the click enables it.
  RunTitle();
  EXPECT_FALSE(W().Timer1->Enabled());
}

TEST_F(Exit, EscapeHaltsOnlyDuringTheCredits) {
  StartInSections();
  struct Key {
    const char* what;
    bool keyDown;  // a key code, or else a character
    int code;
  } keys[] = {{"Esc key", true, 27}, {"Escape character", false, 27}, {"Enter key", true, 13},
              {"letter", false, 'a'}};
  for (bool credits : {false, true}) {
    if (credits) W().Image1->Click();
    for (const auto& k : keys) {
      SCOPED_TRACE(std::string(k.what) + (credits ? " during the credits" : " before the credits"));
      halts_.clear();
      bool taken;
      if (k.keyDown) {
        std::uint16_t key = static_cast<std::uint16_t>(k.code);
        taken = W().PreviewKeyDown(key, 0);
        EXPECT_EQ(key, k.code);
      } else {
        char ch = static_cast<char>(k.code);
        taken = W().PreviewKeyPress(ch);
        EXPECT_EQ(ch, static_cast<char>(k.code));
      }
      // The key goes on to the focused control either way.
      EXPECT_FALSE(taken);
      const bool halts = credits && k.code == 27;
      ASSERT_EQ(halts_.size(), halts ? 1u : 0u);
      if (halts) {
        EXPECT_EQ(halts_[0].code, 0);
      }
    }
  }
}

TEST_F(Exit, ClosingTheWindowHaltsAtOnceInEveryPhase) {
  struct Case {
    const char* phase;
    int titleEvents;  // -1: to the end of the title
    bool section;     // a section panel in front
    bool credits;
  } cases[] = {
      {"title at its start", 0, false, false},
      {"title halfway", 60, false, false},
      {"opening panel", -1, false, false},
      {"word analysis section", -1, true, false},
      {"credits", -1, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.phase);
    halts_.clear();
    WriteDataFiles();
    Create();
    Show();
    if (c.titleEvents < 0) RunTitle();
    else RunTitle(c.titleEvents);
    if (c.section) W().PanAnalizza->BringToFront();
    if (c.credits) W().Image1->Click();
    // Added after the credits came: the credits' steps do not run again.
    W().ListaParole->AddChild(0, "casa");

    std::vector<std::string> log;
    rtl::AddExitProc([&log] { log.push_back("first"); });
    rtl::AddExitProc([&log] { log.push_back("second"); });
    rtl::SetHaltHandler([&](int code) {
      log.push_back("halt " + std::to_string(code));
      halts_.push_back({code, CreditsShowing(), W().Timer1->Enabled(), W().Widget()->isVisible()});
    });
    W().Close();
    EXPECT_EQ(log, (std::vector<std::string>{"second", "first", "halt 0"}));
    ASSERT_EQ(halts_.size(), 1u);
    EXPECT_TRUE(halts_[0].creditsShowing);
    EXPECT_TRUE(halts_[0].timer1Enabled);
    EXPECT_EQ(W().BorderStyle(), vcl::TFormBorderStyle::bsNone);
    EXPECT_EQ(W().ListaParole->ItemCount(), c.credits ? 1 : 0);
    // The halt came within the close request: the timer never had its turn.
    EXPECT_EQ(rtl::PendingExitProcs(), 0);
  }
}

TEST_F(Exit, ClicksOnTheExitImageOnlyCountInTheSections) {
  struct Case {
    const char* phase;
    int titleEvents;
    bool credits;
    int clicks;
  } cases[] = {
      {"title", 100, false, 0},
      {"sections", -1, false, 1},
      {"credits", -1, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.phase);
    halts_.clear();
    exitClicks_ = 0;
    WriteDataFiles();
    Create();
    Show();
    CountExitClicks();
    if (c.titleEvents < 0) RunTitle();
    else RunTitle(c.titleEvents);
    if (c.credits) W().Image1->Click();
    exitClicks_ = 0;
    const int phase = W().Timer2->Tag;
    ClickAt(ExitImageCentre());
    ClickAt(QPoint(60, 300));   // over the menu bar
    ClickAt(QPoint(400, 200));  // over the work area
    EXPECT_EQ(exitClicks_, c.clicks);
    EXPECT_EQ(W().Timer2->Tag, phase);
    EXPECT_TRUE(halts_.empty());
    // The title cannot be skipped; after a click in the sections the
    // credits show.
    EXPECT_EQ(W().PanApriMV->Visible(), c.titleEvents >= 0);
    EXPECT_EQ(CreditsShowing(), c.credits || c.clicks > 0);
  }
}

TEST_F(Exit, HandOverTheExitImageUnlessTheStartUpFailed) {
  for (bool loads : {true, false}) {
    SCOPED_TRACE(loads ? "loaded" : "failed start-up");
    halts_.clear();
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) std::filesystem::remove(entry);
    vcl::Screen()->RemoveCursorEntry(5);
    StartInSections(loads);
    W().Image1->MouseMove(0, 10, 10);
    EXPECT_EQ(W().Image1->Cursor(), 5);
    const QCursor shown = W().Image1->Widget()->cursor();
    if (loads) {
      EXPECT_EQ(shown.shape(), Qt::BitmapCursor);
      EXPECT_EQ(shown.hotSpot(), QPoint(7, 0));
    } else {
      EXPECT_EQ(shown.shape(), Qt::ArrowCursor);
    }
    // The exit works as usual.
    ClickAt(ExitImageCentre());
    EXPECT_TRUE(CreditsShowing());
    W().Timer1->Fire();
    ASSERT_EQ(halts_.size(), 1u);
    EXPECT_EQ(halts_[0].code, 0);
  }
}

}  // namespace
}  // namespace zvk::testing
