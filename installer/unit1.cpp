#include "unit1.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>

#include "rtl/dospath.h"
#include "rtl/fileops.h"
#include "rtl/ioerror.h"
#include "rtl/system.h"
#include "setup.h"
#include "vcl/application.h"
#include "vcl/dialogs.h"
#include "win/findwindow.h"

namespace inst {

TForm1* Form1 = nullptr;

namespace {

// Texts are in code page 1252, as every text of the class library.
void Inform(const std::string& text) { vcl::MessageDlg(text, vcl::TMsgDlgType::mtInformation, vcl::mbOK, 0); }

// The folder field's text without one trailing "\".
std::string WithoutTrailingBackslash(std::string t) {
  if (!t.empty() && t.back() == '\\') t.pop_back();
  return t;
}

// True when `target` names the root of the current drive, where copying
// would write the medium's files onto themselves.
bool NamesMediumRoot(const std::string& target) {
  if (target.empty()) return true;
  std::string t = target;
  if (t.size() == 2 && t[1] == ':') t += '\\';
  const auto host = rtl::ResolveDosPath(t);
  const auto root = rtl::ResolveDosPath("\\");
  if (!host || !root) return false;
  char a[PATH_MAX], b[PATH_MAX];
  return ::realpath(host->c_str(), a) && ::realpath(root->c_str(), b) && std::string(a) == b;
}

// Removes the folders an installation made, the deepest first; one that
// holds something stays.
void RemoveMadeFolders(const std::vector<std::string>& made) {
  rtl::IoChecksOff unchecked;
  for (auto it = made.rbegin(); it != made.rend(); ++it) {
    rtl::RmDir(*it);
    rtl::IOResult();
  }
}

// Removes what a failed installation wrote: the files it created and the
// folders it made.
void RemovePartialInstallation(const std::string& target, const std::vector<std::string>& written,
                               const std::vector<std::string>& made) {
  for (const std::string& name : written) rtl::DeleteFile(target + "\\" + CompleteName(name));
  RemoveMadeFolders(made);
}

}  // namespace

TForm1::TForm1(vcl::TComponent* owner) : vcl::TForm(owner) {
  RegisterHandler<vcl::TNotifyEvent>("FormCreate", [this](vcl::TComponent* s) { FormCreate(s); });
  RegisterHandler<vcl::TNotifyEvent>("DirNameChange", [this](vcl::TComponent* s) { DirNameChange(s); });
  RegisterHandler<vcl::TNotifyEvent>("BtnEsciClick", [this](vcl::TComponent* s) { BtnEsciClick(s); });
  RegisterHandler<vcl::TNotifyEvent>("CreateButtonClick", [this](vcl::TComponent* s) { CreateButtonClick(s); });
  RegisterHandler<vcl::TNotifyEvent>("DestroyButtonClick", [this](vcl::TComponent* s) { DestroyButtonClick(s); });
  Form1 = this;
  LoadLayout(":/forms/TFORM1.json");
}

void TForm1::Loaded() {
  Bind(Label3, "Label3");
  Bind(Label5, "Label5");
  Bind(Gauge1, "Gauge1");
  Bind(Image1, "Image1");
  Bind(Label1, "Label1");
  Bind(Label2, "Label2");
  Bind(Shape2, "Shape2");
  Bind(Shape3, "Shape3");
  Bind(Label6, "Label6");
  Bind(Label8, "Label8");
  Bind(Shape1, "Shape1");
  Bind(CreateButton, "CreateButton");
  Bind(DestroyButton, "DestroyButton");
  Bind(BtnEsci, "BtnEsci");
  Bind(DirName, "DirName");
  Bind(DdeClient, "DdeClient");
}

void TForm1::FormCreate(vcl::TComponent*) { DirName->SetText(kDefaultFolder); }

void TForm1::OfferInstalling(bool install) {
  CreateButton->SetEnabled(install);
  DestroyButton->SetEnabled(!install);
  Label6->SetVisible(install);
  Label8->SetVisible(!install);
}

void TForm1::RefusePath() {
  Inform("Unit\xE0 disco o percorso errati");
  DirName->SetText(kDefaultFolder);
}

void TForm1::DirNameChange(vcl::TComponent*) {
  const rtl::ShortString<255> t(DirName->Text());
  if (CheckTargetPath(t)) {
    RefusePath();  // the new text runs this rule again, nested
    return;
  }
  if (rtl::DirectoryExists(t.str()))
    OfferInstalling(!rtl::FileExists(t.str() + kInstallationMark));
  else
    OfferInstalling(true);
}

void TForm1::BtnEsciClick(vcl::TComponent*) { rtl::Halt(0); }

void TForm1::CreateButtonClick(vcl::TComponent*) {
  const std::string t0 = rtl::ShortString<255>(DirName->Text()).str();
  const std::string target = WithoutTrailingBackslash(t0);
  if (CheckTargetPath(rtl::ShortString<255>(t0)) || NamesMediumRoot(target)) {
    RefusePath();
    return;
  }
  std::vector<std::string> made;  // the folders this installation creates
  if (rtl::DirectoryExists(t0)) {
    if (rtl::FileExists(t0 + kInstallationMark)) {
      Inform("Il programma \xE8 gi\xE0 installato nella cartella indicata");
      return;
    }
  } else {
    if (rtl::DiskFree(kDriveC) < kFreeSpaceNeeded) {
      const std::int64_t free = rtl::DiskFree(kDriveC);
      Inform("Per installare il programma devi avere almeno 3,9 Mb liberi sul disco fisso. Sul tuo disco fisso ci "
             "sono soltanto " +
             FormatMegabytes(static_cast<std::int32_t>(free)).str() +
             " Mb liberi.");
      rtl::Halt(0);
      return;
    }
    try {
      rtl::ForceDirectories(t0, &made);
    } catch (const rtl::EInOutError&) {
      // Dropped: whether the folder is there is asked next.
    }
    if (!rtl::DirectoryExists(t0)) {
      RemoveMadeFolders(made);
      Inform("Non \xE8 stato possibile creare la cartella " + t0 + ".");
      return;
    }
  }

  const std::vector<std::string> files = MediumFiles();
  int count = 0;
  for (const std::string& name : files)
    if (name != kSetupName) ++count;
  Gauge1->SetMaxValue(count);
  Gauge1->SetVisible(true);
  vcl::Screen()->SetCursor(vcl::crHourGlass);

  std::vector<std::string> written, failed;
  for (const std::string& name : MediumFiles()) {
    Gauge1->SetProgress(Gauge1->Progress() + 1);
    if (name == kSetupName) continue;
    if (CopyAndExpandFile(name, "", target)) written.push_back(name);
    else failed.push_back(name);
  }
  Gauge1->SetProgress(count);
  Gauge1->SetVisible(false);

  if (!failed.empty()) {
    // A failed copy is not an installation: nothing of it stays and nothing
    // is registered.
    for (const std::string& name : failed) rtl::DeleteFile(target + "\\" + CompleteName(name));
    RemovePartialInstallation(target, written, made);
    vcl::Screen()->SetCursor(vcl::crDefault);
    std::string list;
    for (const std::string& name : failed) list += (list.empty() ? "" : ", ") + CompleteName(name);
    Inform("Non \xE8 stato possibile installare nella cartella " + target + " questi file: " + list + ".");
    return;
  }
  SendInstallSequence(*DdeClient, target);
  vcl::Screen()->SetCursor(vcl::crDefault);
  rtl::Halt(0);
}

void TForm1::DestroyButtonClick(vcl::TComponent*) {
  if (win::FindWindow(nullptr, kMainProgramTitle)) {
    vcl::MessageDlg("Chiudi il programma prima di disinstallarlo", vcl::TMsgDlgType::mtWarning, vcl::mbOK, 0);
    rtl::Halt(0);
    return;
  }
  vcl::Screen()->SetCursor(vcl::crHourGlass);
  const std::string t0 = rtl::ShortString<255>(DirName->Text()).str();
  if (!rtl::DirectoryExists(t0)) {
    Inform("La cartella indicata non esiste");
    vcl::Screen()->SetCursor(vcl::crDefault);
    return;
  }
  SendUninstallSequence(*DdeClient);
  // The paths are built from the folder without a trailing "\", as the
  // installation builds them.
  const std::string folder = WithoutTrailingBackslash(t0);
  for (const std::string& name : MediumFiles())
    if (name != kSetupName) rtl::DeleteFile(folder + "\\" + CompleteName(name));
  rtl::DeleteFile(folder + "\\" + kScratchFile);
  try {
    rtl::RmDir(folder);
  } catch (...) {
    vcl::Screen()->SetCursor(vcl::crDefault);
    throw;  // to the application's exception box
  }
  vcl::Screen()->SetCursor(vcl::crDefault);
  rtl::Halt(0);
}

int RunInstaller() {
  // The medium is the folder that holds the running program: its own drive,
  // and the current one.
  const std::string self = QCoreApplication::applicationDirPath().toStdString();
  if (const char drive = rtl::AddDrive(self)) rtl::ChDir(std::string(1, drive) + ":\\");
  // The test and the taking of the title are one step, so that of several
  // installers started together exactly one goes on. The claim is held
  // until the installer ends.
  static std::unique_ptr<win::TitleClaim> instance;
  instance = win::ClaimTitle(kApplicationTitle);
  if (!instance) {
    Inform("Il programma di installazione \xE8 gi\xE0 in esecuzione");
    rtl::Halt(0);
    return 0;
  }
  vcl::Application()->SetTitle(kApplicationTitle);
  vcl::Application()->CreateForm(Form1);
  return vcl::Application()->Run();
}

}  // namespace inst
