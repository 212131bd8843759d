#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "rtl/cp1252.h"
#include "vcl/extctrls.h"
#include "vcl/forms.h"
#include "vcl/keys.h"
#include "vcl/stdctrls.h"

using namespace vcl;

namespace {

class StdForm : public TForm {
 public:
  StdForm() : TForm(nullptr) {
    RegisterHandler<TNotifyEvent>("GoClick", [this](TComponent*) { ++go; });
    RegisterHandler<TNotifyEvent>("ResetClick", [this](TComponent*) { ++reset; });
    RegisterHandler<TNotifyEvent>("Changed", [this](TComponent* s) { changes.push_back(s->Name); });
    RegisterHandler<TKeyEvent>("WordKey", [this](TComponent*, std::uint16_t& key, TShiftState) {
      wordKeys.push_back(key);
      if (key == 'Q') key = 0;
    });
    RegisterHandler<TKeyEvent>("FormKey", [](TComponent*, std::uint16_t&, TShiftState) {});
    LoadLayout(":/test/stdctrls.json");
    Bind(word, "Word");
    Bind(goButton, "Go");
    Bind(resetButton, "Reset");
    Bind(field, "Field");
    Bind(legend, "Legend");
    Bind(plain, "Plain");
    Bind(pane, "Pane");
    Bind(box, "Box");
  }
  void ShowActive() {
    ShowForm();
    Widget()->activateWindow();
    QApplication::setActiveWindow(Widget());
    QApplication::processEvents();
  }
  int go = 0, reset = 0;
  std::vector<std::string> changes;
  std::vector<std::uint16_t> wordKeys;
  TComboBox* word = nullptr;
  TButton* goButton = nullptr;
  TButton* resetButton = nullptr;
  TEdit* field = nullptr;
  TListBox* legend = nullptr;
  TListBox* plain = nullptr;
  TMemo* pane = nullptr;
  TPanel* box = nullptr;
};

std::string Cp(const char* utf8) { return rtl::Utf8ToCp1252(utf8); }

}  // namespace

TEST(StandardControls, LayoutGivesTextsAndNoChangeWhileLoading) {
  StdForm f;
  EXPECT_EQ(f.word->Text(), "<scrivi qui>");
  EXPECT_EQ(f.goButton->Caption(), "Analizza");
  EXPECT_EQ(f.goButton->Button()->text(), "Analizza");
  EXPECT_TRUE(f.goButton->Default());
  EXPECT_TRUE(f.resetButton->Cancel);
  EXPECT_EQ(f.field->Text(), Cp("più"));
  EXPECT_EQ(f.pane->Lines().Count(), 1);
  EXPECT_EQ(f.pane->Lines()[0], "Scrivi qui");
  EXPECT_TRUE(f.changes.empty());
  // Before the window shows, a new text gives no change notice; after, it does.
  f.field->SetText("casa");
  EXPECT_TRUE(f.changes.empty());
  f.ShowForm();
  f.field->SetText("casetta");
  EXPECT_EQ(f.changes, std::vector<std::string>{"Field"});
}

// The "Terminal" face draws the OEM code page: its items are kept in it.
TEST(StandardControls, ListBoxKeepsItemsInTheCodePageOfItsFace) {
  StdForm f;
  ASSERT_EQ(f.legend->Items().Count(), 2);
  const std::string item = f.legend->Items()[1];
  EXPECT_EQ(static_cast<unsigned char>(item.back()), 0x85);
  EXPECT_EQ(f.legend->List()->item(1)->text(), QString::fromUtf8("(D)   = vocabolario di alta disponibilità"));
  EXPECT_EQ(f.plain->Items()[0], Cp("città"));
  EXPECT_EQ(f.plain->List()->item(0)->text(), QString::fromUtf8("città"));
  EXPECT_EQ(f.legend->Items()[5], "");
  EXPECT_EQ(f.legend->List()->sizeHintForRow(0), 12);
}

// The history moves: add at the end, move to the top, delete the last, while
// the edit field keeps its text.
TEST(StandardControls, ComboBoxItemsChangeWithoutTouchingTheText) {
  StdForm f;
  TStrings& items = f.word->Items();
  EXPECT_EQ(items[0], "");
  f.word->SetText("  casa ");
  f.changes.clear();
  for (const char* w : {"a", "b", "c"}) {
    items.Add(w);
    items.Move(items.Count() - 1, 0);
  }
  items.Delete(items.Count() - 1);
  ASSERT_EQ(items.Count(), 2);
  EXPECT_EQ(items[0], "c");
  EXPECT_EQ(items[1], "b");
  EXPECT_EQ(f.word->Text(), "  casa ");
  EXPECT_TRUE(f.changes.empty());
  EXPECT_THROW(items.Delete(5), EListError);
}

TEST(StandardControls, MemoLinesAreTheLinesAsDisplayed) {
  StdForm f;
  f.ShowActive();
  TStrings& lines = f.pane->Lines();
  std::string paragraph;
  for (int i = 0; i < 40; ++i) paragraph += "parola ";
  paragraph += "fine";
  f.pane->SetText(paragraph + "\r\nsecondo\r\n");
  const int n = lines.Count();
  ASSERT_GT(n, 3);  // the long paragraph wraps into several lines
  std::string joined;
  for (int i = 0; i + 1 < n; ++i) joined += lines[i];
  EXPECT_EQ(joined, paragraph);
  EXPECT_EQ(lines[n - 1], "secondo");  // the last, empty line is not counted
  f.pane->Clear();
  EXPECT_EQ(lines.Count(), 0);
  lines.Add("uno");
  lines.Add("due");
  EXPECT_EQ(f.pane->Text(), "uno\r\ndue\r\n");
  EXPECT_EQ(lines.Count(), 2);
  lines.Delete(0);
  EXPECT_EQ(f.pane->Text(), "due\r\n");
  f.pane->SetText("tre");
  lines.Add("quattro");
  EXPECT_EQ(f.pane->Text(), "tre\r\nquattro");
}

TEST(StandardControls, EnterAndEscReachTheDefaultAndCancelButtons) {
  StdForm f;
  f.ShowActive();
  f.field->SetFocus();
  QApplication::processEvents();
  ASSERT_TRUE(f.field->Focused());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  EXPECT_EQ(f.go, 1);
  EXPECT_EQ(f.reset, 1);
  // The keypad's Enter is Enter too.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(f.go, 2);
  // Only the key alone presses a button.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ShiftModifier);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape, Qt::ControlModifier);
  EXPECT_EQ(f.go, 2);
  EXPECT_EQ(f.reset, 1);
  // Enter on a focused button presses that button.
  f.resetButton->SetFocus();
  QApplication::processEvents();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(f.reset, 2);
  EXPECT_EQ(f.go, 2);
  // A memo takes both keys itself.
  f.pane->SetFocus();
  QApplication::processEvents();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  EXPECT_EQ(f.reset, 2);
  // A disabled parent keeps its buttons from being pressed.
  f.field->SetFocus();
  f.box->SetEnabled(false);
  QApplication::processEvents();
  QTest::keyClick(f.field->Widget(), Qt::Key_Escape);
  EXPECT_EQ(f.reset, 2);
}

TEST(StandardControls, KeyDownSeesTheKeyAndCanTakeIt) {
  StdForm f;
  f.ShowActive();
  f.word->SetText("");
  f.word->SetFocus();
  QApplication::processEvents();
  QTest::keyClicks(QApplication::focusWidget(), "aq");
  EXPECT_EQ(f.word->Text(), "a");
  EXPECT_EQ(f.wordKeys, (std::vector<std::uint16_t>{'A', 'Q'}));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ShiftModifier);
  EXPECT_EQ(f.wordKeys.back(), VK_RETURN);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(f.go, 1);  // Enter in the combo box's field reaches the default button
  EXPECT_EQ(f.word->Items().Count(), 0);
}

// A button disabled after it was enabled looks disabled again: its text is
// greyed, not drawn in the layout's font colour.
TEST(StandardControls, ButtonDisabledAgainShowsGreyedText) {
  StdForm f;
  f.ShowForm();
  f.goButton->SetEnabled(false);
  f.goButton->SetEnabled(true);
  f.goButton->SetEnabled(false);
  EXPECT_NE(f.goButton->Button()->palette().color(QPalette::Disabled, QPalette::ButtonText),
            f.goButton->Button()->palette().color(QPalette::Active, QPalette::ButtonText));
}

namespace {

// A dialog like the installer's: a folder field with OEM conversion, two
// default buttons and a cancel button that has the focus at start.
class DialogForm : public TForm {
 public:
  DialogForm() : TForm(nullptr) {
    RegisterHandler<TNotifyEvent>("Clicked", [this](TComponent* s) { clicks.push_back(s->Name); });
    RegisterHandler<TNotifyEvent>("Changed", [this](TComponent*) { ++changes; });
    LoadLayout(":/test/dialog.json");
    Bind(folder, "Folder");
    Bind(install, "Install");
    Bind(uninstall, "Uninstall");
    Bind(cancel, "Cancel");
  }
  void ShowActive() {
    ShowForm();
    Widget()->activateWindow();
    QApplication::setActiveWindow(Widget());
    QApplication::processEvents();
  }
  // The buttons that show the default frame.
  std::string Framed() const {
    std::string names;
    for (const TButton* b : {install, uninstall, cancel})
      if (b->ShowsDefaultFrame()) names += (names.empty() ? "" : " ") + b->Name;
    return names;
  }
  // The button Enter presses, or "".
  std::string Enter() {
    clicks.clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    return clicks.empty() ? "" : clicks.back();
  }
  std::vector<std::string> clicks;
  int changes = 0;
  TEdit* folder = nullptr;
  TButton* install = nullptr;
  TButton* uninstall = nullptr;
  TButton* cancel = nullptr;
};

QImage Look(const TButton* b) { return b->Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32); }

// Types `text` into `w`, one key per character, as a keyboard layout for its
// letters would.
void TypeText(QWidget* w, const QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    const QString key = text.mid(i, n);
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, key);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, key);
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
    i += n - 1;
  }
}

}  // namespace

// The default frame is on the button Enter presses: the focused button while
// a button has the focus, else the first Default button that can take it.
TEST(StandardControls, TheDefaultFrameIsOnTheButtonEnterPresses) {
  DialogForm f;
  f.ShowActive();
  ASSERT_TRUE(f.cancel->Focused());
  const struct {
    const char* step;
    std::function<void()> act;
    const char* framed;
  } steps[] = {
      {"the focus on the cancel button at start", [] {}, "Cancel"},
      {"the focus in the field", [&] { f.folder->SetFocus(); }, "Install"},
      {"the first default button disabled", [&] { f.install->SetEnabled(false); }, "Uninstall"},
      {"both default buttons disabled", [&] { f.uninstall->SetEnabled(false); }, ""},
      {"the second one enabled again", [&] { f.uninstall->SetEnabled(true); }, "Uninstall"},
      {"the first one enabled again", [&] { f.install->SetEnabled(true); }, "Install"},
      {"the first one hidden", [&] { f.install->Hide(); }, "Uninstall"},
      {"shown again, no longer Default", [&] { f.install->Show(); f.install->SetDefault(false); }, "Uninstall"},
      {"the focus on a button that is not Default", [&] { f.install->SetFocus(); }, "Install"},
      {"the focus back in the field", [&] { f.folder->SetFocus(); }, "Uninstall"},
  };
  for (const auto& s : steps) {
    s.act();
    QApplication::processEvents();
    EXPECT_EQ(f.Framed(), s.framed) << s.step;
    EXPECT_EQ(f.Enter(), s.framed) << s.step;
  }
}

// The focused button shows a focus mark inside its frame, the same button
// without the focus none.
TEST(StandardControls, TheFocusedButtonShowsAFocusMark) {
  DialogForm f;
  f.ShowActive();
  f.folder->SetFocus();
  QApplication::processEvents();
  ASSERT_TRUE(f.install->ShowsDefaultFrame());
  const QImage unfocused = Look(f.install);
  f.install->SetFocus();
  QApplication::processEvents();
  ASSERT_TRUE(f.install->ShowsDefaultFrame());
  const QImage focused = Look(f.install);
  ASSERT_EQ(focused.size(), unfocused.size());
  // The pixels that differ are the mark: dark, inside the button's outline.
  QRect mark;
  int dark = 0;
  for (int y = 0; y < focused.height(); ++y)
    for (int x = 0; x < focused.width(); ++x)
      if (focused.pixel(x, y) != unfocused.pixel(x, y)) {
        mark |= QRect(x, y, 1, 1);
        dark += qGray(focused.pixel(x, y)) < 96;
      }
  EXPECT_GT(dark, 40);
  EXPECT_TRUE(QRect(2, 2, focused.width() - 4, focused.height() - 4).contains(mark))
      << mark.x() << "," << mark.y() << " " << mark.width() << "x" << mark.height();
  // A button that loses the focus loses its mark.
  f.folder->SetFocus();
  QApplication::processEvents();
  EXPECT_EQ(Look(f.install), unfocused);
}

// What an edit with OEM conversion shows is exactly its Text, however the
// text came: a character that code page 1252 or the OEM code page lacks is
// dropped, one that both have stays; an accent written as a combining mark
// joins its letter.
TEST(StandardControls, AnOemConvertingEditShowsExactlyItsText) {
  DialogForm f;
  f.ShowActive();
  const struct {
    const char* input;
    const char* shown;
  } cases[] = {
      {"C:\\Жук", "C:\\"},           // Cyrillic: in neither code page
      {"C:\\€uro", "C:\\uro"},       // in 1252 only
      {"C:\\Città", "C:\\Città"},    // in both
      {"C:\\Citta\xcc\x80", "C:\\Città"},
      {"ß ñ ÿ ½ Ç", "ß ñ ÿ ½ Ç"},
      {"Š Ÿ ¤ ™", "   "},
      {"a\xf0\x9f\x98\x80z", "az"},  // outside the basic plane
      {"C:\\?", "C:\\?"},            // a question mark is a character like any
  };
  for (const auto& c : cases) {
    const QString input = QString::fromUtf8(c.input);
    const QString shown = QString::fromUtf8(c.shown);
    for (const char* how : {"typed", "pasted"}) {
      f.folder->SetText("");
      f.folder->SetFocus();
      QApplication::processEvents();
      if (std::string(how) == "typed") {
        TypeText(f.folder->Edit(), input);
      } else {
        QApplication::clipboard()->setText(input);
        f.folder->Edit()->paste();
      }
      EXPECT_EQ(f.folder->Edit()->text(), shown) << how << " " << c.input;
      EXPECT_EQ(f.folder->Text(), rtl::Utf8ToCp1252(c.shown)) << how << " " << c.input;
    }
  }
  // Set by the program, in code page 1252.
  for (const auto& c : {std::pair{"C:\\Città", "C:\\Città"}, {"C:\\€uro", "C:\\uro"}, {"Š", ""}}) {
    f.folder->SetText(Cp(c.first));
    EXPECT_EQ(f.folder->Edit()->text().toStdString(), c.second) << c.first;
    EXPECT_EQ(f.folder->Text(), Cp(c.second)) << c.first;
  }
  // A dropped character leaves the cursor where it was.
  f.folder->SetText("C:\\Qdr");
  f.folder->Edit()->setCursorPosition(3);
  TypeText(f.folder->Edit(), QString::fromUtf8("€Ж"));
  EXPECT_EQ(f.folder->Edit()->cursorPosition(), 3);
  QTest::keyClicks(f.folder->Edit(), "x");
  EXPECT_EQ(f.folder->Text(), "C:\\xQdr");
}
