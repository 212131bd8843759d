#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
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
  f.field->SetText("casa");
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
  // Only the key alone presses a button.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ShiftModifier);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape, Qt::ControlModifier);
  EXPECT_EQ(f.go, 1);
  EXPECT_EQ(f.reset, 1);
  // Enter on a focused button presses that button.
  f.resetButton->SetFocus();
  QApplication::processEvents();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(f.reset, 2);
  EXPECT_EQ(f.go, 1);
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
