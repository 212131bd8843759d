#include "dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonArray>
#include <QLineEdit>
#include <QMessageBox>

#include "rtl/cp1252.h"
#include "rtl/dospath.h"
#include "vcl/application.h"
#include "vcl/properties.h"

namespace vcl {
namespace {

const UnitRegistrar kRegistrar([] {
  RegisterComponentClass("TOpenDialog", [](TComponent* o, TControl*) { return new TOpenDialog(o); });
});

// "Text|*.TXT|All|*.*" as a Qt file dialog filter.
std::string QtFilter(const std::string& filter) {
  std::string out;
  std::size_t pos = 0;
  while (pos < filter.size()) {
    std::size_t bar = filter.find('|', pos);
    const std::string label = filter.substr(pos, bar - pos);
    std::string pattern;
    if (bar != std::string::npos) {
      std::size_t next = filter.find('|', bar + 1);
      pattern = filter.substr(bar + 1, next == std::string::npos ? std::string::npos : next - bar - 1);
      pos = next == std::string::npos ? filter.size() : next + 1;
    } else {
      pos = filter.size();
    }
    for (char& c : pattern)
      if (c == ';') c = ' ';
    if (!out.empty()) out += ";;";
    // A label that already shows its pattern ("Testo (*.TXT)") keeps it once.
    const std::string shown = "(" + pattern + ")";
    const bool hasPattern = label.size() >= shown.size() && label.compare(label.size() - shown.size(), shown.size(), shown) == 0;
    out += hasPattern ? label : label + " " + shown;
  }
  return out;
}

DialogInterceptor& Interceptor() {
  static DialogInterceptor interceptor;
  return interceptor;
}

QString Q(const std::string& cp1252) { return QString::fromStdString(rtl::Cp1252ToUtf8(cp1252)); }

DialogAnswer RealMessageBox(const DialogRequest& r) {
  QMessageBox box(QApplication::activeWindow());
  box.setWindowTitle(Q(r.caption));
  box.setText(Q(r.text));
  switch (r.flags & 0xF0) {
    case MB_ICONSTOP: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
  }
  struct B {
    QMessageBox::StandardButton button;
    int id;
  };
  std::vector<B> buttons;
  switch (r.flags & 0x0F) {
    case MB_OKCANCEL: buttons = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}}; break;
    case MB_YESNOCANCEL:
      buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
      break;
    case MB_YESNO: buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}}; break;
    default: buttons = {{QMessageBox::Ok, IDOK}}; break;
  }
  for (const auto& b : buttons) box.addButton(b.button);
  box.exec();
  const auto chosen = box.standardButton(box.clickedButton());
  for (const auto& b : buttons)
    if (b.button == chosen) return {b.id, {}};
  return {buttons.size() > 1 ? IDCANCEL : IDOK, {}};
}

// The existing file that a chosen name stands for, matched without regard to
// case as every file name of the program is ("breve" with the default
// extension "TXT" finds "breve.txt"); the name itself when none is found.
QString ExistingFileOf(const QString& chosen) {
  if (QFileInfo::exists(chosen)) return chosen;
  if (const auto dos = rtl::HostToDos(chosen.toStdString()))
    if (const auto host = rtl::ResolveDosPath(*dos)) {
      const QString found = QString::fromStdString(*host);
      if (QFileInfo(found).isFile()) return found;
    }
  return chosen;
}

// A file dialog that takes a typed name for the existing file of that name
// in any case.
class OpenFileDialog : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;

 protected:
  void accept() override {
    const QStringList files = selectedFiles();
    if (files.size() == 1) {
      const QString found = ExistingFileOf(files.first());
      // The name field holds the focus, where selectFile leaves it as typed.
      if (found != files.first()) {
        if (auto* edit = findChild<QLineEdit*>("fileNameEdit")) edit->setText(found);
        else selectFile(found);
      }
    }
    QFileDialog::accept();
  }
};

DialogAnswer RealOpenFile(const DialogRequest& r) {
  QString dir;
  if (!r.initialDir.empty())
    if (auto host = rtl::ResolveDosPath(r.initialDir)) dir = QString::fromStdString(*host);
  OpenFileDialog dialog(QApplication::activeWindow(), Q(r.caption), dir, Q(r.filter));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // Without ofFileMustExist the name of a file that is not there is taken too.
  dialog.setFileMode(r.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  dialog.setDefaultSuffix(Q(r.defaultExt));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {IDCANCEL, {}};
  const QString file = ExistingFileOf(dialog.selectedFiles().first());
  return {IDOK, rtl::HostToDos(file.toStdString()).value_or(rtl::Utf8ToCp1252(file.toStdString()))};
}

}  // namespace

DialogAnswer ShowModalDialog(const DialogRequest& request) {
  if (Interceptor()) return Interceptor()(request);
  return request.kind == DialogKind::OpenFile ? RealOpenFile(request) : RealMessageBox(request);
}

void SetDialogInterceptor(DialogInterceptor interceptor) { Interceptor() = std::move(interceptor); }

int MessageDlg(const std::string& text, TMsgDlgType type, unsigned buttons, int) {
  static const char* const kCaptions[] = {"Warning", "Error", "Information", "Confirm"};
  static const unsigned kIcons[] = {MB_ICONEXCLAMATION, MB_ICONSTOP, MB_ICONINFORMATION, MB_ICONQUESTION};
  const int kind = static_cast<int>(type);
  const std::string caption = type == TMsgDlgType::mtCustom ? Application()->Title() : kCaptions[kind];
  unsigned flags = type == TMsgDlgType::mtCustom ? 0 : kIcons[kind];
  if ((buttons & (mbYes | mbNo)) == (mbYes | mbNo)) flags |= (buttons & mbCancel) ? MB_YESNOCANCEL : MB_YESNO;
  else if (buttons & mbCancel) flags |= MB_OKCANCEL;
  return MessageBox(text, caption, flags);
}

int MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
  DialogRequest r;
  r.kind = DialogKind::MessageBox;
  r.text = text;
  r.caption = caption;
  r.flags = flags;
  return ShowModalDialog(r).result;
}

bool TOpenDialog::Execute() {
  DialogRequest r;
  r.kind = DialogKind::OpenFile;
  r.caption = Title;
  r.filter = QtFilter(Filter);
  r.initialDir = InitialDir;
  r.fileName = FileName;
  r.defaultExt = DefaultExt;
  r.pathMustExist = Options.count(TOpenOption::ofPathMustExist) > 0;
  r.fileMustExist = Options.count(TOpenOption::ofFileMustExist) > 0;
  const DialogAnswer a = ShowModalDialog(r);
  if (a.result != IDOK) return false;
  FileName = a.fileName;
  return true;
}

bool TOpenDialog::SetProperty(const std::string& name, const QJsonValue& v, LayoutContext& ctx) {
  if (name == "FileName") FileName = TextFromLayout(v);
  else if (name == "Filter") Filter = TextFromLayout(v);
  else if (name == "InitialDir") InitialDir = TextFromLayout(v);
  else if (name == "Title") Title = TextFromLayout(v);
  else if (name == "DefaultExt") DefaultExt = TextFromLayout(v);
  else if (name == "Options") {
    static const std::pair<const char*, TOpenOption> kOptions[] = {
        {"ofReadOnly", TOpenOption::ofReadOnly},
        {"ofOverwritePrompt", TOpenOption::ofOverwritePrompt},
        {"ofHideReadOnly", TOpenOption::ofHideReadOnly},
        {"ofNoChangeDir", TOpenOption::ofNoChangeDir},
        {"ofShowHelp", TOpenOption::ofShowHelp},
        {"ofNoValidate", TOpenOption::ofNoValidate},
        {"ofAllowMultiSelect", TOpenOption::ofAllowMultiSelect},
        {"ofExtensionDifferent", TOpenOption::ofExtensionDifferent},
        {"ofPathMustExist", TOpenOption::ofPathMustExist},
        {"ofFileMustExist", TOpenOption::ofFileMustExist},
        {"ofCreatePrompt", TOpenOption::ofCreatePrompt},
        {"ofShareAware", TOpenOption::ofShareAware},
        {"ofNoReadOnlyReturn", TOpenOption::ofNoReadOnlyReturn},
        {"ofNoTestFileCreate", TOpenOption::ofNoTestFileCreate}};
    Options.clear();
    for (const auto& o : v.toArray()) Options.insert(EnumFromLayout(o, kOptions, "option of " + Name));
  } else return TComponent::SetProperty(name, v, ctx);
  return true;
}

}  // namespace vcl
