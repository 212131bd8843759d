// The installer's window on a medium and a home folder of its own, with a
// Program Manager that records the commands it gets.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <csignal>
#include <map>
#include <optional>
#include <thread>

#include "menus.h"
#include "probe.h"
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

// An installation as the installer leaves it, with the main program's
// scratch file.
void Install(const std::string& folder) {
  fs::create_directories(folder);
  for (const MediumFile& f : Files()) WriteBytes(folder + "/" + f.installed, f.content);
  WriteBytes(folder + "/testo.rtf", "scratch");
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
    // The folders of the window marks, with the user's runtime folder.
    run_ = session / "run";
    tmp_ = session / "tmp";
    fs::create_directories(run_ + "/" + std::to_string(::getuid()));
    ::chmod((run_ + "/" + std::to_string(::getuid())).c_str(), 0700);
    fs::create_directories(tmp_);
    savedBases_ = win::CurrentWindowMarkBases();
    win::SetWindowMarkBases(run_, tmp_);
    win::SetDdeServerStarter([](const std::string&, const std::string&) { return false; });
    rtl::SetDiskFreeQuery([this](const std::string&) { return free_; });
    vcl::SetDialogInterceptor([this](const vcl::DialogRequest& r) {
      boxes_.push_back(r);
      // What the window shows while the box is up.
      atBox_.push_back({window_ && window_->DirName ? window_->DirName->Text() : std::string(), vcl::Screen()->Cursor()});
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
    win::SetWindowMarkBases(savedBases_.runUser, savedBases_.tmp);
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
  std::string home_, medium_, run_, tmp_;
  char mediumDrive_ = 0;
  fs::path saved_;
  win::WindowMarkBases savedBases_;
  std::int64_t free_ = 1'000'000'000;
  std::vector<vcl::DialogRequest> boxes_;
  // The folder field's text and the screen cursor when each box showed.
  struct AtBox {
    std::string field;
    int cursor;
  };
  std::vector<AtBox> atBox_;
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
  // A refused text: the message, over the text refused, then the default
  // folder, decided again.
  Type("a");
  ASSERT_EQ(BoxTexts(), std::vector<std::string>{"Unità disco o percorso errati"});
  EXPECT_EQ(boxes_[0].caption, "Information");
  EXPECT_EQ(atBox_.back().field, "a");
  EXPECT_EQ(W().DirName->Text(), "C:\\Qdr\\Zvk");
  EXPECT_TRUE(W().DestroyButton->Enabled());
  EXPECT_FALSE(W().CreateButton->Enabled());
}

// From the medium as written, and from one that cannot be written (a CD, a
// write-protected disk), whose files are read-only: every file arrives,
// as a file that the uninstallation can delete again.
TEST_F(InstallerTest, AnInstallationCopiesAndExpandsEveryFileAndRegistersTheItem) {
  for (const bool readOnly : {false, true}) {
    SCOPED_TRACE(readOnly ? "read-only medium" : "medium");
    if (readOnly) {
      for (const auto& e : fs::directory_iterator(medium_))
        if (e.is_regular_file())
          fs::permissions(e.path(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
      fs::remove_all(home_ + "/Qdr");
      halts_.clear();
      commands_.clear();
    }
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
      EXPECT_NE(fs::status(installed).permissions() & fs::perms::owner_write, fs::perms::none) << f.installed;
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
}

// Tab goes through the controls in the layout's order: the two default
// buttons, "Annulla", the folder field, and round again.
TEST_F(InstallerTest, TabGoesThroughTheControlsInTheLayoutsOrder) {
  Create();
  W().Widget()->activateWindow();
  QApplication::setActiveWindow(W().Widget());
  W().BtnEsci->SetFocus();
  QApplication::processEvents();
  std::vector<std::string> order;
  for (int i = 0; i < 4; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    vcl::TControl* focused = vcl::TControl::FromWidget(QApplication::focusWidget());
    order.push_back(focused ? focused->Name : "?");
  }
  EXPECT_EQ(order, (std::vector<std::string>{"DirName", "CreateButton", "DestroyButton", "BtnEsci"}));
  EXPECT_TRUE(halts_.empty());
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

// The rule runs on every typed character: a floppy drive's letter first, or
// a ninth character in one piece of the path, brings the message at once and
// the default folder back; eight characters in a piece pass.
TEST_F(InstallerTest, TypingIntoTheFieldRefusesAFloppyDriveOrANinthCharacterAtOnce) {
  Create();
  QLineEdit* edit = W().DirName->Edit();
  struct Case {
    const char* typed;
    std::size_t refusedAt;  // characters typed when the message came; 0 for none
  } cases[] = {
      {"A", 1}, {"b:\\", 1}, {"C:\\ABCDEFGH", 0}, {"C:\\ABCDEFGHI", 12}, {"PROGRAMM", 0}, {"PROGRAMMI", 9},
      {"C:\\ABCDEFG\\X", 0}, {"C:\\AB\\ABCDEFGHI\\", 15},
  };
  for (const Case& c : cases) {
    edit->clear();
    boxes_.clear();
    std::size_t typed = 0;
    std::size_t refusedAt = 0;
    for (const char ch : std::string(c.typed)) {
      QTest::keyClicks(edit, QString(QChar(ch)));
      ++typed;
      if (!boxes_.empty() && !refusedAt) refusedAt = typed;
      if (refusedAt) break;
    }
    EXPECT_EQ(refusedAt, c.refusedAt) << c.typed;
    if (c.refusedAt) {
      EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Unità disco o percorso errati"}) << c.typed;
      EXPECT_EQ(W().DirName->Text(), "C:\\Qdr\\Zvk") << c.typed;
    } else {
      EXPECT_EQ(W().DirName->Text(), c.typed);
      EXPECT_TRUE(W().CreateButton->Enabled()) << c.typed;  // no such folder: installing
    }
  }
}

// Esc with the focus anywhere in the window, or a click on "Annulla", ends
// the installer at once, with nothing written anywhere.
TEST_F(InstallerTest, EscAnywhereOrAnnullaEndsTheInstallerWithNothingDone) {
  StartServer();
  Create();
  W().Widget()->activateWindow();
  QApplication::setActiveWindow(W().Widget());
  vcl::TWinControl* const controls[] = {W().DirName, W().CreateButton, W().DestroyButton, W().BtnEsci};
  for (vcl::TWinControl* control : controls) {
    halts_.clear();
    control->SetFocus();
    QTest::keyClick(control->Widget(), Qt::Key_Escape);
    EXPECT_EQ(halts_, std::vector<int>{0}) << control->Name;
  }
  halts_.clear();
  W().BtnEsci->Click();
  EXPECT_EQ(halts_, std::vector<int>{0});
  StopServer();
  EXPECT_TRUE(commands_.empty());
  EXPECT_TRUE(fs::is_empty(home_));
  EXPECT_TRUE(boxes_.empty());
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
  EXPECT_EQ(atBox_.back().cursor, vcl::crDefault);  // refused before the copy began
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

// Drive C's free space decides for a new folder on any drive, on the
// threshold and on each side of it; the target's own drive is never asked.
TEST_F(InstallerTest, FreeSpaceIsThatOfDriveCOnTheThresholdAndEachSideOfIt) {
  const std::string other = root_ / "other";
  fs::create_directories(other);
  rtl::SetDriveRoot('D', other);
  std::int64_t freeC = 0;
  rtl::SetDiskFreeQuery([&](const std::string& root) { return root == home_ ? freeC : 0; });
  struct Case {
    const char* field;
    std::int64_t freeC;
    const char* shown;  // the figure of the message; null when it installs
  } cases[] = {
      {"C:\\Nuova", 3'999'999, "3,8"}, {"C:\\Nuova", 4'000'000, nullptr}, {"C:\\Nuova", 4'000'001, nullptr},
      {"C:\\Nuova", 0, "0,0"},         {"C:\\Nuova", -1, "0,0"},       {"D:\\Nuova", 3'999'999, "3,8"},
      {"D:\\Nuova", 4'000'000, nullptr},
  };
  for (const Case& c : cases) {
    const std::string what = std::string(c.field) + " with " + std::to_string(c.freeC);
    fs::remove_all(home_ + "/Nuova");
    fs::remove_all(other + "/Nuova");
    boxes_.clear();
    halts_.clear();
    freeC = c.freeC;
    Create();
    Type(c.field);
    W().CreateButton->Click();
    EXPECT_EQ(halts_, std::vector<int>{0}) << what;
    const std::string folder = (c.field[0] == 'C' ? home_ : other) + "/Nuova";
    if (c.shown) {
      EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Per installare il programma devi avere almeno 3,9 Mb liberi sul "
                                                     "disco fisso. Sul tuo disco fisso ci sono soltanto " +
                                                     std::string(c.shown) + " Mb liberi."})
          << what;
      EXPECT_FALSE(fs::exists(folder)) << what;
    } else {
      EXPECT_TRUE(boxes_.empty()) << what;
      EXPECT_TRUE(fs::exists(folder + "/ZVK.EXE")) << what;
    }
  }
}

// A medium whose root holds nothing to copy: the gauge shows an empty count,
// the group and item are registered all the same, the installer ends.
TEST_F(InstallerTest, AMediumWithNothingToCopyStillRegistersTheItem) {
  for (const bool setupOnly : {true, false}) {
    for (const MediumFile& f : Files()) fs::remove(medium_ + "/" + f.medium);
    if (!setupOnly) fs::remove(medium_ + "/SETUP.EXE");
    commands_.clear();
    halts_.clear();
    fs::remove_all(home_ + "/Qdr");
    Create();
    StartServer();  // after the window, the slow part, well within its idle time
    W().CreateButton->Click();
    StopServer();
    EXPECT_EQ(halts_, std::vector<int>{0}) << setupOnly;
    EXPECT_TRUE(fs::is_directory(home_ + "/Qdr/Zvk")) << setupOnly;
    EXPECT_TRUE(fs::is_empty(home_ + "/Qdr/Zvk")) << setupOnly;
    EXPECT_EQ(W().Gauge1->MaxValue(), 0);
    EXPECT_FALSE(W().Gauge1->Visible());
    EXPECT_EQ(commands_, kInstallCommands) << setupOnly;
  }
}

// A folder that exists without the program: the copies land beside what it
// holds, over the files of the same names, and nothing else changes.
TEST_F(InstallerTest, AnExistingFolderKeepsItsFilesButThoseOfTheSameNames) {
  WriteBytes(home_ + "/Esiste/MV.WAV", "old sound");
  WriteBytes(home_ + "/Esiste/lettera.txt", "mine");
  fs::create_directories(home_ + "/Esiste/sub");
  Create();
  Type("C:\\Esiste");
  W().CreateButton->Click();
  EXPECT_EQ(halts_, std::vector<int>{0});
  EXPECT_EQ(ReadBytes(home_ + "/Esiste/MV.WAV"), "RIFF....WAVE");
  EXPECT_EQ(ReadBytes(home_ + "/Esiste/lettera.txt"), "mine");
  EXPECT_TRUE(fs::is_directory(home_ + "/Esiste/sub"));
  EXPECT_TRUE(fs::exists(home_ + "/Esiste/ZVK.EXE"));
}

// The field's text is a short string: a path of 255 characters is used
// whole, one of 256 loses its last character.
TEST_F(InstallerTest, TheFieldTextIsUsedUpTo255Characters) {
  // Pieces of at most eight letters.
  std::string base = "C:";
  for (int i = 0; i < 27; ++i) base += "\\ABCDEFGH";
  const std::string fields[] = {base + "\\ABCDEFGH", base + "\\ABCDEFG\\Z", base + "\\ABCDEFG\\YZ"};
  for (const std::string& field : fields) {
    const std::size_t length = field.size();
    ASSERT_TRUE(length >= 254 && length <= 256);
    fs::remove_all(home_ + "/ABCDEFGH");
    halts_.clear();
    boxes_.clear();
    Create();
    Type(field);
    W().CreateButton->Click();
    EXPECT_EQ(halts_, std::vector<int>{0}) << length;
    std::string used = field.substr(0, std::min<std::size_t>(length, 255)).substr(3);
    std::replace(used.begin(), used.end(), '\\', '/');
    EXPECT_TRUE(boxes_.empty()) << length;
    EXPECT_TRUE(fs::exists(home_ + "/" + used + "/ZVK.EXE")) << length;
    if (length == 256) {
      EXPECT_FALSE(fs::exists(home_ + "/" + used + "Z"));
    }
  }
}

// The folder rule and the uninstallation read the field as a short string
// too: an installation in a folder of 254 or 255 characters is seen and
// removed, and a text of 256 characters stands for its first 255.
TEST_F(InstallerTest, AnInstallationInAFolderOf255CharactersIsSeenAndUninstalled) {
  std::string base = "C:";
  for (int i = 0; i < 27; ++i) base += "\\ABCDEFGH";
  struct Case {
    std::string field;
    std::string folder;  // the installed folder the field names
  } cases[] = {
      {base + "\\ABCDEFGH", base + "\\ABCDEFGH"},
      {base + "\\ABCDEFG\\Z", base + "\\ABCDEFG\\Z"},
      {base + "\\ABCDEFG\\YZ", base + "\\ABCDEFG\\Y"},
  };
  for (const Case& c : cases) {
    const std::size_t length = c.field.size();
    std::string host = c.folder.substr(2);
    std::replace(host.begin(), host.end(), '\\', '/');
    fs::remove_all(home_ + "/ABCDEFGH");
    Install(home_ + host);
    halts_.clear();
    boxes_.clear();
    Create();
    Type("x");
    Type(c.field);
    EXPECT_TRUE(W().DestroyButton->Enabled()) << length;
    EXPECT_FALSE(W().CreateButton->Enabled()) << length;
    EXPECT_TRUE(W().Label8->Visible()) << length;
    W().DestroyButton->Click();
    EXPECT_TRUE(boxes_.empty()) << length << ": " << (boxes_.empty() ? "" : boxes_[0].text);
    EXPECT_EQ(halts_, std::vector<int>{0}) << length;
    EXPECT_FALSE(fs::exists(home_ + host)) << length;
    EXPECT_TRUE(fs::is_directory(fs::path(home_ + host).parent_path())) << length;
  }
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

// Every path under `folder`, with the bytes of each file: what a test
// compares before and after.
std::map<std::string, std::string> Tree(const std::string& folder) {
  std::map<std::string, std::string> tree;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    const std::string name = fs::relative(e.path(), folder).string();
    if (e.is_symlink()) tree[name] = "link to " + fs::read_symlink(e.path()).string();
    else if (e.is_directory()) tree[name] = "folder";
    else tree[name] = ReadBytes(e.path().string());
  }
  return tree;
}

// A file size limit makes every write beyond it fail, as a full disk does.
class FullDisk {
 public:
  explicit FullDisk(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, saved_.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FullDisk() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }

 private:
  rlimit saved_{};
  void (*previous_)(int) = nullptr;
};

// A failed installation takes away every folder it made, the parents of the
// target included, and nothing that was there before it.
TEST_F(InstallerTest, AFailedInstallationLeavesTheHomeFolderAsItFoundIt) {
  const std::string stored = ReadBytes(medium_ + "/ZVK.EX");
  struct Case {
    const char* what;
    const char* field;
    std::vector<std::string> folders;  // there before, under the home folder
    std::vector<std::string> files;
  } cases[] = {
      {"nothing there", "C:\\Qdr\\Zvk", {}, {}},
      {"the parent there", "C:\\Qdr\\Zvk", {"Qdr"}, {}},
      {"the parent holding a file of the user's", "C:\\Qdr\\Zvk", {"Qdr"}, {"Qdr/lettera.txt"}},
      {"three levels, the first there", "C:\\Uno\\Due\\Tre\\", {"Uno"}, {}},
      {"the folder itself there", "C:\\Esiste", {"Esiste"}, {"Esiste/mio.txt"}},
  };
  for (const bool fullDisk : {false, true}) {
    for (const Case& c : cases) {
      const std::string what = std::string(c.what) + (fullDisk ? ", full disk" : ", damaged program file");
      fs::remove_all(home_);
      fs::create_directories(home_);
      for (const std::string& f : c.folders) fs::create_directories(home_ + "/" + f);
      for (const std::string& f : c.files) WriteBytes(home_ + "/" + f, "mine");
      WriteBytes(medium_ + "/ZVK.EX", fullDisk ? stored : stored.substr(0, stored.size() / 2));
      const auto before = Tree(home_);
      boxes_.clear();
      Create();
      Type(c.field);
      {
        // Room for every file but the program.
        std::optional<FullDisk> full;
        if (fullDisk) full.emplace(50000);
        W().CreateButton->Click();
      }
      ASSERT_EQ(BoxTexts().size(), 1u) << what;
      EXPECT_NE(boxes_[0].text.find("ZVK.EXE"), std::string::npos) << what << ": " << boxes_[0].text;
      EXPECT_EQ(Tree(home_), before) << what;
    }
  }
  EXPECT_TRUE(halts_.empty());
}

// A folder that cannot be made (a file of that name is in the way, or the
// drive does not exist): the installer says so, makes, copies and
// registers nothing, and stays open.
TEST_F(InstallerTest, AFolderThatCannotBeMadeIsReportedAndNothingIsDone) {
  WriteBytes(home_ + "/mio.txt", "mine");
  const auto before = Tree(home_);
  for (const char* field : {"C:\\mio.txt", "C:\\mio.txt\\Zvk", "Q:\\Zvk"}) {
    boxes_.clear();
    commands_.clear();
    StartServer();
    Create();
    Type(field);
    W().CreateButton->Click();
    StopServer();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Non è stato possibile creare la cartella " + std::string(field) + "."})
        << field;
    EXPECT_TRUE(commands_.empty()) << field;
    EXPECT_EQ(Tree(home_), before) << field;
    EXPECT_FALSE(W().Gauge1->Visible()) << field;
    EXPECT_EQ(vcl::Screen()->Cursor(), vcl::crDefault) << field;
  }
  EXPECT_TRUE(halts_.empty());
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
  // A caption changed while the window shows is found as it now reads.
  window_->SetCaption("Marvetti - Lessigrafo");
  EXPECT_TRUE(win::FindWindow(nullptr, "Marvetti - Lessigrafo"));
  EXPECT_FALSE(win::FindWindow(nullptr, "Marvetti  Quadernia +"));
  window_->SetCaption("Marvetti  Quadernia +");
  EXPECT_FALSE(win::FindWindow(nullptr, "Marvetti - Lessigrafo"));
  window_->Hide();
  EXPECT_FALSE(win::FindWindow(nullptr, "Marvetti  Quadernia +"));
}

// Installers started at the same instant, each with an environment of its
// own: exactly one opens its window, every other says that one runs.
TEST_F(InstallerTest, OfInstallersStartedTogetherExactlyOneOpensItsWindow) {
  vcl::Application()->SetTitle("");  // this process is none of them
  auto envs = ProbeEnvironments(root_);
  for (auto& env : envs) env.push_back("QT_QPA_PLATFORM=offscreen");
  const std::string refusal = "message: Il programma di installazione \xE8 gi\xE0 in esecuzione";
  for (int round = 0; round < 8; ++round) {
    StartSignal go;
    std::vector<std::unique_ptr<Probe>> installers;
    for (const auto& env : envs) installers.push_back(std::make_unique<Probe>(std::vector<std::string>{run_, tmp_, "installer", "300"}, env, go.input()));
    for (auto& p : installers) ASSERT_EQ(p->ReadLine(), "ready");
    go.Give();
    int windows = 0, refusals = 0;
    for (auto& p : installers) {
      const auto lines = p->Lines();
      if (lines == std::vector<std::string>{"window"}) ++windows;
      else if (lines == std::vector<std::string>{refusal}) ++refusals;
      else ADD_FAILURE() << "round " << round << ": " << (lines.empty() ? "nothing" : lines[0]);
      EXPECT_EQ(p->Wait(), 0);
    }
    EXPECT_EQ(windows, 1) << "round " << round;
    EXPECT_EQ(refusals, static_cast<int>(envs.size()) - 1) << "round " << round;
  }
}

// The second installer runs as a program of its own, so that one which
// wrongly opens its window ends the test rather than waiting in its loop.
// The title looked for is the application title (one blank), not the
// window caption (two blanks).
TEST_F(InstallerTest, ASecondInstallerSaysSoAndHalts) {
  vcl::Application()->SetTitle("");
  auto env = ProbeEnvironments(root_)[0];
  env.push_back("QT_QPA_PLATFORM=offscreen");
  const std::pair<const char*, const char*> cases[] = {
      {"Marvetti Quadernia +", "message: Il programma di installazione \xE8 gi\xE0 in esecuzione"},
      {"Marvetti  Quadernia +", "window"},
  };
  for (const auto& [running, says] : cases) {
    auto first = win::MarkWindow(running);
    ASSERT_TRUE(first);
    StartSignal go;
    Probe second({run_, tmp_, "installer", "0"}, env, go.input());
    ASSERT_EQ(second.ReadLine(), "ready");
    go.Give();
    EXPECT_EQ(second.Lines(), std::vector<std::string>{says}) << running;
    EXPECT_EQ(second.Wait(), 0) << running;
  }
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

// An installed file made read-only since stays; the removal then fails as
// for a file of the user's.
TEST_F(InstallerTest, AReadOnlyInstalledFileStaysAndTheFolderWithIt) {
  Install(home_ + "/Qdr/Zvk");
  ::chmod((home_ + "/Qdr/Zvk/ZVK.ICO").c_str(), 0444);
  Create();
  W().DestroyButton->Click();
  ASSERT_EQ(BoxTexts(), std::vector<std::string>{"File access denied."});
  EXPECT_EQ(boxes_[0].caption, "Marvetti Quadernia +");
  EXPECT_TRUE(halts_.empty());
  EXPECT_EQ(Tree(home_ + "/Qdr/Zvk"), (std::map<std::string, std::string>{{"ZVK.ICO", Files().back().content}}));
  EXPECT_EQ(vcl::Screen()->Cursor(), vcl::crDefault);
}

// Uninstalling from a medium whose root holds none of the installation's
// names deletes the scratch file only; the folder goes when nothing else
// was in it.
TEST_F(InstallerTest, AMediumWithoutTheInstallationsNamesDeletesOnlyTheScratchFile) {
  for (const MediumFile& f : Files()) fs::remove(medium_ + "/" + f.medium);
  WriteBytes(medium_ + "/ALTRO.TXT", "other");
  Install(home_ + "/Qdr/Zvk");
  auto expected = Tree(home_ + "/Qdr/Zvk");
  expected.erase("testo.rtf");
  Create();
  W().DestroyButton->Click();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"File access denied."});
  EXPECT_EQ(Tree(home_ + "/Qdr/Zvk"), expected);

  fs::remove_all(home_ + "/Qdr/Zvk");
  WriteBytes(home_ + "/Qdr/Zvk/testo.rtf", "scratch");
  boxes_.clear();
  W().DestroyButton->Click();
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(halts_, std::vector<int>{0});
  EXPECT_FALSE(fs::exists(home_ + "/Qdr/Zvk"));
}

// Files of the user's that share a name with the medium's: the installer's
// own (never installed), a name as it stands on the medium before its
// extension is completed, a name that differs from an installed one in case
// only, and a folder named as the medium's. Each stays, with everything
// else of the user's, and only the installation's files go.
TEST_F(InstallerTest, UninstallingLeavesTheUsersFilesNamedAsTheMediumsFiles) {
  const char* const names[] = {"SETUP.EXE", "setup.exe", "ZVK.EX", "zvk.ico", "Zvk.Exe", "SYSTEM/PROGMAN"};
  for (const char* name : names) {
    fs::remove_all(home_ + "/Qdr");
    Install(home_ + "/Qdr/Zvk");
    WriteBytes(home_ + "/Qdr/Zvk/" + name, "mine");
    boxes_.clear();
    Create();
    W().DestroyButton->Click();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"File access denied."}) << name;
    std::map<std::string, std::string> left = {{name, "mine"}};
    if (const char* slash = std::strchr(name, '/')) left[std::string(name, slash)] = "folder";
    EXPECT_EQ(Tree(home_ + "/Qdr/Zvk"), left) << name;
  }
  EXPECT_TRUE(halts_.empty());
}

// The folder is a link to another (the files went through it): the files of
// the installation go from the folder it leads to, the link goes as a folder
// would, and the folder it leads to stays, with whatever else it holds.
TEST_F(InstallerTest, UninstallingALinkedFolderRemovesTheLinkNeverWhatItLeadsTo) {
  const std::string elsewhere = root_ / "elsewhere";
  fs::create_directories(elsewhere);
  fs::create_directories(home_ + "/Qdr");
  fs::create_directory_symlink(elsewhere, home_ + "/Qdr/Zvk");
  StartServer();
  Create();
  Type("C:\\Qdr\\Zvk");
  W().CreateButton->Click();
  StopServer();
  ASSERT_EQ(halts_, std::vector<int>{0});
  ASSERT_TRUE(fs::exists(elsewhere + "/ZVK.EXE"));
  WriteBytes(elsewhere + "/testo.rtf", "scratch");
  WriteBytes(elsewhere + "/lettera.txt", "mine");

  // While it leads to a file of the user's: the installation's files go, the
  // link stays, and every try says why, as for a folder.
  halts_.clear();
  for (int attempt = 0; attempt < 2; ++attempt) {
    boxes_.clear();
    Create();
    W().DestroyButton->Click();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, "File access denied.") << attempt;
    EXPECT_TRUE(halts_.empty());
    EXPECT_TRUE(fs::is_symlink(home_ + "/Qdr/Zvk"));
    EXPECT_EQ(Tree(elsewhere), (std::map<std::string, std::string>{{"lettera.txt", "mine"}}));
  }
  // Once what it leads to is empty: the link goes, the folder it leads to stays.
  fs::remove(elsewhere + "/lettera.txt");
  boxes_.clear();
  W().DestroyButton->Click();
  EXPECT_TRUE(boxes_.empty()) << (boxes_.empty() ? "" : boxes_[0].text);
  EXPECT_EQ(halts_, std::vector<int>{0});
  EXPECT_FALSE(fs::exists(fs::symlink_status(home_ + "/Qdr/Zvk")));
  EXPECT_TRUE(fs::is_directory(elsewhere));
  EXPECT_TRUE(fs::is_empty(elsewhere));
  EXPECT_TRUE(fs::is_directory(home_ + "/Qdr"));
}

TEST_F(InstallerTest, UninstallingIsRefusedWhileTheMainProgramRuns) {
  Install(home_ + "/Qdr/Zvk");
  auto running = win::MarkWindow(inst::kMainProgramTitle);
  StartServer();
  Create();
  W().DestroyButton->Click();
  StopServer();
  EXPECT_TRUE(commands_.empty());  // the item stays
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Chiudi il programma prima di disinstallarlo"});
  EXPECT_EQ(boxes_[0].caption, "Warning");
  EXPECT_EQ(atBox_.back().cursor, vcl::crDefault);  // refused before anything began
  EXPECT_EQ(halts_, std::vector<int>{0});
  EXPECT_TRUE(fs::exists(home_ + "/Qdr/Zvk/ZVK.EXE"));
}

// The main program started in another environment (from the desktop, with
// its runtime folder) than the installer (after su, over ssh).
TEST_F(InstallerTest, UninstallingIsRefusedWhileTheMainProgramRunsInAnotherEnvironment) {
  Install(home_ + "/Qdr/Zvk");
  const auto envs = ProbeEnvironments(root_);
  for (const auto& env : envs) {
    StartSignal end;
    Probe workbench({run_, tmp_, "mark", inst::kMainProgramTitle}, env, end.input());
    ASSERT_EQ(workbench.ReadLine(), "ready");
    boxes_.clear();
    halts_.clear();
    Create();
    W().DestroyButton->Click();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Chiudi il programma prima di disinstallarlo"}) << env[0];
    EXPECT_EQ(halts_, std::vector<int>{0});
    EXPECT_TRUE(fs::exists(home_ + "/Qdr/Zvk/ZVK.EXE"));
    end.Give();
    EXPECT_EQ(workbench.Wait(), 0);
  }
}

TEST_F(InstallerTest, UninstallingAMissingFolderSaysSoAndStays) {
  Create();
  W().DestroyButton->Click();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"La cartella indicata non esiste"});
  EXPECT_EQ(atBox_.back().cursor, vcl::crHourGlass);  // the uninstallation had begun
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
