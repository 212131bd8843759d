#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "lexicon/counts.h"
#include "lexicon/datafiles.h"
#include "rtl/dospath.h"
#include "uprinc.h"
#include "vcl/application.h"
#include "vcl/dialogs.h"
#include "window_fixture.h"

namespace fs = std::filesystem;
using namespace zvk;

namespace {

using zvk::testing::kDataFileNames;
const auto& kAllFiles = kDataFileNames;

// Starts the window in a data folder of its own, with every message box
// recorded and answered, and the globals that FormCreate resets set to
// something else.
class StartUp : public zvk::testing::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    CountF = CountU = CountD = CountNone = 7;
    AnalysisDone = true;
  }
  void WriteEmpty(const char* name) { std::ofstream(folder_ / name, std::ios::binary); }
};

TEST_F(StartUp, NoDataFilesShowsOneBoxAndKeepsTheHourglass) {
  Create();
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].caption, "Marvetti - Lessigrafo");
  EXPECT_EQ(boxes_[0].text, "File not found.");
  EXPECT_EQ(vcl::Screen()->Cursor(), vcl::crHourGlass);
  EXPECT_FALSE(vcl::Screen()->HasCursor(5));
  // Nothing after the first file was opened.
  EXPECT_FALSE(FormsFile07.File.isOpen());
  EXPECT_FALSE(HeadwordFile.File.isOpen());
  EXPECT_FALSE(VocabularyFile.File.isOpen());
  // Steps before the loading took effect all the same.
  EXPECT_EQ(window_->WindowState(), vcl::TWindowState::wsMaximized);
  EXPECT_EQ(window_->BorderStyle(), vcl::TFormBorderStyle::bsNone);
  EXPECT_TRUE(window_->Timer2->Enabled());
  EXPECT_EQ(CountF + CountU + CountD + CountNone, 0);
  EXPECT_FALSE(AnalysisDone);
}

// The entry sequence's creation fills in FPrincipale before FormCreate runs,
// so the window's code reaches it during the creation and while a failure
// box is up.
TEST_F(StartUp, FPrincipaleIsFilledInBeforeFormCreateRuns) {
  FPrincipale = nullptr;
  TFPrincipale* seenByTheBox = nullptr;
  bool timerBound = false;
  vcl::SetDialogInterceptor([&](const vcl::DialogRequest& r) {
    boxes_.push_back(r);
    seenByTheBox = FPrincipale;
    timerBound = FPrincipale && FPrincipale->Timer2;
    return vcl::DialogAnswer{vcl::IDOK, {}};
  });
  vcl::TForm* savedMain = vcl::Application()->MainForm;
  vcl::Application()->CreateForm(FPrincipale);
  window_.reset(FPrincipale);
  vcl::Application()->MainForm = savedMain;
  ASSERT_EQ(boxes_.size(), 1u);  // no data files: "File not found."
  EXPECT_EQ(seenByTheBox, window_.get());
  EXPECT_TRUE(timerBound);
}

TEST_F(StartUp, AFailureHalfwayKeepsTheFilesOpenedBefore) {
  for (const char* name : kAllFiles)
    if (std::string(name) != "ZE.qdx" && std::string(name) != "ZE_Verbi.qdx") WriteEmpty(name);
  Create();
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, "File not found.");
  EXPECT_TRUE(FormsFile30.File.isOpen());
  EXPECT_TRUE(HeadwordFile.File.isOpen());
  EXPECT_TRUE(VocabularyFile.File.isOpen());
  EXPECT_EQ(vcl::Screen()->Cursor(), vcl::crHourGlass);
  EXPECT_FALSE(vcl::Screen()->HasCursor(5));
}

TEST_F(StartUp, WindowStateAfterCreation) {
  for (const char* name : kAllFiles) WriteEmpty(name);
  Create();
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(vcl::Screen()->Cursor(), vcl::crDefault);
  ASSERT_TRUE(vcl::Screen()->HasCursor(5));
  const QCursor hand = vcl::Screen()->CursorAt(5);
  EXPECT_EQ(hand.hotSpot(), QPoint(7, 0));
  EXPECT_EQ(hand.pixmap().size(), QSize(32, 32));

  EXPECT_EQ(window_->Caption(), "Marvetti - Lessigrafo");
  EXPECT_EQ(vcl::Application()->Title(), "Marvetti - Lessigrafo");
  EXPECT_EQ(vcl::Application()->HintPause(), 200);
  EXPECT_FALSE(SoundPlayed);
  EXPECT_EQ(CurrentFolder.str(), rtl::GetCurrentDosFolder());
  EXPECT_TRUE(window_->KeyPreview);
  EXPECT_EQ(window_->ActiveControl, window_->PanelBottoni);
  EXPECT_FALSE(window_->Timer1->Enabled());
  EXPECT_EQ(window_->Timer1->Interval(), 10000);
  EXPECT_EQ(window_->Timer2->Interval(), 70);
  EXPECT_EQ(window_->Timer2->Tag, 1);
  EXPECT_EQ(window_->WavePlayer1->FileName, "mv.wav");
  EXPECT_EQ(window_->OpenDialog1->Filter, "File di testo (*.TXT)|*.TXT");

  // The title panel lies on top; the rest keep the layout's order.
  std::vector<std::string> order;
  for (const vcl::TControl* c : window_->Controls()) order.push_back(c->Name);
  EXPECT_EQ(order, (std::vector<std::string>{"PanAnalizza", "PanLemmatizzatore", "PanZvk",
                                             "PanSiglaChiudi", "PanAppendice", "PanSiglaApri",
                                             "PanelBottoni", "PanApriMV"}));
  const auto kids = window_->Widget()->children();
  EXPECT_EQ(kids.last(), window_->PanApriMV->Widget());

  struct Expected {
    vcl::TPanel* panel;
    int left, width;
    vcl::TColor color;
    bool visible, enabled;
  } panels[] = {
      {window_->PanelBottoni, 0, 137, vcl::clRed, true, true},
      {window_->PanSiglaApri, 136, 505, vcl::clRed, true, true},
      {window_->PanAnalizza, 137, 503, vcl::clWhite, true, true},
      {window_->PanLemmatizzatore, 136, 504, vcl::clWhite, true, true},
      {window_->PanZvk, 137, 503, vcl::clWhite, true, true},
      {window_->PanAppendice, 136, 504, vcl::clWhite, true, true},
      {window_->PanApriMV, 0, 643, vcl::clBlack, true, true},
      {window_->PanSiglaChiudi, -1, 643, vcl::clBlack, false, false},
  };
  for (const auto& e : panels) {
    SCOPED_TRACE(e.panel->Name);
    EXPECT_EQ(e.panel->Left(), e.left);
    EXPECT_EQ(e.panel->Top(), 0);
    EXPECT_EQ(e.panel->Width(), e.width);
    EXPECT_EQ(e.panel->Height(), 461);
    EXPECT_EQ(e.panel->Color(), e.color);
    EXPECT_EQ(e.panel->Visible(), e.visible);
    EXPECT_EQ(e.panel->Enabled(), e.enabled);
  }
}

// Run on screens of more than one size: on a larger one the panels keep
// their places at the top left, and the window's black shows around them.
TEST_F(StartUp, ShownMaximisedWithoutBorderPanelsFixedTopLeftOnAnyScreen) {
  for (const char* name : kAllFiles) WriteEmpty(name);
  Create();
  window_->ShowForm();
  QApplication::processEvents();
  QWidget* w = window_->Widget();
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(w->windowState() & Qt::WindowMaximized);
  EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(w->windowTitle(), QString("Marvetti - Lessigrafo"));
  EXPECT_EQ(window_->PanelBottoni->Widget()->geometry(), QRect(0, 0, 137, 461));
  EXPECT_EQ(window_->PanApriMV->Widget()->geometry(), QRect(0, 0, 643, 461));
  // The window covers the screen; its black shows around the panels.
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_EQ(w->geometry(), screen);
  const QImage shot = w->grab().toImage();
  ASSERT_GE(shot.height(), 470);
  EXPECT_EQ(shot.pixelColor(5, shot.height() - 3), QColor(0, 0, 0));
  EXPECT_EQ(shot.pixelColor(shot.width() - 3, 5), QColor(0, 0, 0));
  // Back to a sizeable border: the window stays shown and maximised.
  window_->SetBorderStyle(vcl::TFormBorderStyle::bsSizeable);
  QApplication::processEvents();
  EXPECT_TRUE(w->isVisible());
  EXPECT_FALSE(w->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(w->windowState() & Qt::WindowMaximized);
}

}  // namespace

namespace {

// The data folders the build compiles, test lexicon and shipped one alike:
// the window starts on them without a message.
class CompiledLexicon : public zvk::testing::WindowTest,
                        public ::testing::WithParamInterface<const char*> {};

TEST_P(CompiledLexicon, StartsWithoutAMessage) {
  for (const char* name : zvk::testing::kDataFileNames)
    fs::copy_file(fs::path(GetParam()) / name, folder_ / name);
  Create();
  EXPECT_TRUE(boxes_.empty()) << (boxes_.empty() ? "" : boxes_[0].text);
  EXPECT_EQ(vcl::Screen()->Cursor(), vcl::crDefault);
  EXPECT_TRUE(vcl::Screen()->HasCursor(5));
  EXPECT_GT(zvk::FormsFileSizes[1], 0);
  EXPECT_GT(zvk::VocabularyCount, 0);
  EXPECT_TRUE(zvk::HeadwordFile.File.isOpen());
  EXPECT_GT(zvk::HostFormCodeCount, 0);
}

INSTANTIATE_TEST_SUITE_P(Folders, CompiledLexicon,
                         ::testing::Values(ZVK_TEST_DATA_DIR, ZVK_DATA_DIR));

}  // namespace

namespace {

// A data folder that no DOS path can name, by its name or its length: the
// window reaches it through a drive of its own and loads from it.
class UnnamedFolder : public zvk::testing::WindowTest,
                      public ::testing::WithParamInterface<const char*> {};

TEST_P(UnnamedFolder, StartsThroughADriveOfItsOwn) {
  fs::path data = folder_;
  if (std::string(GetParam()) == "long") {
    for (int i = 0; i < 6; ++i) data /= std::string(45, static_cast<char>('a' + i));
  } else {
    data /= GetParam();
  }
  fs::create_directories(data);
  for (const char* name : zvk::testing::kDataFileNames)
    fs::copy_file(fs::path(ZVK_TEST_DATA_DIR) / name, data / name);
  fs::current_path(data);
  Create();
  EXPECT_TRUE(boxes_.empty()) << (boxes_.empty() ? "" : boxes_[0].text);
  ASSERT_EQ(CurrentFolder.length(), 3u);
  EXPECT_EQ(CurrentFolder.str().substr(1), ":\\");
  EXPECT_EQ(rtl::DriveRoot(CurrentFolder[0]), data.string());
  EXPECT_GT(zvk::FormsFileSizes[1], 0);
  EXPECT_GT(zvk::VocabularyCount, 0);
  rtl::RemoveDrive(CurrentFolder[0]);
}

INSTANTIATE_TEST_SUITE_P(Folders, UnnamedFolder,
                         ::testing::Values("Словарь", "słownik", "long"));

}  // namespace
