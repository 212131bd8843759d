// Dialogs of the class library. Every modal dialog and message box of the
// programs goes through one function, ShowModalDialog, which tests can
// intercept and answer.
#pragma once

#include <functional>
#include <string>
#include <set>

#include "vcl/controls.h"

namespace vcl {

// Message box flags and results, as the platform numbers them.
inline constexpr unsigned MB_OK = 0x0000;
inline constexpr unsigned MB_OKCANCEL = 0x0001;
inline constexpr unsigned MB_YESNOCANCEL = 0x0003;
inline constexpr unsigned MB_YESNO = 0x0004;
inline constexpr unsigned MB_ICONHAND = 0x0010;
inline constexpr unsigned MB_ICONSTOP = MB_ICONHAND;
inline constexpr unsigned MB_ICONQUESTION = 0x0020;
inline constexpr unsigned MB_ICONEXCLAMATION = 0x0030;
inline constexpr unsigned MB_ICONINFORMATION = 0x0040;
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

enum class DialogKind { MessageBox, OpenFile };

struct DialogRequest {
  DialogKind kind = DialogKind::MessageBox;
  std::string caption;  // code page 1252
  std::string text;     // code page 1252
  unsigned flags = MB_OK;
  // Open-file dialogs.
  std::string filter;
  std::string initialDir;
  std::string fileName;
  std::string defaultExt;       // added to a typed name without extension
  bool pathMustExist = false;   // the chosen file's folder must exist
  bool fileMustExist = false;   // the chosen file must exist
};

struct DialogAnswer {
  int result = IDOK;     // the button chosen; for a file dialog IDOK or IDCANCEL
  std::string fileName;  // the file chosen (DOS name, code page 1252)
};

using DialogInterceptor = std::function<DialogAnswer(const DialogRequest&)>;

DialogAnswer ShowModalDialog(const DialogRequest& request);
// Replaces the real dialogs; an empty interceptor restores them.
void SetDialogInterceptor(DialogInterceptor interceptor);

// A message box. Its lines break at blanks only (a path stays whole unless
// it is wider than the screen allows); its text is plain, cannot be selected
// and is copied whole with Ctrl+C. Enter and Esc act on the box alone.
int MessageBox(const std::string& text, const std::string& caption, unsigned flags = MB_OK);

// The class library's message dialog: a text with the icon and caption of its
// kind ("Warning", "Error", "Information", "Confirm"; the application title
// for mtCustom) and the buttons asked for. Returns the button chosen (IDOK,
// IDCANCEL, IDYES, IDNO).
enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn : unsigned { mbYes = 1, mbNo = 2, mbOK = 4, mbCancel = 8 };
int MessageDlg(const std::string& text, TMsgDlgType type, unsigned buttons, int helpCtx = 0);

enum class TOpenOption {
  ofReadOnly, ofOverwritePrompt, ofHideReadOnly, ofNoChangeDir, ofShowHelp, ofNoValidate, ofAllowMultiSelect,
  ofExtensionDifferent, ofPathMustExist, ofFileMustExist, ofCreatePrompt, ofShareAware, ofNoReadOnlyReturn,
  ofNoTestFileCreate
};

// The file-open dialog; Execute goes through ShowModalDialog. Of its
// options, ofPathMustExist and ofFileMustExist take effect; the dialog shows
// no read-only box and never changes the current folder.
class TOpenDialog : public TComponent {
 public:
  explicit TOpenDialog(TComponent* owner) : TComponent(owner) {}
  std::string FileName;  // DOS name, code page 1252
  std::string Filter;    // "Text|*.TXT|All|*.*"
  std::string InitialDir;
  std::string Title;
  std::string DefaultExt;  // without the dot
  std::set<TOpenOption> Options;
  // True when the user chose a file; FileName then names it.
  bool Execute();
  bool SetProperty(const std::string& name, const QJsonValue& value, LayoutContext& ctx) override;
};

}  // namespace vcl
