#include "dialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <vector>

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

constexpr QChar kWordJoiner(0x2060);      // no line break here
constexpr QChar kZeroWidthSpace(0x200B);  // a line break may come here

bool IsBlank(QChar c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The places inside a word where a line could break.
std::vector<qsizetype> BreaksInside(const QString& word, QTextBoundaryFinder::BoundaryType type) {
  std::vector<qsizetype> at;
  QTextBoundaryFinder finder(type, word);
  for (qsizetype b = finder.toNextBoundary(); b > 0 && b < word.size(); b = finder.toNextBoundary()) at.push_back(b);
  return at;
}

QString WithMarks(const QString& word, const std::vector<qsizetype>& at, QChar mark) {
  QString out;
  qsizetype from = 0;
  for (qsizetype b : at) {
    out += QStringView(word).mid(from, b - from);
    out += mark;
    from = b;
  }
  out += QStringView(word).mid(from);
  return out;
}

// Where a word too wide for any line breaks: where a line could break
// inside it and before each backslash of a path; a piece still too wide for
// a line is cut where it fills one.
std::vector<qsizetype> BreaksOfAWideWord(const QString& word, const QFontMetrics& metrics, int width) {
  std::vector<qsizetype> pieces = BreaksInside(word, QTextBoundaryFinder::Line);
  for (qsizetype i = 1; i < word.size(); ++i)
    if (word[i] == '\\') pieces.push_back(i);
  std::sort(pieces.begin(), pieces.end());
  pieces.erase(std::unique(pieces.begin(), pieces.end()), pieces.end());
  pieces.push_back(word.size());
  std::vector<qsizetype> ends = BreaksInside(word, QTextBoundaryFinder::Grapheme);
  ends.push_back(word.size());
  std::vector<qsizetype> out;
  qsizetype from = 0;
  for (qsizetype to : pieces) {
    qsizetype line = from;  // where the piece's current line starts
    qsizetype fits = from;  // the last end of a letter that still fits on it
    for (qsizetype end : ends) {
      if (end <= from || end > to) continue;
      if (fits > line && metrics.horizontalAdvance(word.mid(line, end - line)) > width) {
        out.push_back(fits);
        line = fits;
      }
      fits = end;
    }
    if (to < word.size()) out.push_back(to);
    from = to;
  }
  return out;
}

// The text with its lines breaking at blanks only, as the platform's message
// boxes break them: a word joiner goes wherever else a line could break, so
// that a path ("C:\Qdr\Zvk.") or a hyphenated word stays whole. Given the
// widest line a box can hold (`width` in `metrics`), a word wider than that
// breaks as it must (BreaksOfAWideWord), so that nothing is cut off.
QString BreakAtBlanksOnly(const QString& text, const QFontMetrics* metrics = nullptr, int width = 0) {
  QString out;
  for (qsizetype i = 0; i < text.size();) {
    if (IsBlank(text[i])) {
      out += text[i++];
      continue;
    }
    qsizetype end = i;
    while (end < text.size() && !IsBlank(text[end])) ++end;
    const QString word = text.mid(i, end - i);
    i = end;
    if (!metrics || metrics->horizontalAdvance(word) <= width)
      out += WithMarks(word, BreaksInside(word, QTextBoundaryFinder::Line), kWordJoiner);
    else
      out += WithMarks(word, BreaksOfAWideWord(word, *metrics, width), kZeroWidthSpace);
  }
  return out;
}

// A message box whose lines break at blanks only. Its text cannot be
// selected, as in the platform's message boxes (a selection would carry the
// marks that steer the breaks along); Ctrl+C copies the message as written.
class MessageBoxWindow : public QMessageBox {
 public:
  MessageBoxWindow(QWidget* parent, QString message) : QMessageBox(parent), message_(std::move(message)) {
    setTextFormat(Qt::PlainText);  // a message naming a file "<b>" is no markup
    setTextInteractionFlags(Qt::NoTextInteraction);
    setText(BreakAtBlanksOnly(message_));
  }

 protected:
  void showEvent(QShowEvent* e) override {
    QMessageBox::showEvent(e);
    // The box now has its size. A word wider than the widest box that the
    // screen allows would be cut at the box's edge: such a word breaks.
    if (auto* label = findChild<QLabel*>("qt_msgbox_label")) {
      const QFontMetrics metrics(label->font());
      const QString text = BreakAtBlanksOnly(message_, &metrics, label->contentsRect().width());
      if (text != label->text()) setText(text);
    }
  }
  void keyPressEvent(QKeyEvent* e) override {
    if (e->matches(QKeySequence::Copy)) {
      if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(message_);
      return;
    }
    QMessageBox::keyPressEvent(e);
  }

 private:
  QString message_;
};

DialogAnswer RealMessageBox(const DialogRequest& r) {
  MessageBoxWindow box(QApplication::activeWindow(), Q(r.text));
  box.setWindowTitle(Q(r.caption));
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
