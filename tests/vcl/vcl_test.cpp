#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QLineEdit>
#include <QTest>
#include <stdexcept>

#include "vcl/application.h"
#include "vcl/dialogs.h"
#include "vcl/extctrls.h"
#include "vcl/forms.h"
#include "vcl/stdctrls.h"

using namespace vcl;

namespace {

class TestForm : public TForm {
 public:
  explicit TestForm(const char* layout = ":/test/testform.json") : TForm(nullptr) {
    RegisterHandler<TNotifyEvent>("Created", [this](TComponent*) { ++created; });
    RegisterHandler<TNotifyEvent>("WordClick", [this](TComponent*) { ++clicks; });
    RegisterHandler<TNotifyEvent>("Tick", [this](TComponent*) { ++ticks; });
    RegisterHandler<TKeyEvent>("KeyDown", [this](TComponent*, std::uint16_t& key, TShiftState) {
      keys.push_back(key);
      if (key == 'X') key = 0;  // taken: the focused control never sees it
    });
    LoadLayout(layout);
  }
  int created = 0, clicks = 0, ticks = 0;
  std::vector<std::uint16_t> keys;
};

template <class T>
T* Find(TForm& f, const char* name) {
  return dynamic_cast<T*>(f.FindComponent(name));
}

}  // namespace

TEST(Layout, BuildsComponentsWithPropertiesStackingAndEvents) {
  TestForm f;
  EXPECT_EQ(f.created, 1);
  EXPECT_EQ(f.Caption(), "Prova \xB7 citt\xE0");  // code page 1252 inside
  EXPECT_EQ(f.Widget()->windowTitle(), QString("Prova · città"));
  auto* back = Find<TPanel>(f, "Back");
  auto* front = Find<TPanel>(f, "Front");
  auto* word = Find<TLabel>(f, "Word");
  auto* tick = Find<TTimer>(f, "Tick");
  ASSERT_TRUE(back && front && word && tick);
  EXPECT_EQ(f.ActiveControl, back);
  EXPECT_EQ(front->Color(), 0x00FF8000);
  EXPECT_EQ(word->Parent(), back);
  EXPECT_EQ(word->Color(), clRed);  // the parent's colour
  EXPECT_EQ(word->Font().Height, -13);  // the form's font
  EXPECT_EQ(word->Font().Style, unsigned(fsBold));
  EXPECT_EQ(tick->Tag, 1);
  EXPECT_FALSE(tick->Enabled());
  tick->Fire();
  EXPECT_EQ(f.ticks, 1);

  // A later component lies above an earlier one; BringToFront changes that.
  EXPECT_EQ(f.Widget()->children().indexOf(front->Widget()),
            f.Widget()->children().indexOf(back->Widget()) + 1);
  back->BringToFront();
  EXPECT_EQ(f.Widget()->children().last(), back->Widget());
  ASSERT_EQ(f.Controls().size(), 2u);
  EXPECT_EQ(f.Controls().back(), back);

  f.ShowForm();
  QApplication::processEvents();
  QTest::mouseClick(word->Widget(), Qt::LeftButton);
  EXPECT_EQ(f.clicks, 1);
  // A disabled parent passes no click on, and its children stay drawn as
  // enabled ones.
  back->SetEnabled(false);
  QTest::mouseClick(word->Widget(), Qt::LeftButton);
  EXPECT_EQ(f.clicks, 1);
  EXPECT_EQ(word->Widget()->palette().color(QPalette::Disabled, QPalette::WindowText),
            word->Widget()->palette().color(QPalette::Active, QPalette::WindowText));
}

TEST(Layout, ErrorsNameTheFault) {
  auto message = [](const char* layout) -> std::string {
    try {
      TestForm f(layout);
    } catch (const ELayoutError& e) {
      return e.what();
    }
    return "";
  };
  EXPECT_EQ(message(":/test/badproperty.json"), "unknown property Colour of P");
  EXPECT_EQ(message(":/test/badhandler.json"), "handler WordClick does not fit the event");
  EXPECT_EQ(message(":/test/missing.json"), "cannot read layout :/test/missing.json");
}

TEST(Controls, DisabledPanelTakesNoKeysAndTabSkipsIt) {
  TestForm f;
  auto* back = Find<TPanel>(f, "Back");
  auto* front = Find<TPanel>(f, "Front");
  auto* editBack = new QLineEdit(back->Widget());
  auto* inFront = new QLineEdit(front->Widget());
  editBack->setGeometry(10, 40, 80, 20);
  inFront->setGeometry(10, 40, 80, 20);
  f.ShowForm();
  QApplication::setActiveWindow(f.Widget());
  QApplication::processEvents();
  back->SetEnabled(false);
  // Inside the back panel: the panel itself (it is the active control and
  // takes focus) or its edit.
  auto inBack = [&](QWidget* w) { return w && (w == back->Widget() || back->Widget()->isAncestorOf(w)); };
  inFront->setFocus();
  ASSERT_TRUE(inFront->hasFocus());
  QTest::keyClick(inFront, Qt::Key_Tab);
  EXPECT_FALSE(inBack(QApplication::focusWidget()));
  QTest::keyClicks(editBack, "abc");
  EXPECT_TRUE(editBack->text().isEmpty());
  back->SetEnabled(true);
  QTest::keyClicks(editBack, "abc");
  EXPECT_EQ(editBack->text(), QString("abc"));
  // Enabled again, the panel is reached by Tab.
  inFront->setFocus();
  QTest::keyClick(inFront, Qt::Key_Tab);
  EXPECT_TRUE(inBack(QApplication::focusWidget()));
}

TEST(Controls, KeyPreviewSeesKeysFirst) {
  TestForm f;
  auto* front = Find<TPanel>(f, "Front");
  auto* edit = new QLineEdit(front->Widget());
  f.ShowForm();
  QApplication::processEvents();
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_Escape);
  QTest::keyClick(edit, Qt::Key_A);
  QTest::keyClick(edit, Qt::Key_X);
  EXPECT_EQ(f.keys, (std::vector<std::uint16_t>{27, 'A', 'X'}));
  EXPECT_EQ(edit->text(), QString("a"));
}

TEST(Application, DefaultExceptionBoxAppendsFullStop) {
  std::vector<DialogRequest> boxes;
  SetDialogInterceptor([&](const DialogRequest& r) {
    boxes.push_back(r);
    return DialogAnswer{IDOK, {}};
  });
  Application()->SetTitle("Marvetti - Lessigrafo");
  Dispatch([] { throw std::runtime_error("I/O error 103"); });
  Dispatch([] { throw std::runtime_error("Gi\xE0 detto."); });
  SetDialogInterceptor({});
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].caption, "Marvetti - Lessigrafo");
  EXPECT_EQ(boxes[0].text, "I/O error 103.");
  EXPECT_EQ(boxes[1].text, "Gi\xE0 detto.");
}

TEST(Graphics, ColoursAndFonts) {
  EXPECT_EQ(ToQColor(clRed), QColor(255, 0, 0));
  EXPECT_EQ(ToQColor(0x0080FFFF), QColor(255, 255, 128));
  EXPECT_EQ(ToQColor(clWindowFrame), QColor(0, 0, 0));
  EXPECT_EQ(ToQColor(clBtnFace), QColor(192, 192, 192));
  TColor c = 0;
  EXPECT_TRUE(ColorFromName("clWindowFrame", &c));
  EXPECT_EQ(c, -7);
  EXPECT_TRUE(ColorFromName("$00C0C0C0", &c));
  EXPECT_EQ(c, clSilver);
  EXPECT_FALSE(ColorFromName("clReddish", &c));

  InstallFontSubstitutes();
  for (const char* face : {"Arial", "MS Sans Serif"}) {
    TFont f;
    f.Name = face;
    f.Height = -11;
    const QFontInfo info(f.ToQFont());
    EXPECT_EQ(info.family(), QString("Liberation Sans")) << face;
    EXPECT_EQ(info.pixelSize(), 11);
  }
}

TEST(Screen, HourglassOverEveryWindowAndCursorTable) {
  Screen()->SetCursor(crHourGlass);
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
  Screen()->SetCursor(crDefault);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_FALSE(Screen()->HasCursor(5));
  QPixmap hand(32, 32);
  hand.fill(Qt::white);
  Screen()->SetCursorEntry(5, QCursor(hand, 7, 0));
  EXPECT_TRUE(Screen()->HasCursor(5));
  EXPECT_EQ(Screen()->CursorAt(5).hotSpot(), QPoint(7, 0));
  Screen()->RemoveCursorEntry(5);
  EXPECT_EQ(Screen()->Width(), 640);
  EXPECT_EQ(Screen()->Height(), 480);
}
