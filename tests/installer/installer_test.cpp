// The installer's window on a medium and a home folder of its own, with a
// Program Manager that records the commands it gets.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <thread>

#include "menus.h"
#include "rtl/cp1252.h"
#include "rtl/dospath.h"
#include "rtl/system.h"
#include "server.h"
#include "setup.h"
#include "szdd.h"
#include "tempdir.h"
#include "unit1.h"
#include "vcl/application.h"
#include "vcl/dialogs.h"
#include "win/dde.h"
#include "win/findwindow.h"
#include "win/session.h"

namespace {

namespace fs = std::filesystem;

// The medium's files: name on the medium, name installed, content.
struct MediumFile {
  const char* medium;
  const char* installed;
  std::string content;
  bool compressed;
};

std::vector<MediumFile> Files() {
  std::string program(100000, '\0');
  for (std::size_t i = 0; i < program.size(); ++i) program[i] = static_cast<char>(i * 7 % 251);
  return {{"ZVK.EX", "ZVK.EXE", program, true},
          {"RDAT.QD", "RDAT.QDX", std::string(1350 * 3, 'r'), true},
          {"VOCABOLA.QD", "VOCABOLA.QDX", "abaco abate abbaiare abbandonare ", true},
          {"MV.WA", "MV.WAV", "RIFF....WAVE", true},
          {"VUOTO.TX", "VUOTO.TXT", "", true},
          {"ZVK.ICO", "ZVK.ICO", std::string("\0\0\1\0icon", 8), false}};
}

class InstallerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = root_ / "home";
    medium_ = root_ / "medium";
    fs::create_directories(home_);
    for (const MediumFile& f : Files())
      WriteBytes(medium_ + "/" + f.medium, f.compressed ? medium::CompressSzdd(f.content, f.installed[std::strlen(f.installed) - 1]) : f.content);
    WriteBytes(medium_ + "/SETUP.EXE", "setup");
    WriteBytes(medium_ + "/.hidden", "not copied");
    fs::create_directories(medium_ + "/SYSTEM");
    saved_ = fs::current_path();
    rtl::ResetDrives();
    rtl::SetDriveRoot('C', home_);
    const char drive = rtl::AddDrive(medium_);
    ASSERT_NE(drive, 0);
    rtl::ChDir(std::string(1, drive) + ":\\");
    mediumDrive_ = drive;
    // One session folder for the test process, shared by its tests as a
    // user's programs share theirs, and apart from the user's own.
    static TempDir session;
    win::SetSessionFolder(session / "session");
    win::SetDdeServerStarter([](const std::string&, const std::string&) { return false; });
    rtl::SetDiskFreeQuery([this](const std::string&) { return free_; });
    vcl::SetDialogInterceptor([this](const vcl::DialogRequest& r) {
      boxes_.push_back(r);
      return vcl::DialogAnswer{vcl::IDOK, {}};
    });
    rtl::SetHaltHandler([this](int code) { halts_.push_back(code); });
    vcl::Application()->SetTitle(inst::kApplicationTitle);
  }

  void TearDown() override {
    StopServer();
    window_.reset();
    inst::Form1 = nullptr;
    rtl::SetHaltHandler({});
    vcl::SetDialogInterceptor({});
    rtl::SetDiskFreeQuery({});
    win::SetDdeServerStarter({});
    win::SetSessionFolder({});
    fs::current_path(saved_);
    rtl::ResetDrives();
    vcl::Screen()->SetCursor(vcl::crDefault);
  }

  // Program Manager, recording the commands it is sent: started as the
  // installer starts its own, when the installer finds none answering. (One
  // started beforehand could end, idle, before a busy machine let the
  // installer reach it.)
  void StartServer() {
    win::SetDdeServerStarter([this](const std::string& service, const std::string&) {
      if (server_.joinable()) return false;
      const std::string path = win::DdeServicePath(service);
      server_ = std::thread([this, path] {
        progman::Serve(path, [this](const std::string& cmd) { commands_.push_back(cmd); }, 300);
      });
      return true;
    });
  }
  // Waits until the server has taken everything and ended.
  void StopServer() {
    win::SetDdeServerStarter([](const std::string&, const std::string&) { return false; });
    if (server_.joinable()) server_.join();
  }

  void Create() {
    window_.reset(new inst::TForm1(nullptr));
    window_->ShowForm();
    QApplication::processEvents();
  }
  inst::TForm1& W() { return *window_; }
  void Type(const std::string& text) { W().DirName->SetText(text); }

  // The texts of the message boxes shown, from code page 1252 to UTF-8.
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> t;
    for (const auto& b : boxes_) t.push_back(rtl::Cp1252ToUtf8(b.text));
    return t;
  }

  TempDir root_;
  std::string home_, medium_;
  char mediumDrive_ = 0;
  fs::path saved_;
  std::int64_t free_ = 1'000'000'000;
  std::vector<vcl::DialogRequest> boxes_;
  std::vector<int> halts_;
  std::vector<std::string> commands_;
  std::thread server_;
  std::unique_ptr<inst::TForm1> window_;
};

const std::vector<std::string> kInstallCommands = {
    "[CreateGroup(Marvetti Qdr +)]\r\n",
    "[AddItem(C:\\Qdr\\Zvk\\Zvk.exe,Lessigrafo,C:\\Qdr\\Zvk\\Zvk.ico)]\r\n",
    "[ShowGroup(Marvetti Qdr +,1)]\r\n",
};

TEST_F(InstallerTest, StartsOnTheDefaultFolderWithBothButtonsAndTheUninstallCaption) {
  Create();
  EXPECT_EQ(W().DirName->Text(), "C:\\Qdr\\Zvk");
  EXPECT_TRUE(W().CreateButton->Enabled());
  EXPECT_TRUE(W().DestroyButton->Enabled());
  EXPECT_TRUE(W().Label6->Visible());
  EXPECT_TRUE(W().Label8->Visible());
  EXPECT_FALSE(W().Gauge1->Visible());
  EXPECT_EQ(W().ActiveControl, W().BtnEsci);
  EXPECT_TRUE(boxes_.empty());
}

// A dialog frame: the user cannot make the window larger or smaller.
TEST_F(InstallerTest, TheWindowKeepsItsSize) {
  Create();
  EXPECT_EQ(W().Widget()->size(), QSize(545, 214));
  W().Widget()->resize(700, 400);
  QApplication::processEvents();
  EXPECT_EQ(W().Widget()->size(), QSize(545, 214));
}

TEST_F(InstallerTest, TheFolderRuleOffersInstallingOrUninstalling) {
  fs::create_directories(home_ + "/Qdr/Zvk");
  WriteBytes(home_ + "/Qdr/Zvk/ZVK.EXE", "x");
  fs::create_directories(home_ + "/Altro");
  Create();
  struct Case {
    const char* text;
    bool install;
  } cases[] = {{"C:\\Qdr\\Zvk", false}, {"C:\\Altro", true}, {"C:\\Nessuna", true}, {"", true}, {"c:\\qdr\\zvk\\", false}};
  for (const Case& c : cases) {
    Type("x");
    Type(c.text);
    EXPECT_EQ(W().CreateButton->Enabled(), c.install) << c.text;
    EXPECT_EQ(W().DestroyButton->Enabled(), !c.install) << c.text;
    EXPECT_EQ(W().Label6->Visible(), c.install) << c.text;
    EXPECT_EQ(W().Label8->Visible(), !c.install) << c.text;
  }
  EXPECT_TRUE(boxes_.empty());
  // A refused text: the message, then the default folder, decided again.
  Type("a");
  ASSERT_EQ(BoxTexts(), std::vector<std::string>{"Unità disco o percorso errati"});
  EXPECT_EQ(boxes_[0].caption, "Information");
  EXPECT_EQ(W().DirName->Text(), "C:\\Qdr\\Zvk");
  EXPECT_TRUE(W().DestroyButton->Enabled());
  EXPECT_FALSE(W().CreateButton->Enabled());
}

TEST_F(InstallerTest, AnInstallationCopiesAndExpandsEveryFileAndRegistersTheItem) {
  StartServer();
  Create();
  W().CreateButton->Click();
  StopServer();
  EXPECT_TRUE(boxes_.empty()) << (boxes_.empty() ? "" : boxes_[0].text);
  EXPECT_EQ(halts_, std::vector<int>{0});
  for (const MediumFile& f : Files()) {
    const std::string installed = home_ + "/Qdr/Zvk/" + f.installed;
    ASSERT_TRUE(fs::exists(installed)) << installed;
    EXPECT_TRUE(ReadBytes(installed) == f.content) << f.installed;
  }
  EXPECT_EQ(::access((home_ + "/Qdr/Zvk/ZVK.EXE").c_str(), X_OK), 0);
  EXPECT_FALSE(fs::exists(home_ + "/Qdr/Zvk/SETUP.EXE"));
  EXPECT_FALSE(fs::exists(home_ + "/Qdr/Zvk/.hidden"));
  EXPECT_FALSE(fs::exists(home_ + "/Qdr/Zvk/SYSTEM"));
  EXPECT_EQ(commands_, kInstallCommands);
  EXPECT_EQ(W().Gauge1->Progress(), 6);
  EXPECT_EQ(W().Gauge1->MaxValue(), 6);
  EXPECT_FALSE(W().Gauge1->Visible());
}

// Enter in the folder field presses the enabled one of the two default
// buttons (the install button while both are); Esc presses "Annulla".
TEST_F(InstallerTest, EnterInTheFieldInstallsOrUninstallsAndEscCancels) {
  StartServer();
  Create();
  W().Widget()->activateWindow();
  QApplication::setActiveWindow(W().Widget());
  W().DirName->SetFocus();
  QTest::keyClick(W().DirName->Edit(), Qt::Key_Return);
  StopServer();
  EXPECT_EQ(halts_, std::vector<int>{0});
  EXPECT_TRUE(fs::exists(home_ + "/Qdr/Zvk/ZVK.EXE"));  // installed

  halts_.clear();
  Type("x");
  Type("C:\\Qdr\\Zvk");  // now holds the program: uninstalling is offered
  StartServer();
  QTest::keyClick(W().DirName->Edit(), Qt::Key_Return);
  StopServer();
  EXPECT_EQ(halts_, std::vector<int>{0});
  EXPECT_FALSE(fs::exists(home_ + "/Qdr/Zvk"));  // uninstalled

  halts_.clear();
  QTest::keyClick(W().DirName->Edit(), Qt::Key_Escape);
  EXPECT_EQ(halts_, std::vector<int>{0});
}

// SETUP.EXE is counted by the gauge but not in its maximum: the bar is full
// one name early and stays full.
TEST_F(InstallerTest, TheGaugeStaysFullOnceItReachesTheCountOfFilesToCopy) {
  Create();
  W().Gauge1->SetMaxValue(6);
  for (int i = 1; i <= 7; ++i) W().Gauge1->SetProgress(W().Gauge1->Progress() + 1);
  EXPECT_EQ(W().Gauge1->Progress(), 6);
  EXPECT_EQ(W().Gauge1->PercentDone(), 100);
}

TEST_F(InstallerTest, AFolderNameEndingInABackslashInstallsIntoTheFolderWithoutIt) {
  StartServer();
  Create();
  Type("C:\\Qdr\\Zvk\\");
  W().CreateButton->Click();
  StopServer();
  EXPECT_TRUE(fs::exists(home_ + "/Qdr/Zvk/ZVK.EXE"));
  EXPECT_EQ(commands_, kInstallCommands);
}

TEST_F(InstallerTest, FreeSpaceOnDriveCIsTestedForANewFolderOnly) {
  free_ = 3'999'999;
  Create();
  W().CreateButton->Click();
  ASSERT_EQ(BoxTexts().size(), 1u);
  EXPECT_EQ(boxes_[0].text,
            "Per installare il programma devi avere almeno 3,9 Mb liberi sul disco fisso. Sul tuo disco fisso ci "
            "sono soltanto 3,8 Mb liberi.");
  EXPECT_EQ(halts_, std::vector<int>{0});
  EXPECT_FALSE(fs::exists(home_ + "/Qdr"));

  // A folder that exists is not tested; an unanswered query counts as too little.
  free_ = -1;
  halts_.clear();
  boxes_.clear();
  fs::create_directories(home_ + "/Esiste");
  Type("C:\\Esiste");
  W().CreateButton->Click();
  EXPECT_TRUE(boxes_.empty());
  EXPECT_TRUE(fs::exists(home_ + "/Esiste/ZVK.EXE"));

  free_ = 4'000'000;
  halts_.clear();
  Type("C:\\Nuova");
  W().CreateButton->Click();
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(halts_, std::vector<int>{0});
  EXPECT_TRUE(fs::exists(home_ + "/Nuova/ZVK.EXE"));
}

TEST_F(InstallerTest, ATargetThatNamesTheMediumRootIsRefused) {
  const std::string root(1, mediumDrive_);
  Create();
  for (const std::string& t : {std::string(), std::string("\\"), root + ":", root + ":\\", std::string("\\.")}) {
    boxes_.clear();
    Type("C:\\X");
    Type(t);
    W().CreateButton->Click();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Unità disco o percorso errati"}) << t;
    EXPECT_EQ(W().DirName->Text(), "C:\\Qdr\\Zvk") << t;
  }
  EXPECT_TRUE(halts_.empty());
  EXPECT_TRUE(ReadBytes(medium_ + "/ZVK.ICO") == Files().back().content);
}

TEST_F(InstallerTest, AnAlreadyInstalledFolderIsRefused) {
  fs::create_directories(home_ + "/Qdr/Zvk");
  WriteBytes(home_ + "/Qdr/Zvk/Zvk.exe", "x");
  Create();
  W().CreateButton->Click();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Il programma è già installato nella cartella indicata"});
  EXPECT_TRUE(halts_.empty());
}

TEST_F(InstallerTest, ADamagedCompressedFileIsNotReportedAsAnInstallation) {
  const std::string stored = ReadBytes(medium_ + "/ZVK.EX");
  WriteBytes(medium_ + "/ZVK.EX", stored.substr(0, stored.size() / 2));
  StartServer();
  Create();
  W().CreateButton->Click();
  StopServer();
  ASSERT_EQ(BoxTexts().size(), 1u);
  EXPECT_NE(boxes_[0].text.find("ZVK.EXE"), std::string::npos) << boxes_[0].text;
  EXPECT_TRUE(halts_.empty());
  EXPECT_TRUE(commands_.empty());
  EXPECT_FALSE(fs::exists(home_ + "/Qdr/Zvk"));
  EXPECT_EQ(vcl::Screen()->Cursor(), vcl::crDefault);
}

TEST_F(InstallerTest, ALinkInTheFolderIsReplacedNotWrittenThrough) {
  fs::create_directories(home_ + "/Qdr/Zvk");
  WriteBytes(root_ / "outside", "keep");
  fs::create_symlink(root_ / "outside", home_ + "/Qdr/Zvk/MV.WAV");
  StartServer();
  Create();
  W().CreateButton->Click();
  StopServer();
  EXPECT_EQ(ReadBytes(root_ / "outside"), "keep");
  EXPECT_FALSE(fs::is_symlink(home_ + "/Qdr/Zvk/MV.WAV"));
  EXPECT_EQ(ReadBytes(home_ + "/Qdr/Zvk/MV.WAV"), "RIFF....WAVE");
}

TEST_F(InstallerTest, TheApplicationTitleAndTheShownWindowsCaptionAreFindable) {
  vcl::Application()->SetTitle("Marvetti - Lessigrafo");
  EXPECT_TRUE(win::FindWindow(nullptr, "Marvetti - Lessigrafo"));
  vcl::Application()->SetTitle(inst::kApplicationTitle);
  EXPECT_FALSE(win::FindWindow(nullptr, "Marvetti - Lessigrafo"));
  EXPECT_TRUE(win::FindWindow(nullptr, inst::kApplicationTitle));
  window_.reset(new inst::TForm1(nullptr));
  EXPECT_FALSE(win::FindWindow(nullptr, "Marvetti  Quadernia +"));  // not shown yet
  window_->ShowForm();
  EXPECT_TRUE(win::FindWindow(nullptr, "Marvetti  Quadernia +"));
  window_->Hide();
  EXPECT_FALSE(win::FindWindow(nullptr, "Marvetti  Quadernia +"));
}

TEST_F(InstallerTest, ASecondInstallerSaysSoAndHalts) {
  auto first = win::MarkWindow(inst::kApplicationTitle);
  ASSERT_TRUE(first);
  inst::RunInstaller();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Il programma di installazione è già in esecuzione"});
  EXPECT_EQ(halts_, std::vector<int>{0});
  EXPECT_EQ(inst::Form1, nullptr);
}

// An installation as the installer leaves it, with the main program's
// scratch file.
void Install(const std::string& folder) {
  fs::create_directories(folder);
  for (const MediumFile& f : Files()) WriteBytes(folder + "/" + f.installed, f.content);
  WriteBytes(folder + "/testo.rtf", "scratch");
}

TEST_F(InstallerTest, UninstallingRemovesTheFilesTheFolderAndTheItem) {
  Install(home_ + "/Qdr/Zvk");
  StartServer();
  Create();
  W().DestroyButton->Click();
  StopServer();
  EXPECT_TRUE(boxes_.empty()) << (boxes_.empty() ? "" : boxes_[0].text);
  EXPECT_EQ(halts_, std::vector<int>{0});
  EXPECT_FALSE(fs::exists(home_ + "/Qdr/Zvk"));
  EXPECT_TRUE(fs::exists(home_ + "/Qdr"));
  EXPECT_EQ(commands_, (std::vector<std::string>{
                           "[CreateGroup(Marvetti Qdr +)]\r\n", "[DeleteItem(\"Lessigrafo\")]\r\n",
                           "[DeleteItem(\"Zvk.exe\")]\r\n", "[Reload(Marvetti Qdr +)]\r\n",
                           "[CreateGroup(Marvetti Qdr +)]\r\n", "[ShowGroup(Marvetti Qdr +,1)]\r\n"}));
}

TEST_F(InstallerTest, UninstallingRemovesALinkAsALink) {
  Install(home_ + "/Qdr/Zvk");
  WriteBytes(root_ / "outside", "keep");
  fs::remove(home_ + "/Qdr/Zvk/MV.WAV");
  fs::create_symlink(root_ / "outside", home_ + "/Qdr/Zvk/MV.WAV");
  Create();
  W().DestroyButton->Click();
  EXPECT_EQ(halts_, std::vector<int>{0});
  EXPECT_FALSE(fs::exists(home_ + "/Qdr/Zvk"));
  EXPECT_EQ(ReadBytes(root_ / "outside"), "keep");
}

TEST_F(InstallerTest, UninstallingIsRefusedWhileTheMainProgramRuns) {
  Install(home_ + "/Qdr/Zvk");
  auto running = win::MarkWindow(inst::kMainProgramTitle);
  Create();
  W().DestroyButton->Click();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Chiudi il programma prima di disinstallarlo"});
  EXPECT_EQ(boxes_[0].caption, "Warning");
  EXPECT_EQ(halts_, std::vector<int>{0});
  EXPECT_TRUE(fs::exists(home_ + "/Qdr/Zvk/ZVK.EXE"));
}

TEST_F(InstallerTest, UninstallingAMissingFolderSaysSoAndStays) {
  Create();
  W().DestroyButton->Click();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"La cartella indicata non esiste"});
  EXPECT_TRUE(halts_.empty());
  EXPECT_EQ(vcl::Screen()->Cursor(), vcl::crDefault);
}

TEST_F(InstallerTest, AUsersFileKeepsTheFolderAndTheFailureIsShown) {
  Install(home_ + "/Qdr/Zvk");
  WriteBytes(home_ + "/Qdr/Zvk/lettera.txt", "mine");
  StartServer();
  Create();
  W().DestroyButton->Click();
  StopServer();
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, "File access denied.");
  EXPECT_EQ(boxes_[0].caption, "Marvetti Quadernia +");
  EXPECT_EQ(boxes_[0].flags & 0xF0, vcl::MB_ICONSTOP);
  EXPECT_TRUE(halts_.empty());
  EXPECT_EQ(ReadBytes(home_ + "/Qdr/Zvk/lettera.txt"), "mine");
  EXPECT_FALSE(fs::exists(home_ + "/Qdr/Zvk/ZVK.EXE"));
  EXPECT_FALSE(fs::exists(home_ + "/Qdr/Zvk/testo.rtf"));
  EXPECT_EQ(vcl::Screen()->Cursor(), vcl::crDefault);
  // A second try sends nothing more: the conversation was opened once.
  const std::size_t sent = commands_.size();
  EXPECT_EQ(sent, 6u);
  boxes_.clear();
  StartServer();
  W().DestroyButton->Click();
  StopServer();
  EXPECT_EQ(commands_.size(), sent);
  EXPECT_EQ(boxes_.size(), 1u);
}

}  // namespace
