/*
 * Checks a tabbed notebook read from a layout against the Qt tab bar it is shown with: captions
 * become tab texts, a click on a tab changes the page index, and a new page caption reaches its
 * tab. NotebookForm registers its handler and then loads the layout inside its constructor, so a
 * faulty layout comes out as an ELayoutError from the construction itself.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "vcl/forms.h"
#include "vcl/stdctrls.h"
#include "vcl/tabnotbk.h"

using namespace vcl;

namespace {

class NotebookForm : public TForm {
 public:
  explicit NotebookForm(const char* layout) : TForm(nullptr) {
    RegisterHandler<TNotifyEvent>("Created", [](TComponent*) {});
    LoadLayout(layout);
  }
};

TEST(TabbedNotebook, PagesFromTheLayoutWithTheirTabsAndControls) {
  NotebookForm f(":/test/notebook.json");
  auto* book = dynamic_cast<TTabbedNotebook*>(f.FindComponent("Book"));
  ASSERT_NE(book, nullptr);
  ASSERT_EQ(book->PageCount(), 2);
  QTabBar* tabs = book->Tabs()->tabBar();
  EXPECT_EQ(tabs->tabText(0), "Un po' di storia");
  EXPECT_EQ(tabs->tabText(1), "Per esempio...");
  EXPECT_EQ(tabs->font().pixelSize(), 11);
  EXPECT_EQ(book->PageIndex(), 1);

  auto* second = dynamic_cast<TControl*>(f.FindComponent("OnSecond"));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->Parent(), book->Page(1));
  // Captions are held in code page 1252, where E0 is the single byte for à.
  EXPECT_EQ(second->Caption(), "citt\xE0");

  f.ShowForm();
  QApplication::processEvents();
  EXPECT_TRUE(second->Widget()->isVisible());
  EXPECT_FALSE(dynamic_cast<TControl*>(f.FindComponent("OnFirst"))->Widget()->isVisible());

  // A click on the first tab brings its page to the front.
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
  EXPECT_EQ(book->PageIndex(), 0);
  EXPECT_TRUE(dynamic_cast<TControl*>(f.FindComponent("OnFirst"))->Widget()->isVisible());

  book->Page(0)->SetCaption("Storia");
  EXPECT_EQ(tabs->tabText(0), "Storia");
}

TEST(TabbedNotebook, APageOutsideANotebookIsALayoutError) {
  EXPECT_THROW(NotebookForm(":/test/badpage.json"), ELayoutError);
}

}  // namespace
