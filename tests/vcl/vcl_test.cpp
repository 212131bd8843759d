/*
 * Runs the component library against real Qt widgets: forms are loaded from layouts, mouse and key
 * events are sent to their widgets, and the components' state and drawing are compared with what
 * is expected. Message boxes and file dialogs mostly go to an interceptor, which records the
 * request and returns a prepared answer; one test drives the real file dialog from timers. The
 * interceptor, Application and Screen are shared by the whole process, so what one test leaves in
 * them is met by the next.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFontInfo>
#include <QPainter>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QTest>
#include <QDialog>
#include <QTimer>
#include <stdexcept>

#include "rtl/dospath.h"
#include "vcl/application.h"
#include "vcl/dialogs.h"
#include "vcl/extctrls.h"
#include "vcl/forms.h"
#include "vcl/stdctrls.h"

using namespace vcl;

namespace {

// Counts the events that the layout connects. The handlers are registered before LoadLayout, which
// ties them to events by name and already runs Created. The counters have their initial values
// before the constructor's body starts, so that first event is not lost.
class TestForm : public TForm {
 public:
  explicit TestForm(const char* layout = ":/test/testform.json") : TForm(nullptr) {
    RegisterHandler<TNotifyEvent>("Created", [this](TComponent*) { ++created; });
    RegisterHandler<TNotifyEvent>("WordClick", [this](TComponent*) { ++clicks; });
    RegisterHandler<TNotifyEvent>("Tick", [this](TComponent*) { ++ticks; });
    RegisterHandler<TKeyEvent>("KeyDown", [this](TComponent*, std::uint16_t& key, TShiftState) {
      // Recorded before the key can be set to 0, so an X that is taken still appears in keys.
      keys.push_back(key);
      if (key == 'X') key = 0;  // taken: the focused control never sees it
    });
    LoadLayout(layout);
  }
  int created = 0, clicks = 0, ticks = 0;
  std::vector<std::uint16_t> keys;
};

// The cast gives null for a component of another class, so asserting the result checks the name
// and the class at once.
template <class T>
T* Find(TForm& f, const char* name) {
  return dynamic_cast<T*>(f.FindComponent(name));
}

}  // namespace

TEST(Layout, BuildsComponentsWithPropertiesStackingAndEvents) {
  TestForm f;
  EXPECT_EQ(f.created, 1);
  EXPECT_EQ(f.Caption(), "Prova \xB7 citt\xE0");  // code page 1252 inside
  // The window title is the caption converted to Unicode: byte B7 becomes the middle dot and E0
  // becomes à.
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
  // Fire runs the handler although the timer is disabled, so no waiting is needed here.
  tick->Fire();
  EXPECT_EQ(f.ticks, 1);

  // A later component lies above an earlier one; BringToFront changes that.
  EXPECT_EQ(f.Widget()->children().indexOf(front->Widget()),
            f.Widget()->children().indexOf(back->Widget()) + 1);
  // Qt paints later children over earlier ones, so the order of children() is the stacking order.
  // Raising the panel must move it to the end there and in Controls() alike.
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
  // Qt uses the Disabled colour group for a widget under a disabled parent, so the text keeps its
  // look only if that group holds the same colour as the Active one.
  EXPECT_EQ(word->Widget()->palette().color(QPalette::Disabled, QPalette::WindowText),
            word->Widget()->palette().color(QPalette::Active, QPalette::WindowText));
}

TEST(Layout, ErrorsNameTheFault) {
  // Gives an empty string when the layout loads, so a faulty layout that is accepted fails the
  // comparison too.
  auto message = [](const char* layout) -> std::string {
    try {
      TestForm f(layout);
    } catch (const ELayoutError& e) {
      return e.what();
    }
    return "";
  };
  EXPECT_EQ(message(":/test/badproperty.json"), "unknown property Colour of P");
  // WordClick is registered as a TNotifyEvent, so the name is known and it is the handler's type
  // that is refused.
  EXPECT_EQ(message(":/test/badhandler.json"), "handler WordClick does not fit the event");
  EXPECT_EQ(message(":/test/missing.json"), "cannot read layout :/test/missing.json");
}

TEST(Controls, DisabledPanelTakesNoKeysAndTabSkipsIt) {
  TestForm f;
  auto* back = Find<TPanel>(f, "Back");
  auto* front = Find<TPanel>(f, "Front");
  // Plain Qt edits placed in the panels' widgets, which own and delete them.
  auto* editBack = new QLineEdit(back->Widget());
  auto* inFront = new QLineEdit(front->Widget());
  editBack->setGeometry(10, 40, 80, 20);
  inFront->setGeometry(10, 40, 80, 20);
  f.ShowForm();
  // Qt gives the keyboard focus only within the active window, so the window is activated and
  // pending events are run before setFocus.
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
  // These keys are sent straight to the edit, whatever has the focus, and must be lost. The same
  // keys after enabling give abc once, so none were kept back.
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
  // The form gets key codes: 27 for Escape and a capital 'A' although the edit receives a small a.
  // Escape types nothing and X was set to 0 by the handler, which leaves only the a in the edit.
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
  // The exception does not leave Dispatch but ends up as a message box, so the test goes on to the
  // second call.
  Dispatch([] { throw std::runtime_error("I/O error 103"); });
  Dispatch([] { throw std::runtime_error("Gi\xE0 detto."); });
  // The interceptor refers to the local boxes, so it is removed before they go out of scope and
  // before a failed assertion can leave the test.
  SetDialogInterceptor({});
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].caption, "Marvetti - Lessigrafo");
  EXPECT_EQ(boxes[0].text, "I/O error 103.");
  EXPECT_EQ(boxes[1].text, "Gi\xE0 detto.");
}

TEST(Graphics, ColoursAndFonts) {
  EXPECT_EQ(ToQColor(clRed), QColor(255, 0, 0));
  // A TColor has red in its lowest byte, then green, then blue: 0x0080FFFF is red FF, green FF and
  // blue 80, which is 128.
  EXPECT_EQ(ToQColor(0x0080FFFF), QColor(255, 255, 128));
  EXPECT_EQ(ToQColor(clWindowFrame), QColor(0, 0, 0));
  EXPECT_EQ(ToQColor(clBtnFace), QColor(192, 192, 192));
  TColor c = 0;
  EXPECT_TRUE(ColorFromName("clWindowFrame", &c));
  // System colours are negative numbers, not RGB values, and ToQColor has to map them to fixed
  // colours.
  EXPECT_EQ(c, -7);
  EXPECT_TRUE(ColorFromName("$00C0C0C0", &c));
  EXPECT_EQ(c, clSilver);
  EXPECT_FALSE(ColorFromName("clReddish", &c));

  InstallFontSubstitutes();
  for (const char* face : {"Arial", "MS Sans Serif"}) {
    TFont f;
    f.Name = face;
    // A negative Height gives the size of the characters in pixels, so -11 must come out as a
    // pixel size of 11.
    f.Height = -11;
    // QFontInfo reports the font that is really used, not the one asked for, so it shows whether
    // the substitution took effect.
    const QFontInfo info(f.ToQFont());
    EXPECT_EQ(info.family(), QString("Liberation Sans")) << face;
    EXPECT_EQ(info.pixelSize(), 11);
  }
}

TEST(Screen, HourglassOverEveryWindowAndCursorTable) {
  Screen()->SetCursor(crHourGlass);
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
  // Qt keeps override cursors on a stack, so crDefault must take the hourglass off. Putting an
  // arrow on top would leave a cursor that is not null.
  Screen()->SetCursor(crDefault);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_FALSE(Screen()->HasCursor(5));
  QPixmap hand(32, 32);
  hand.fill(Qt::white);
  // The hot spot differs from the pixmap's centre (16, 16), which Qt takes when none is given, so
  // a lost hot spot would show.
  Screen()->SetCursorEntry(5, QCursor(hand, 7, 0));
  EXPECT_TRUE(Screen()->HasCursor(5));
  EXPECT_EQ(Screen()->CursorAt(5).hotSpot(), QPoint(7, 0));
  // Screen outlives the test, so the entry is taken out again.
  Screen()->RemoveCursorEntry(5);
  EXPECT_EQ(Screen()->Width(), 640);
  EXPECT_EQ(Screen()->Height(), 480);
}

namespace {

// The message of the error that loading `json` as a layout raises, or "".
std::string LayoutError(const std::string& json) {
  QTemporaryDir dir;
  const QString path = dir.filePath("layout.json");
  QFile f(path);
  // No expected message equals this text, so a file that cannot be written fails the test instead
  // of passing unnoticed.
  if (!f.open(QIODevice::WriteOnly)) return "cannot write the layout";
  f.write(QByteArray::fromStdString(json));
  // Closing writes out the buffered text before LoadLayout opens the file by its path.
  f.close();
  try {
    TForm form(nullptr);
    form.LoadLayout(path);
  } catch (const ELayoutError& e) {
    return e.what();
  }
  return "";
}

// A layout of one component of class `cls` with the properties `props`.
std::string OneComponent(const std::string& cls, const std::string& props) {
  // The properties go between the braces as they are, so the caller supplies valid JSON with its
  // own quotes and commas. An empty string gives a component without properties.
  return R"({"name":"F","properties":{},"components":[{"class":")" + cls + R"(","name":"C","properties":{)" +
         props + "}}]}";
}

}  // namespace

TEST(Layout, MisspeltEnumeratedValuesFailNamingThem) {
  // Errors in the form's own properties give just the bad value, while those of a component also
  // name it, here C, except for a font style. A number in place of a name is reported as "not a
  // name".
  const struct {
    std::string json, message;
  } cases[] = {
      {R"({"name":"F","properties":{"WindowState":"wsMaximised"}})", "bad window state: wsMaximised"},
      {R"({"name":"F","properties":{"BorderStyle":"bsSizable"}})", "bad border style: bsSizable"},
      {R"({"name":"F","properties":{"Position":"poScreenCentre"}})", "bad position: poScreenCentre"},
      {R"({"name":"F","properties":{"WindowState":2}})", "bad window state: not a name"},
      {OneComponent("TPanel", R"("Alignment":"taCentre")"), "bad alignment of C: taCentre"},
      {OneComponent("TPanel", R"("BevelOuter":"bvRaise")"), "bad outer bevel of C: bvRaise"},
      {OneComponent("TPanel", R"("BevelInner":"bvLower")"), "bad inner bevel of C: bvLower"},
      {OneComponent("TPanel", R"("BorderStyle":"bsSingel")"), "bad border style of C: bsSingel"},
      {OneComponent("TLabel", R"("Alignment":"taRight")"), "bad alignment of C: taRight"},
      {OneComponent("TLabel", R"("Font":{"Style":["fsBolt"]})"), "bad font style: fsBolt"},
      {OneComponent("TLabel", R"("Color":"clRedd")"), "bad colour for C: clRedd"},
      {OneComponent("TShape", R"("Shape":"stCircel")"), "bad shape of C: stCircel"},
      {OneComponent("TShape", R"("Brush":{"Style":"bsClr"})"), "bad brush style of C: bsClr"},
      {OneComponent("TShape", R"("Pen":{"Style":"psClr"})"), "bad pen style of C: psClr"},
      {OneComponent("TBevel", R"("Shape":"bsTop")"), "bad bevel shape of C: bsTop"},
      {OneComponent("TBevel", R"("Style":"bsRaise")"), "bad bevel style of C: bsRaise"},
      {OneComponent("TOutline", R"("OutlineStyle":"osTree")"), "bad outline style of C: osTree"},
      {OneComponent("TOpenDialog", R"("Options":["ofFileMustExists"])"), "bad option of C: ofFileMustExists"},
  };
  for (const auto& c : cases) EXPECT_EQ(LayoutError(c.json), c.message) << c.json;
  // The right names pass.
  EXPECT_EQ(LayoutError(R"({"name":"F","properties":{"WindowState":"wsMaximized","BorderStyle":"bsNone"}})"), "");
  EXPECT_EQ(LayoutError(OneComponent("TPanel", R"("Alignment":"taLeftJustify","BevelOuter":"bvLowered")")), "");
}

namespace {
// Written by the Created handler, because the state during creation can no longer be seen once
// CreateForm has returned.
bool g_filledInDuringCreation = false;

// A form whose creation handler looks at the reference CreateForm fills in.
class WatchedForm : public TForm {
 public:
  // Created runs inside LoadLayout, while the constructor is still at work. CreateForm must
  // therefore store the new form's address in g_watched before it runs the constructor, or the
  // comparison with this fails.
  explicit WatchedForm(TComponent* owner) : TForm(owner) {
    RegisterHandler<TNotifyEvent>("Created", [this](TComponent*) { g_filledInDuringCreation = g_watched == this; });
    // These handlers do nothing and are registered so that the layout finds the names it refers
    // to.
    RegisterHandler<TNotifyEvent>("WordClick", [](TComponent*) {});
    RegisterHandler<TNotifyEvent>("Tick", [](TComponent*) {});
    RegisterHandler<TKeyEvent>("KeyDown", [](TComponent*, std::uint16_t&, TShiftState) {});
    LoadLayout(":/test/testform.json");
  }
  static inline WatchedForm* g_watched = nullptr;
};

// Its layout has an unknown property, so the constructor throws an ELayoutError.
class BrokenForm : public TForm {
 public:
  explicit BrokenForm(TComponent* owner) : TForm(owner) { LoadLayout(":/test/badproperty.json"); }
};
}  // namespace

TEST(Application, CreateFormFillsTheReferenceFirstAndShowsALayoutError) {
  std::vector<DialogRequest> boxes;
  SetDialogInterceptor([&](const DialogRequest& r) {
    boxes.push_back(r);
    return DialogAnswer{IDOK, {}};
  });
  Application()->SetTitle("Marvetti - Lessigrafo");
  // A created form becomes the main form when there is none, so MainForm is emptied for the test
  // and put back at its end.
  TForm* savedMain = Application()->MainForm;
  Application()->MainForm = nullptr;

  Application()->CreateForm(WatchedForm::g_watched);
  EXPECT_TRUE(g_filledInDuringCreation);
  EXPECT_EQ(Application()->MainForm, WatchedForm::g_watched);
  EXPECT_TRUE(boxes.empty());

  BrokenForm* broken = reinterpret_cast<BrokenForm*>(&boxes);  // anything but null
  Application()->CreateForm(broken);
  // CreateForm has to reset the reference after a failed construction, or the program would keep a
  // pointer to a form that does not exist.
  EXPECT_EQ(broken, nullptr);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Marvetti - Lessigrafo");
  // The loader's message has no full stop; the box adds it, as for other exceptions.
  EXPECT_EQ(boxes[0].text, "unknown property Colour of P.");
  EXPECT_EQ(boxes[0].flags, MB_OK | MB_ICONSTOP);
  // The program then ends at once, without a message loop.
  EXPECT_EQ(Application()->Run(), 1);

  SetDialogInterceptor({});
  // Application outlives this form, so its MainForm is replaced below and does not keep pointing
  // to it.
  delete WatchedForm::g_watched;
  WatchedForm::g_watched = nullptr;
  Application()->MainForm = savedMain;
}

TEST(Label, DoubleAmpersandShowsAsOneAmpersand) {
  // A pair of ampersands shows as one, and a single one is dropped as the shortcut mark. Reading
  // goes from the left: "&&&x" is a pair and then "&x", which shows as "&x". A single one at the
  // end, as in "a&", disappears too.
  const std::pair<const char*, const char*> cases[] = {
      {"Tom && Jerry", "Tom & Jerry"}, {"&File", "File"}, {"&&", "&"},   {"&&&x", "&x"},
      {"a&", "a"},                     {"no mark", "no mark"}, {"&&&&", "&&"}};
  for (const auto& [caption, shown] : cases) EXPECT_EQ(CaptionDisplayText(caption), QString(shown)) << caption;

  // Sized and drawn as the text it shows.
  TForm form(nullptr);
  auto* label = new TLabel(&form, &form);
  label->SetColor(clWhite);
  TFont font;
  font.Color = clBlack;
  label->SetFont(font);
  label->SetCaption("Tom && Jerry");
  const QFontMetrics fm(font.ToQFont());
  // The label was given no width, so it must have sized itself to the text shown, with one
  // ampersand.
  EXPECT_EQ(label->Width(), fm.size(0, "Tom & Jerry").width());
  QImage expected(label->Width(), label->Height(), QImage::Format_ARGB32_Premultiplied);
  expected.fill(Qt::white);
  {
    // The block ends the painter before the image is compared.
    QPainter p(&expected);
    p.setFont(font.ToQFont());
    p.setPen(Qt::black);
    p.drawText(expected.rect(), Qt::AlignTop | Qt::AlignLeft, "Tom & Jerry");
  }
  // Images of different formats are unequal in Qt even with the same pixels, so both use one
  // format.
  const QImage drawn = label->Widget()->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
  EXPECT_EQ(drawn, expected);
}

TEST(Timer, FiresNoEarlierThanItsInterval) {
  TForm form(nullptr);
  auto* timer = new TTimer(&form);
  timer->SetEnabled(false);
  timer->SetInterval(40);
  std::vector<qint64> at;
  QElapsedTimer clock;
  timer->OnTimer = [&](TComponent*) { at.push_back(clock.nsecsElapsed()); };
  // The clock starts before the timer, so a measured time can be too long but not too short. In
  // the other order a punctual event could seem early.
  clock.start();
  timer->SetEnabled(true);
  while (at.size() < 10 && clock.elapsed() < 5000) QTest::qWait(1);
  // The handler refers to at and clock, which are destroyed before the form and its timer, so the
  // timer is stopped first.
  timer->SetEnabled(false);
  // Ten events need at least 400 ms; fewer mean that the loop reached its limit of 5 seconds.
  ASSERT_EQ(at.size(), 10u);
  // The bound counts from the start, not from the event before: event 3 may not come before 120
  // ms. After a late event the next gap may be shorter.
  for (std::size_t i = 0; i < at.size(); ++i)
    EXPECT_GE(at[i], static_cast<qint64>(i + 1) * 40'000'000) << "event " << i + 1;
}

TEST(OpenDialog, AsksForTheLayoutsExtensionAndExistingFiles) {
  QTemporaryDir dir;
  QFile f(dir.filePath("open.json"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(OneComponent("TOpenDialog", R"("Filter":"File di testo (*.TXT)|*.TXT","DefaultExt":"TXT",)"
                                      R"("Options":["ofPathMustExist","ofFileMustExist"])")
              .c_str());
  f.close();
  TForm form(nullptr);
  form.LoadLayout(f.fileName());
  auto* dialog = dynamic_cast<TOpenDialog*>(form.FindComponent("C"));
  ASSERT_NE(dialog, nullptr);
  std::vector<DialogRequest> asked;
  SetDialogInterceptor([&](const DialogRequest& r) {
    asked.push_back(r);
    return DialogAnswer{IDOK, "C:\\TESTO.TXT"};
  });
  EXPECT_TRUE(dialog->Execute());
  // Options is read at each Execute, so the second request must no longer ask for an existing
  // file.
  dialog->Options.erase(TOpenOption::ofFileMustExist);
  dialog->Execute();
  SetDialogInterceptor({});
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].kind, DialogKind::OpenFile);
  EXPECT_EQ(asked[0].filter, "File di testo (*.TXT)");
  EXPECT_EQ(asked[0].defaultExt, "TXT");
  EXPECT_TRUE(asked[0].pathMustExist);
  EXPECT_TRUE(asked[0].fileMustExist);
  EXPECT_FALSE(asked[1].fileMustExist);
  EXPECT_EQ(dialog->FileName, "C:\\TESTO.TXT");
}

// The filter's pairs of label and patterns, as the dialog lists them: each
// label with its patterns, several patterns apart.
TEST(OpenDialog, TheFilterListsEachLabelWithItsPatterns) {
  // Labels and patterns alternate between the bars. A label that already shows its pattern stays
  // as it is, others get theirs in brackets: "Testi|*.TXT;*.DOC" becomes "Testi (*.TXT *.DOC)".
  // Two semicolons part the entries, as in Qt's filters.
  const std::pair<const char*, const char*> cases[] = {
      {"File di testo (*.TXT)|*.TXT", "File di testo (*.TXT)"},
      {"Testo|*.TXT", "Testo (*.TXT)"},
      {"Testi|*.TXT;*.DOC|Tutti|*.*", "Testi (*.TXT *.DOC);;Tutti (*.*)"},
  };
  for (const auto& [filter, listed] : cases) {
    TOpenDialog dialog(nullptr);
    dialog.Filter = filter;
    std::string asked;
    SetDialogInterceptor([&](const DialogRequest& r) {
      asked = r.filter;
      return DialogAnswer{IDCANCEL, {}};
    });
    EXPECT_FALSE(dialog.Execute());
    SetDialogInterceptor({});
    EXPECT_EQ(asked, listed) << filter;
  }
}

// The real dialog: a name typed without extension finds the file whose
// extension differs from the default one only in case, as every file name of
// the program is matched.
TEST(OpenDialog, TypedNameFindsItsFileWhateverTheCase) {
  QTemporaryDir dir;
  // The first file differs from what is typed only in the extension's case, the second also in the
  // case of the name itself.
  for (const char* name : {"breve.txt", "Altro.Txt"}) {
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  const auto folder = rtl::HostToDos(dir.path().toStdString());
  ASSERT_TRUE(folder);
  TOpenDialog dialog(nullptr);
  dialog.Filter = "File di testo (*.TXT)|*.TXT";
  dialog.DefaultExt = "TXT";
  dialog.Options = {TOpenOption::ofPathMustExist, TOpenOption::ofFileMustExist};
  dialog.InitialDir = *folder;
  // Without an interceptor Execute opens the real dialog.
  SetDialogInterceptor({});
  // Types the name and presses Enter; the dialog, if it is still open later,
  // is closed with what it shows over itself (a refusal shows a message box
  // within the key press). That timer goes with its dialog, so on a busy
  // machine it cannot close the next one.
  auto typeInto = [](const QString& name) {
    // Execute does not return while the dialog is open, so the typing is queued before it is
    // called and runs from the dialog's own event loop.
    QTimer::singleShot(50, [name] {
      QWidget* box = QApplication::activeModalWidget();
      // A failed assertion here leaves only the lambda, not the test around it.
      ASSERT_NE(box, nullptr);
      auto* edit = box->findChild<QLineEdit*>("fileNameEdit");
      ASSERT_NE(edit, nullptr);
      edit->setText(name);
      // Started before the key press, because keyClick does not return while a refusal's message
      // box is open.
      QTimer::singleShot(500, box, [box] {
        // Dialogs lying over the file dialog are closed first, then the file dialog itself.
        for (QDialog* d : box->findChildren<QDialog*>())
          if (d->isVisible()) d->reject();
        if (auto* d = qobject_cast<QDialog*>(box); d && d->isVisible()) d->reject();
      });
      QTest::keyClick(edit, Qt::Key_Return);
    });
  };
  typeInto("breve");
  ASSERT_TRUE(dialog.Execute());
  // The name comes back as the folder holds it; simply adding DefaultExt would give breve.TXT.
  EXPECT_EQ(dialog.FileName, *folder + "\\breve.txt");
  typeInto("altro");
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.FileName, *folder + "\\Altro.Txt");
  // A name that no file has is still refused.
  typeInto("nessuno");
  // The refusal leaves the dialog open until the timer rejects it, which makes Execute return
  // false.
  EXPECT_FALSE(dialog.Execute());
}
