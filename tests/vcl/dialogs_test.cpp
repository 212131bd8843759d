// The real dialogs and message boxes (no interceptor), shown over a form as
// the programs show them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <functional>
#include <string>

#include "rtl/cp1252.h"
#include "rtl/dospath.h"
#include "vcl/application.h"
#include "vcl/dialogs.h"
#include "vcl/forms.h"
#include "vcl/stdctrls.h"

using namespace vcl;

// Texts in the failure messages as texts.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// A form with a default button ("Go") and a cancel button ("Reset"), shown
// and active, so that a dialog opens with the form as its parent.
class ButtonsForm : public TForm {
 public:
  ButtonsForm() : TForm(nullptr) {
    RegisterHandler<TNotifyEvent>("GoClick", [this](TComponent*) { ++go; });
    RegisterHandler<TNotifyEvent>("ResetClick", [this](TComponent*) { ++reset; });
    RegisterHandler<TNotifyEvent>("Changed", [](TComponent*) {});
    RegisterHandler<TKeyEvent>("WordKey", [](TComponent*, std::uint16_t&, TShiftState) {});
    RegisterHandler<TKeyEvent>("FormKey", [](TComponent*, std::uint16_t&, TShiftState) {});
    LoadLayout(":/test/stdctrls.json");
    Bind(field, "Field");
    SetDialogInterceptor({});
    ShowForm();
    Widget()->activateWindow();
    QApplication::setActiveWindow(Widget());
    field->SetFocus();
    QApplication::processEvents();
  }
  int go = 0, reset = 0;
  TEdit* field = nullptr;
};

// What one key did to the dialog in front.
struct KeyOutcome {
  bool dialogUp = false;      // a modal dialog came up over the form
  bool overForm = false;      // with the form's window as its parent
  bool focusInDialog = false; // and the key went to a focused widget of it
  bool closed = false;        // the key closed it
};

// Once the dialog that `show` opens is up, gives the focus to the widget that
// `target` picks in it and presses `key` there. A dialog that the key left
// open is closed afterwards.
KeyOutcome PressInDialog(const ButtonsForm& form, const std::function<void()>& show,
                         const std::function<QWidget*(QWidget*)>& target, Qt::Key key) {
  KeyOutcome out;
  QTimer::singleShot(0, [&] {
    QPointer<QWidget> dialog = QApplication::activeModalWidget();
    if (!dialog) {
      // Not the modal dialog looked for: whatever opened is closed, so that
      // the test goes on and fails.
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->reject();
      return;
    }
    out.dialogUp = true;
    out.overForm = dialog->parentWidget() == form.Widget();
    QApplication::setActiveWindow(dialog);
    QWidget* w = target(dialog);
    if (w) {
      w->setFocus(Qt::OtherFocusReason);
      QApplication::processEvents();
      out.focusInDialog = QApplication::focusWidget() == w;
      if (key) QTest::keyClick(w, key);
    }
    out.closed = !dialog || !dialog->isVisible();
    if (!out.closed) qobject_cast<QDialog*>(dialog.data())->reject();
  });
  show();
  return out;
}

QWidget* FocusedButton(QWidget* dialog) { return dialog->focusWidget(); }

TEST(DialogKeys, EnterAndEscInAMessageBoxActOnTheBoxOnly) {
  struct Case {
    unsigned flags;
    Qt::Key key;
    int result;
  };
  const Case cases[] = {
      {MB_OK | MB_ICONINFORMATION, Qt::Key_Escape, IDOK},
      {MB_OK | MB_ICONEXCLAMATION, Qt::Key_Escape, IDOK},
      {MB_OK | MB_ICONSTOP, Qt::Key_Escape, IDOK},
      {MB_OK | MB_ICONSTOP, Qt::Key_Return, IDOK},
      {MB_OKCANCEL | MB_ICONQUESTION, Qt::Key_Escape, IDCANCEL},
      {MB_OKCANCEL | MB_ICONQUESTION, Qt::Key_Return, IDOK},
  };
  for (const Case& c : cases) {
    ButtonsForm form;
    int result = -1;
    const KeyOutcome out = PressInDialog(
        form, [&] { result = MessageBox("Unit\xE0 disco o percorso errati", "Prova", c.flags); }, FocusedButton,
        c.key);
    const std::string what = "flags " + std::to_string(c.flags) + ", key " + std::to_string(c.key);
    ASSERT_TRUE(out.dialogUp && out.overForm && out.focusInDialog) << what;
    EXPECT_TRUE(out.closed) << what;
    EXPECT_EQ(result, c.result) << what;
    EXPECT_EQ(form.go, 0) << what;
    EXPECT_EQ(form.reset, 0) << what;
  }
}

// The message dialog's kinds: each its caption, its icon and the buttons
// asked for; the answer is the button chosen.
TEST(MessageDlg, EachKindHasItsCaptionIconAndButtons) {
  const struct {
    TMsgDlgType type;
    unsigned buttons;
    std::string caption;
    unsigned flags;
  } cases[] = {
      {TMsgDlgType::mtWarning, mbOK, "Warning", MB_ICONEXCLAMATION | MB_OK},
      {TMsgDlgType::mtError, mbOK, "Error", MB_ICONSTOP | MB_OK},
      {TMsgDlgType::mtInformation, mbOK, "Information", MB_ICONINFORMATION | MB_OK},
      {TMsgDlgType::mtConfirmation, mbYes | mbNo, "Confirm", MB_ICONQUESTION | MB_YESNO},
      {TMsgDlgType::mtConfirmation, mbYes | mbNo | mbCancel, "Confirm", MB_ICONQUESTION | MB_YESNOCANCEL},
      {TMsgDlgType::mtWarning, mbOK | mbCancel, "Warning", MB_ICONEXCLAMATION | MB_OKCANCEL},
      {TMsgDlgType::mtCustom, mbOK, Application()->Title(), MB_OK},
  };
  for (const auto& c : cases) {
    std::vector<DialogRequest> asked;
    SetDialogInterceptor([&](const DialogRequest& r) {
      asked.push_back(r);
      return DialogAnswer{IDNO, {}};
    });
    const int result = MessageDlg("Prova", c.type, c.buttons);
    SetDialogInterceptor({});
    ASSERT_EQ(asked.size(), 1u) << c.caption;
    EXPECT_EQ(asked[0].kind, DialogKind::MessageBox);
    EXPECT_EQ(asked[0].text, "Prova");
    EXPECT_EQ(asked[0].caption, c.caption);
    EXPECT_EQ(asked[0].flags, c.flags) << c.caption;
    EXPECT_EQ(result, IDNO);
  }
}

// The real box shows the icon and the buttons its flags name.
TEST(MessageBoxLook, ShowsTheIconAndTheButtonsOfItsFlags) {
  const struct {
    unsigned flags;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
  } cases[] = {
      {MB_OK | MB_ICONSTOP, QMessageBox::Critical, QMessageBox::Ok},
      {MB_OK | MB_ICONEXCLAMATION, QMessageBox::Warning, QMessageBox::Ok},
      {MB_OK | MB_ICONINFORMATION, QMessageBox::Information, QMessageBox::Ok},
      {MB_YESNO | MB_ICONQUESTION, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No},
      {MB_OKCANCEL, QMessageBox::NoIcon, QMessageBox::Ok | QMessageBox::Cancel},
      {MB_YESNOCANCEL | MB_ICONEXCLAMATION, QMessageBox::Warning,
       QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel},
  };
  for (const auto& c : cases) {
    ButtonsForm form;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    PressInDialog(
        form, [&] { MessageBox("Prova", "Prova", c.flags); },
        [&](QWidget* d) -> QWidget* {
          if (auto* box = qobject_cast<QMessageBox*>(d)) {
            icon = box->icon();
            buttons = box->standardButtons();
          }
          return nullptr;
        },
        Qt::Key(0));
    EXPECT_EQ(icon, c.icon) << "flags " << c.flags;
    EXPECT_EQ(buttons, c.buttons) << "flags " << c.flags;
  }
}

TEST(DialogKeys, EnterAndEscInTheOpenDialogActOnTheDialogOnly) {
  QTemporaryDir dir;
  {
    QFile f(dir.filePath("testo.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  const auto folder = rtl::HostToDos(dir.path().toStdString());
  ASSERT_TRUE(folder);
  auto nameField = [](QWidget* d) { return d->findChild<QLineEdit*>("fileNameEdit"); };
  // The file's name typed in, the focus then on the list of file types:
  // Enter there opens the file named, as the dialog's default button does.
  auto typeCombo = [](QWidget* d) -> QWidget* {
    if (auto* edit = d->findChild<QLineEdit*>("fileNameEdit")) edit->setText("testo.txt");
    // The dialog takes the name once it has read the folder.
    const bool ready = QTest::qWaitFor([d] {
      for (auto* b : d->findChildren<QPushButton*>())
        if (b->isDefault() && b->isEnabled()) return true;
      return false;
    });
    EXPECT_TRUE(ready) << "the dialog never took the name";
    return d->findChild<QComboBox*>("fileTypeCombo");
  };
  struct Case {
    const char* what;
    std::function<QWidget*(QWidget*)> target;
    Qt::Key key;
    bool chosen;
  };
  const Case cases[] = {
      {"Esc in the name field", nameField, Qt::Key_Escape, false},
      {"Esc on the file types", typeCombo, Qt::Key_Escape, false},
      {"Enter on the file types", typeCombo, Qt::Key_Return, true},
  };
  for (const Case& c : cases) {
    ButtonsForm form;
    TOpenDialog dialog(nullptr);
    dialog.Filter = "File di testo (*.TXT)|*.TXT";
    dialog.DefaultExt = "TXT";
    dialog.InitialDir = *folder;
    dialog.Options = {TOpenOption::ofPathMustExist, TOpenOption::ofFileMustExist};
    bool chosen = false;
    const KeyOutcome out = PressInDialog(form, [&] { chosen = dialog.Execute(); }, c.target, c.key);
    ASSERT_TRUE(out.dialogUp && out.overForm && out.focusInDialog) << c.what;
    EXPECT_TRUE(out.closed) << c.what;
    EXPECT_EQ(chosen, c.chosen) << c.what;
    if (c.chosen) {
      EXPECT_EQ(dialog.FileName, *folder + "\\testo.txt") << c.what;
    }
    EXPECT_EQ(form.go, 0) << c.what;
    EXPECT_EQ(form.reset, 0) << c.what;
  }
}

// The dialog's own tool tips show: the form's hints take only the form's
// controls.
TEST(DialogOverAForm, ShowsItsOwnToolTips) {
  Application();  // the hint machinery, which keeps tool tips from the controls
  ButtonsForm form;
  TOpenDialog dialog(nullptr);
  QString tip, shown;
  PressInDialog(
      form, [&] { dialog.Execute(); },
      [&](QWidget* d) -> QWidget* {
        auto* back = d->findChild<QToolButton*>("backButton");
        if (!back) return nullptr;
        tip = back->toolTip();
        const QPoint at = back->rect().center();
        QHelpEvent e(QEvent::ToolTip, at, back->mapToGlobal(at));
        QApplication::sendEvent(back, &e);
        shown = QToolTip::isVisible() ? QToolTip::text() : QString();
        QToolTip::hideText();
        return nullptr;
      },
      Qt::Key(0));
  ASSERT_FALSE(tip.isEmpty());
  EXPECT_EQ(shown, tip);
}

// The form's own keys still work once a dialog has been and gone.
TEST(DialogKeys, TheFormKeepsItsKeysAfterADialog) {
  ButtonsForm form;
  PressInDialog(form, [] { MessageBox("Prova", "Prova", MB_OK); }, FocusedButton, Qt::Key_Escape);
  QApplication::setActiveWindow(form.Widget());
  form.field->SetFocus();
  QApplication::processEvents();
  ASSERT_TRUE(form.field->Focused());
  QTest::keyClick(form.field->Widget(), Qt::Key_Escape);
  QTest::keyClick(form.field->Widget(), Qt::Key_Return);
  EXPECT_EQ(form.reset, 1);
  EXPECT_EQ(form.go, 1);
}

// The class library's standard texts read in Italian: the open dialog, the
// message boxes' buttons and the text fields' context menus.
TEST(StandardTexts, ReadInItalian) {
  ButtonsForm form;
  TOpenDialog dialog(nullptr);
  QStringList seen;
  PressInDialog(
      form, [&] { dialog.Execute(); },
      [&](QWidget* d) -> QWidget* {
        seen << d->windowTitle();
        for (const char* name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"})
          if (auto* label = d->findChild<QLabel*>(name)) seen << label->text();
        for (auto* b : d->findChildren<QPushButton*>()) seen << b->text();
        return nullptr;
      },
      Qt::Key(0));
  EXPECT_EQ(seen, (QStringList{"Apri", "Cerca in:", "&Nome del file:", "File di tipo:", "&Apri", "Annulla"}));

  QStringList buttons;
  PressInDialog(
      form, [&] { MessageBox("Prova", "Prova", MB_YESNOCANCEL); },
      [&](QWidget* d) -> QWidget* {
        for (auto* b : d->findChildren<QPushButton*>()) buttons << b->text();
        return nullptr;
      },
      Qt::Key(0));
  buttons.sort();
  EXPECT_EQ(buttons, (QStringList{"&No", "&S\u00EC", "Annulla"}));

  // The context menus of a one-line field and of a memo (without the keys,
  // which depend on the desktop).
  const QStringList expected{"Ann&ulla", "&Rifai", "", "&Taglia", "&Copia", "&Incolla", "Elimina", "", "Seleziona tutto"};
  auto menuOf = [](QMenu* menu) {
    QStringList items;
    for (QAction* a : menu->actions()) items << a->text().section('\t', 0, 0);
    delete menu;
    return items;
  };
  auto* field = qobject_cast<QLineEdit*>(form.field->Widget());
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(menuOf(field->createStandardContextMenu()), expected);
  auto* pane = form.Widget()->findChild<QPlainTextEdit*>();
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(menuOf(pane->createStandardContextMenu()), expected);
}

// The lines in which a message box's label shows its text: the text laid
// out in the label's font at the label's width, as the label lays it out.
QStringList LinesOfLabel(const QLabel* label) {
  QTextDocument doc;
  doc.setDefaultFont(label->font());
  doc.setDocumentMargin(0);
  QTextOption option = doc.defaultTextOption();
  option.setWrapMode(QTextOption::WordWrap);
  doc.setDefaultTextOption(option);
  doc.setPlainText(label->text());
  doc.setTextWidth(label->contentsRect().width() - 2 * label->margin());
  doc.size();  // lays the text out
  QStringList lines;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
    for (int i = 0; i < b.layout()->lineCount(); ++i) {
      const QTextLine line = b.layout()->lineAt(i);
      lines << b.text().mid(line.textStart(), line.textLength());
    }
  return lines;
}

// A real message box with `message` over a form: the lines its label shows,
// its width and the label's, and what Ctrl+C copies from it.
struct ShownMessage {
  QStringList lines;
  int labelWidth = 0;
  int boxWidth = 0;
  QFont font;
  QString copied;
  bool plain = false;  // the label shows its text as it stands, markup and all
};

ShownMessage ShowMessage(const std::string& message) {
  ButtonsForm form;
  ShownMessage shown;
  PressInDialog(
      form, [&] { MessageBox(message, "Prova", MB_OK | MB_ICONSTOP); },
      [&](QWidget* d) -> QWidget* {
        if (auto* label = d->findChild<QLabel*>("qt_msgbox_label")) {
          shown.lines = LinesOfLabel(label);
          shown.labelWidth = label->contentsRect().width() - 2 * label->margin();
          shown.font = label->font();
          shown.plain = label->textFormat() == Qt::PlainText ||
                        (label->textFormat() == Qt::AutoText && !Qt::mightBeRichText(label->text()));
        }
        shown.boxWidth = d->width();
        QTest::keyClick(d->focusWidget() ? d->focusWidget() : d, Qt::Key_C, Qt::ControlModifier);
        shown.copied = QGuiApplication::clipboard()->text();
        return nullptr;
      },
      Qt::Key(0));
  return shown;
}

QString Utf(const std::string& cp1252) { return QString::fromStdString(rtl::Cp1252ToUtf8(cp1252)); }

// A message box breaks its lines at blanks, never inside a path or a word.
TEST(MessageBoxText, BreaksAtBlanksOnly) {
  const char* const messages[] = {
      "Non \xE8 stato possibile creare la cartella C:\\Qdr\\Zvk.",
      "Cannot open file Z:\\tmp\\dati\\lessigrafo\\vuoto.txt.",
      "La regione Emilia-Romagna e la cartella C:\\Programmi\\Qdr\\Zvk\\Dati sono qui: C:\\Qdr\\Zvk.",
      // A folder named like markup is a name.
      "<b>Non</b> \xE8 stato possibile creare la cartella C:\\<i>Zvk</i>.",
  };
  for (const char* message : messages) {
    const ShownMessage shown = ShowMessage(message);
    // The message does not fit one line of the box, so the test sees breaks.
    ASSERT_GT(shown.lines.size(), 1) << message;
    for (qsizetype i = 0; i + 1 < shown.lines.size(); ++i)
      EXPECT_TRUE(shown.lines[i].endsWith(' ')) << "line " << i + 1 << ": " << shown.lines[i].toStdString();
    // The box shows the message and nothing else; Ctrl+C copies it as written.
    EXPECT_EQ(shown.lines.join("").remove(QChar(0x2060)), Utf(message));
    EXPECT_EQ(shown.copied, Utf(message));
    EXPECT_TRUE(shown.plain) << message;
  }
}

// A word wider than the widest box the screen allows cannot stay whole: a
// path then breaks before a backslash, and a word without one anywhere;
// nothing is cut at the box's edge.
TEST(MessageBoxText, AWordWiderThanAnyBoxBreaksAndShowsWhole) {
  // The widest box is as wide as this small screen; its icon and margins
  // are what a short message's box has beside its text.
  const ShownMessage small = ShowMessage("Prova");
  const int widest = QGuiApplication::primaryScreen()->availableGeometry().width() - (small.boxWidth - small.labelWidth);
  const QFontMetrics metrics(small.font);
  std::string fits = "Z:\\";
  while (metrics.horizontalAdvance(Utf(fits + "a.")) <= widest) fits += 'a';
  fits += '.';
  const std::string over = fits.substr(0, fits.size() - 1) + "a.";
  ASSERT_LE(metrics.horizontalAdvance(Utf(fits)), widest);
  ASSERT_GT(metrics.horizontalAdvance(Utf(over)), widest);

  // On the limit the word keeps a line of its own, whole.
  ShownMessage shown = ShowMessage("Cannot open file " + fits);
  ASSERT_EQ(shown.lines.size(), 2);
  EXPECT_EQ(shown.lines[1].remove(QChar(0x2060)), Utf(fits));

  const std::string path = "Z:\\home\\utente\\Documenti\\Programmi\\Lessigrafo\\Lessici\\Italiano\\"
                           "VocabolarioDiBase\\Edizione2007\\dati\\vuoto.txt.";
  ASSERT_GT(metrics.horizontalAdvance(Utf(path)), widest);
  for (const std::string& word : {over, path, "Z:\\" + std::string(200, 'a') + "."}) {
    const std::string message = "Cannot open file " + word;
    shown = ShowMessage(message);
    const QFontMetrics fm(shown.font);
    for (qsizetype i = 0; i < shown.lines.size(); ++i) {
      const QString line = QString(shown.lines[i]).remove(QChar(0x200B)).remove(QChar(0x2060));
      EXPECT_LE(fm.horizontalAdvance(line.trimmed()), shown.labelWidth) << "line " << i + 1 << " of " << word;
      EXPECT_FALSE(line.contains(Utf(word))) << "whole on line " << i + 1 << ": " << word;
      // A line inside the path ends before a backslash.
      if (word == path && i > 0 && i + 1 < shown.lines.size()) {
        EXPECT_TRUE(shown.lines[i + 1].startsWith('\\')) << "line " << i + 2 << ": " << shown.lines[i + 1].toStdString();
      }
    }
    EXPECT_EQ(shown.lines.join("").remove(QChar(0x200B)).remove(QChar(0x2060)), Utf(message));
    EXPECT_EQ(shown.copied, Utf(message));
  }
}

}  // namespace
