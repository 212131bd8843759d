/*
 * Starts the main window on prepared data files, picks its four menu labels and checks what each
 * choice brings forward, enables, clears or keeps. The fixtures put the files in place before
 * creating the window, run its title and drop the messages recorded so far, so boxes_ then holds
 * what the test itself caused. Labels and section panels are paired by index, and the panel in
 * front is found from the stacking order. The later tests compare the window's prose with the
 * shipped list and follow the text section's reset, both when it succeeds and when its empty file
 * is missing.
 */
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "analysis.h"
#include "browser.h"
#include "lexicon/textanalysis.h"
#include "rtl/dospath.h"
#include "vcl/tabnotbk.h"
#include "window_fixture.h"

namespace zvk::testing {
namespace {

// Index 0 is the appendix, 1 the browser, 2 the word section and 3 the text section. MenuLabels
// and SectionPanels both keep this order, and tests use one index for the two, so a change to
// either list must be made in both.
class Sections : public WindowTest {
 protected:
  // A started window after its title: the opening panel and the menu bar in
  // front. The vocabulary list is empty, or the test lexicon's.
  void Start(bool withVocabulary = false) {
    // Creation opens the data files, so they have to be in the folder before Create runs.
    WriteDataFiles();
    // The unnamed stream creates a zero-length file and closes it at the end of the statement.
    std::ofstream(folder_ / "vuoto.txt", std::ios::binary);
    // Without overwrite_existing, copy_file reports an error when the destination is already
    // there.
    if (withVocabulary)
      std::filesystem::copy_file(ZVK_TEST_DATA_DIR "/Zvk.qdx", folder_ / "Zvk.qdx",
                                 std::filesystem::copy_options::overwrite_existing);
    Create();
    Show();
    RunTitle();
    boxes_.clear();
  }
  std::vector<vcl::TLabel*> MenuLabels() {
    return {W().LabAppendice, W().LabZvk, W().LabAnalizza, W().LabLemmatizzatore};
  }
  std::vector<vcl::TPanel*> SectionPanels() {
    return {W().PanAppendice, W().PanZvk, W().PanAnalizza, W().PanLemmatizzatore};
  }
  // The panel on top among the work area's panels.
  vcl::TControl* FrontSection() {
    // Controls() runs from back to front, so the walk goes in reverse and the first visible panel
    // it accepts is the topmost. After creation the order ends PanAppendice, PanSiglaApri,
    // PanelBottoni, PanApriMV; skipping the last two gives PanSiglaApri. With no visible panel
    // left the result is null.
    const auto& stack = W().Controls();
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
      auto* p = *it;
      if (p == W().PanelBottoni || p == W().PanApriMV || p == W().PanSiglaChiudi) continue;
      // Only visibility counts here: a disabled panel in front would still be returned, which is
      // why the tests check Enabled separately.
      if (p->Visible()) return p;
    }
    return nullptr;
  }
  // A click on a label's widget, as the user gives it.
  static void ClickOn(vcl::TControl* c) {
    // The press goes through Qt's own mouse events at the widget's centre, where other tests call
    // Click() directly. Pending events are then run, so the expectations see the finished state.
    QTest::mouseClick(c->Widget(), Qt::LeftButton, {}, QPoint(c->Width() / 2, c->Height() / 2));
    QApplication::processEvents();
  }
  // Null when the name finds nothing or finds a component that is not a control.
  vcl::TControl* Find(const char* name) { return dynamic_cast<vcl::TControl*>(W().FindComponent(name)); }
};

TEST_F(Sections, MenuBarLabelsInTheirPlacesWithTheirHints) {
  Start();
  // Captions and hints are single-byte text: \xE8 is the one byte for è, not a UTF-8 sequence.
  struct Label {
    vcl::TLabel* label;
    const char* caption;
    const char* hint;
    QRect place;
  } labels[] = {
      {W().LabAppendice, "Il Vocabolario di base", "Che cos'\xE8 il Vocabolario di base", {16, 116, 105, 59}},
      {W().LabZvk, "Consulta il Vocabolario di base", "Consulta e cerca i vocaboli del Vocabolario di base",
       {16, 198, 105, 57}},
      {W().LabAnalizza, "Analisi di una parola",
       "Stabilisce a quale vocabolo del Vocabolario di base appartiene una parola", {22, 284, 91, 41}},
      {W().LabLemmatizzatore, "Analisi di un testo", "Confronta le parole di un testo con il Vocabolario di base",
       {28, 352, 81, 43}},
  };
  for (const auto& l : labels) {
    SCOPED_TRACE(l.caption);
    EXPECT_EQ(l.label->Parent(), W().PanelBottoni);
    EXPECT_EQ(l.label->Caption(), l.caption);
    EXPECT_EQ(l.label->Hint(), l.hint);
    EXPECT_TRUE(l.label->EffectiveShowHint());
    EXPECT_EQ(QRect(l.label->Left(), l.label->Top(), l.label->Width(), l.label->Height()), l.place);
    EXPECT_EQ(l.label->Font().Name, "Arial");
    EXPECT_EQ(l.label->Font().Height, -17);
    EXPECT_EQ(l.label->Font().Style, vcl::fsBold);
    EXPECT_EQ(l.label->Font().Color, vcl::clWhite);
    EXPECT_EQ(l.label->Alignment, vcl::TAlignment::taCenter);
    EXPECT_FALSE(l.label->AutoSize);
  }
  auto* logo = dynamic_cast<vcl::TImage*>(Find("Image4"));
  ASSERT_NE(logo, nullptr);
  EXPECT_EQ(logo->Picture().size(), QSize(63, 57));
  EXPECT_EQ(QRect(logo->Left(), logo->Top(), logo->Width(), logo->Height()), QRect(34, 10, 63, 57));
  // This label stays hidden until a section is chosen; the next test expects it visible after each
  // choice.
  EXPECT_FALSE(W().LabelUsiamo->Visible());
  EXPECT_EQ(W().LabelUsiamo->Caption(), "Lessigrafo");
  EXPECT_EQ(FrontSection(), W().PanSiglaApri);
}

TEST_F(Sections, EachLabelBringsItsSectionForwardAndDisablesTheOthers) {
  struct Case {
    const char* label;
    int index;  // of the label and its section panel
    bool hidesOpening;
  } cases[] = {{"LabAnalizza", 2, false}, {"LabLemmatizzatore", 3, false}, {"LabAppendice", 0, true},
               {"LabZvk", 1, true}};
  // Each as the first choice after the title, and then one after another.
  for (bool first : {true, false}) {
    // The second pass starts once and keeps its window for all four choices, so each choice must
    // also undo the marks left by the one before.
    if (!first) Start();
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.label) + (first ? " as the first choice" : " after others"));
      if (first) {
        // The window is destroyed first, then the global that pointed at it is cleared, so nothing
        // stale is left when Start creates the next one.
        window_.reset();
        FPrincipale = nullptr;
        ResetDataFiles();
        Start();
      }
      ClickOn(MenuLabels()[c.index]);
      vcl::TPanel* section = SectionPanels()[c.index];
      EXPECT_EQ(FrontSection(), section);
      for (int i = 0; i < 4; ++i) {
        // The chosen label turns yellow and the other three must be white, including one that was
        // yellow a moment ago.
        EXPECT_EQ(MenuLabels()[i]->Font().Color, i == c.index ? vcl::clYellow : vcl::clWhite) << i;
        EXPECT_EQ(SectionPanels()[i]->Enabled(), i == c.index) << i;
        // Sections are covered, not hidden: all four panels stay visible, and only the stacking
        // order and Enabled tell them apart.
        EXPECT_TRUE(SectionPanels()[i]->Visible()) << i;
      }
      EXPECT_FALSE(W().PanSiglaApri->Enabled());
      EXPECT_FALSE(W().PanSiglaChiudi->Enabled());
      EXPECT_TRUE(W().PanelBottoni->Enabled());
      EXPECT_TRUE(W().LabelUsiamo->Visible());
      // Only a fresh window shows what this choice alone does to the opening panel; in the second
      // pass earlier choices have a part in its state.
      if (first) {
        // The opening panel is hidden, or stays behind the section.
        EXPECT_EQ(W().PanSiglaApri->Visible(), !c.hidesOpening);
      }
    }
  }
  // Once hidden, the opening panel stays hidden.
  EXPECT_FALSE(W().PanSiglaApri->Visible());
  // Start empties boxes_, so this speaks for the second pass.
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(Sections, TheBrowserLabelOpensTheStartOfTheListEveryTime) {
  WriteDataFiles();
  std::filesystem::copy_file(ZVK_TEST_DATA_DIR "/Zvk.qdx", folder_ / "Zvk.qdx",
                             std::filesystem::copy_options::overwrite_existing);
  Create();
  Show();
  RunTitle();
  // A leftover outline row, so that the count of 0 after the click proves the outline was cleared.
  W().ListaParole->AddChild(0, "casa");
  W().LabZvk->Click();
  EXPECT_EQ(W().ListaParole->ItemCount(), 0);
  // With the window's top at -7, LabVoc[7] stands at -7 + 7 = 0, so its caption serves as the mark
  // for the start of the list.
  EXPECT_EQ(WindowTop, -7);
  const std::string first = W().LabVoc[7]->Caption();
  EXPECT_FALSE(first.empty());
  W().EditZvk->SetText("parlare");
  W().BtnCercaZvk->Click();
  W().ScrollZvk->UserScroll(vcl::scLineDown);
  // If the search and the scroll had left the same caption here, the return to the start below
  // would prove nothing.
  ASSERT_NE(W().LabVoc[7]->Caption(), first);
  W().LabZvk->Click();
  EXPECT_EQ(WindowTop, -7);
  EXPECT_EQ(W().ScrollZvk->Position(), -7);
  EXPECT_EQ(W().LabVoc[7]->Caption(), first);
  // The list goes back to its start, but the word typed in the search box is kept.
  EXPECT_EQ(W().EditZvk->Text(), "parlare");
}

// The menu click's steps up to the failing opening stand: the labels, the
// panels, the cleared outline; the lines and the scroll bar keep the state
// they had, hidden before a first opening, else showing the last window.
TEST_F(Sections, AFailingBrowserOpeningLeavesTheBrowserInFront) {
  for (bool openedBefore : {false, true}) {
    SCOPED_TRACE(openedBefore ? "after an opening" : "before any opening");
    Start(true);
    // Before any opening the lines are expected to have empty captions, which is what the default
    // strings stand for.
    std::vector<std::string> lines(kBrowserLines);
    if (openedBefore) {
      // Scrolling one line down makes the state differ from a fresh opening, so a partial reset
      // would show. The captions are recorded after the scroll, and the click on another label
      // takes the browser out of the front.
      W().LabZvk->Click();
      W().ScrollZvk->UserScroll(vcl::scLineDown);
      for (int k = 0; k < kBrowserLines; ++k) lines[k] = W().LabVoc[k]->Caption();
      W().LabAnalizza->Click();
    }
    W().ListaParole->AddChild(0, "casa");
    // The file goes only after start-up has succeeded, so the failure belongs to the click on the
    // label.
    std::filesystem::remove(folder_ / "Zvk.qdx");
    // Both are read before the failing click, to be compared with what it leaves.
    const int top = WindowTop, thumb = W().ScrollZvk->Position();
    W().LabZvk->Click();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, "File not found.");
    EXPECT_EQ(FrontSection(), W().PanZvk);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(MenuLabels()[i]->Font().Color, i == 1 ? vcl::clYellow : vcl::clWhite) << i;
      EXPECT_EQ(SectionPanels()[i]->Enabled(), i == 1) << i;
    }
    EXPECT_FALSE(W().PanSiglaApri->Visible());
    EXPECT_FALSE(W().PanSiglaApri->Enabled());
    EXPECT_FALSE(W().PanSiglaChiudi->Enabled());
    EXPECT_TRUE(W().LabelUsiamo->Visible());
    EXPECT_EQ(W().ListaParole->ItemCount(), 0);
    // The failure must not leave a busy cursor behind.
    EXPECT_EQ(vcl::Screen()->Cursor(), vcl::crDefault);
    EXPECT_EQ(W().ScrollZvk->Visible(), openedBefore);
    EXPECT_EQ(WindowTop, top);
    EXPECT_EQ(W().ScrollZvk->Position(), thumb);
    if (openedBefore) {
      // A first opening sets -7 and one line down gives -7 + 1 = -6; a value of -7 would mean the
      // scroll had been lost.
      EXPECT_EQ(top, -6);
    }
    for (int k = 0; k < kBrowserLines; ++k) {
      EXPECT_EQ(W().LabVoc[k]->Visible(), openedBefore) << k;
      EXPECT_EQ(W().LabVoc[k]->Caption(), lines[k]) << k;
    }
    // Each round ends without a window or recorded boxes, so the second begins from the same state
    // as the first.
    window_.reset();
    FPrincipale = nullptr;
    ResetDataFiles();
    boxes_.clear();
  }
}

TEST_F(Sections, TheWordSectionClearsTheResultTheAppendixLeavesIt) {
  Start();
  // The inner call adds "casa" at the top level and returns its index, which becomes the parent of
  // the second row: two items in all. The literal is split after \xAB because the c and a of
  // "casa" are hex digits and would be read as part of the escape.
  W().ListaParole->AddChild(W().ListaParole->AddChild(0, "casa"), "\xAB" "casa\xBB (F), s.f., f.sg.");
  // The appendix has to come first: once the word section has emptied the outline, there would be
  // nothing left to keep.
  W().LabAppendice->Click();
  EXPECT_EQ(W().ListaParole->ItemCount(), 2);
  W().LabAnalizza->Click();
  EXPECT_EQ(W().ListaParole->ItemCount(), 0);
}

TEST_F(Sections, TheHandOverEveryMenuLabel) {
  Start();
  // The hand must be registered before its picture can be compared with the one on the labels.
  ASSERT_TRUE(vcl::Screen()->HasCursor(crHandPnt));
  for (vcl::TLabel* l : MenuLabels()) {
    SCOPED_TRACE(l->Name);
    // Putting the default cursor back first means that the hand can only come from the mouse move.
    l->SetCursor(vcl::crDefault);
    QTest::mouseMove(l->Widget(), QPoint(5, 5));
    QApplication::processEvents();
    EXPECT_EQ(l->Cursor(), crHandPnt);
    // Equal cache keys mean that the widget shows the registered cursor's own pixmap, not just one
    // that looks like it.
    EXPECT_EQ(l->Widget()->cursor().pixmap().cacheKey(),
              vcl::Screen()->CursorAt(crHandPnt).pixmap().cacheKey());
    // And again on the next move.
    l->SetCursor(vcl::crDefault);
    QTest::mouseMove(l->Widget(), QPoint(7, 6));
    QApplication::processEvents();
    EXPECT_EQ(l->Cursor(), crHandPnt);
  }
}

TEST_F(Sections, OpeningPanelAndAppendix) {
  Start();
  const vcl::TControl* title = Find("Label28");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->Parent(), W().PanSiglaApri);
  EXPECT_EQ(title->Caption(), "Lessigrafo");
  EXPECT_EQ(title->Font().Name, "Times New Roman");
  EXPECT_EQ(title->Font().Height, -48);
  EXPECT_EQ(title->Font().Color, vcl::clBlack);
  struct OpeningMemo {
    const char* name;
    int top;
    const char* about;  // a word it holds
  } memos[] = {{"Memo4", 115, "livelli"}, {"Memo1", 206, "cercare"}, {"Memo2", 272, "parola"}, {"Memo3", 342, "testo"}};
  for (const auto& m : memos) {
    SCOPED_TRACE(m.name);
    auto* memo = dynamic_cast<vcl::TMemo*>(Find(m.name));
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->Parent(), W().PanSiglaApri);
    EXPECT_EQ(memo->Top(), m.top);
    EXPECT_FALSE(memo->Enabled());
    EXPECT_TRUE(memo->ReadOnly());
    EXPECT_FALSE(memo->BorderSingle());
    EXPECT_FALSE(memo->TabStop());
    EXPECT_EQ(memo->Font().Height, -16);
    EXPECT_EQ(memo->Font().Style, vcl::fsBold);
    EXPECT_NE(memo->Text().find(m.about), std::string::npos);
    // The text fits the memo: no line is out of sight.
    EXPECT_LE(memo->Lines().Count() * QFontMetrics(memo->Font().ToQFont()).lineSpacing(), memo->Height());
  }

  EXPECT_EQ(Find("Label9")->Caption(), "Il \"Vocabolario di base della lingua italiana\"");
  EXPECT_EQ(Find("Label9")->Font().Height, -24);
  EXPECT_EQ(Find("Label9")->Font().Color, vcl::clRed);
  EXPECT_FALSE(Find("Label29")->Caption().empty());
  auto* book = dynamic_cast<vcl::TTabbedNotebook*>(Find("TabbedNotebook1"));
  ASSERT_NE(book, nullptr);
  EXPECT_EQ(book->Parent(), Find("Panel3"));
  EXPECT_EQ(book->TabFont().Height, -11);
  struct Page {
    const char* caption;
    const char* memo;
  } pages[] = {{"Un po' di storia", "Memo5"},
               {"Il Zvk: tre livelli", "Memo6"},
               {"A che cosa serve", "Memo8"},
               {"Per esempio...", "Memo7"}};
  ASSERT_EQ(book->PageCount(), 4);
  // The appendix is brought forward before its pages are turned, so the memos are measured in the
  // section on display.
  W().LabAppendice->Click();
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(pages[i].caption);
    EXPECT_EQ(book->Page(i)->Caption(), pages[i].caption);
    auto* memo = dynamic_cast<vcl::TMemo*>(Find(pages[i].memo));
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->Parent(), book->Page(i));
    EXPECT_EQ(QRect(memo->Left(), memo->Top(), memo->Width(), memo->Height()), QRect(6, 12, 467, 347));
    EXPECT_TRUE(memo->ReadOnly());
    EXPECT_EQ(memo->ScrollBars(), vcl::TScrollStyle::ssVertical);
    EXPECT_EQ(memo->Font().Name, "Times New Roman");
    EXPECT_EQ(memo->Font().Height, -16);
    // The page reads without scrolling.
    book->SetPageIndex(i);
    // Pending events are run before the scroll range is read, so that it belongs to the page just
    // turned to.
    QApplication::processEvents();
    // A maximum of 0 leaves the vertical bar nowhere to go: the whole text fits.
    EXPECT_EQ(memo->Editor()->verticalScrollBar()->maximum(), 0);
  }
}

// The prose gives the counts of the shipped vocabulary list, per level and in
// all, written with the Italian thousands separator.
TEST_F(Sections, TheProseGivesTheShippedListsCounts) {
  // The counts come from the shipped list, although the window started below runs on the fixture's
  // files.
  std::ifstream in(ZVK_DATA_DIR "/Zvk.qdx", std::ios::binary);
  ASSERT_TRUE(in) << ZVK_DATA_DIR;
  int f = 0, u = 0, d = 0;
  TVocabularyEntry r;
  // Records are read straight into TVocabularyEntry, so the file's layout must match the struct
  // byte for byte. An incomplete record at the end fails the read and is not counted.
  while (in.read(reinterpret_cast<char*>(&r), sizeof r)) {
    const std::string level = r.FLevel.str();
    // Each comparison adds 0 or 1; a record with any other level enters none of the counts.
    f += level == "F";
    u += level == "U";
    d += level == "D";
  }
  // Guards against an empty or misread list, whose small counts could turn up in the prose by
  // chance.
  ASSERT_GT(f + u + d, 1000);
  auto italian = [](int n) {
    const std::string digits = std::to_string(n);
    std::string s;
    for (std::size_t i = 0; i < digits.size(); ++i) {
      // A dot goes in where the digits still to come are a multiple of three. For 1234 that is at
      // i = 1, with 3 left, giving "1.234"; for 123 only i = 0 would qualify, and i > 0 prevents a
      // leading dot.
      if (i > 0 && (digits.size() - i) % 3 == 0) s += '.';
      s += digits[i];
    }
    return s;
  };
  Start();
  auto text = [&](const char* memo) { return dynamic_cast<vcl::TMemo*>(Find(memo))->Text(); };
  for (const char* memo : {"Memo5", "Memo6"}) {
    SCOPED_TRACE(memo);
    for (int n : {f, u, d}) EXPECT_NE(text(memo).find(italian(n)), std::string::npos) << italian(n);
  }
  for (const char* memo : {"Memo5", "Memo1"}) EXPECT_NE(text(memo).find(italian(f + u + d)), std::string::npos) << memo;
}


// The text section with the test lexicon, its empty file and a text file to
// load.
class TextSection : public Sections {
 protected:
  void StartWithLexicon() {
    // Takes every entry directly in the test folder, replacing files of the same name; it does not
    // descend into subfolders.
    for (const auto& e : std::filesystem::directory_iterator(ZVK_TEST_DATA_DIR))
      std::filesystem::copy_file(e.path(), folder_ / e.path().filename(),
                                 std::filesystem::copy_options::overwrite_existing);
    std::ofstream(folder_ / "testo.txt", std::ios::binary) << "casa di mare";
    WriteSound();
    // Set before Create, so requests made during creation are recorded too. A file dialog is
    // answered with the DOS path of testo.txt, any other request with a plain OK.
    vcl::SetDialogInterceptor([this](const vcl::DialogRequest& r) {
      boxes_.push_back(r);
      if (r.kind == vcl::DialogKind::OpenFile)
        return vcl::DialogAnswer{vcl::IDOK, rtl::HostToDos((folder_ / "testo.txt").string()).value()};
      return vcl::DialogAnswer{vcl::IDOK, {}};
    });
    Create();
    Show();
    RunTitle();
    boxes_.clear();
  }
  // The typing pane is back with its prompt, the other two hidden.
  void ExpectTypingPane() {
    EXPECT_TRUE(W().FinestraTestoScrivi->Visible());
    EXPECT_EQ(W().FinestraTestoScrivi->Text(), std::string(kTypingPrompt) + "\r\n");
    EXPECT_FALSE(W().FinestraTestoCarica->Visible());
    EXPECT_FALSE(W().FinestraRisultatoTesto->Visible());
    // Loading a file sets this flag, so a reset that only swapped the panes would still be caught
    // here.
    EXPECT_FALSE(TextFromFile);
    EXPECT_TRUE(W().Button1->Enabled());
  }
};

TEST_F(TextSection, EveryReturnStartsAgainUntilAnAnalysisIsShown) {
  StartWithLexicon();
  W().LabLemmatizzatore->Click();
  ExpectTypingPane();
  // Typed text is gone after a return.
  W().FinestraTestoScrivi->SetText("casa e mare");
  W().ListaParole->AddChild(0, "casa");
  W().LabAppendice->Click();
  W().LabLemmatizzatore->Click();
  ExpectTypingPane();
  EXPECT_EQ(W().ListaParole->ItemCount(), 0);
  // So is a loaded file.
  W().ButtonCarica->Click();
  // The load must really have switched the pane and the flag, or the reset checked below would
  // have nothing to undo.
  ASSERT_TRUE(W().FinestraTestoCarica->Visible());
  ASSERT_TRUE(TextFromFile);
  W().LabAnalizza->Click();
  W().LabLemmatizzatore->Click();
  ExpectTypingPane();
  EXPECT_EQ(W().FinestraRisultatoTesto->Keywords().Count(), 0);

  // After an analysis the panel stays as the user left it; the button is
  // enabled again.
  W().FinestraTestoScrivi->SetText("casa e mare");
  W().Button1->Click();
  // From here on a return to the section keeps its state, where the earlier returns reset it.
  ASSERT_TRUE(AnalysisDone);
  ASSERT_FALSE(W().Button1->Enabled());
  const int keywords = W().FinestraRisultatoTesto->Keywords().Count();
  // With no keywords at all, the later comparison would hold even if the list had been cleared.
  ASSERT_GT(keywords, 0);
  W().LabZvk->Click();
  W().LabLemmatizzatore->Click();
  EXPECT_TRUE(W().FinestraRisultatoTesto->Visible());
  EXPECT_FALSE(W().FinestraTestoScrivi->Visible());
  EXPECT_EQ(W().FinestraRisultatoTesto->Keywords().Count(), keywords);
  EXPECT_TRUE(W().Button1->Enabled());
  EXPECT_EQ(FrontSection(), W().PanLemmatizzatore);
  // The one recorded request is the file dialog from the load; neither the returns nor the
  // analysis showed a message.
  EXPECT_TRUE(boxes_.size() == 1 && boxes_[0].kind == vcl::DialogKind::OpenFile);
}

// Steps 1 to 4 of the reset stand when the empty file cannot be opened: the
// outline is cleared, the loaded text forgotten, the result pane hidden and
// blank, the typing pane back; the keyword list, which the blanking would have
// cleared after the opening, stays as it was.
TEST_F(TextSection, AMissingEmptyFileEndsTheResetWithTheResultPaneHidden) {
  StartWithLexicon();
  W().LabLemmatizzatore->Click();
  W().ButtonCarica->Click();
  ASSERT_TRUE(TextFromFile);
  ASSERT_TRUE(W().FinestraTestoCarica->Visible());
  {
    // The block ends the stream's life as soon as the pane has read it.
    vcl::TFileStream text(rtl::HostToDos((folder_ / "testo.txt").string()).value());
    W().FinestraRisultatoTesto->LoadFromStream(text);
  }
  // One keyword is added by hand, so that the count of 1 at the end shows that the list survived.
  W().FinestraRisultatoTesto->Keywords().Add("casa", vcl::TKeywordAttributes{2, 0, 1, vcl::clWhite, 0x008000});
  // The pane is shown here so that the reset has something to hide.
  W().FinestraRisultatoTesto->Show();
  W().ListaParole->AddChild(0, "casa");
  // Another section is chosen first, so the next click is a return to the text section.
  W().LabAppendice->Click();
  std::filesystem::remove(folder_ / "vuoto.txt");
  // Drops the file dialog recorded by the load, which would otherwise make four entries instead of
  // three.
  boxes_.clear();
  W().LabLemmatizzatore->Click();
  // The typing pane reports its clear and its prompt line, then the reset's
  // own blanking fails: three messages, all naming the file.
  ASSERT_EQ(boxes_.size(), 3u);
  for (const auto& b : boxes_) EXPECT_EQ(b.text, "Cannot open file " + CurrentFolder.str() + "\\vuoto.txt.");
  EXPECT_EQ(FrontSection(), W().PanLemmatizzatore);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(MenuLabels()[i]->Font().Color, i == 3 ? vcl::clYellow : vcl::clWhite) << i;
    EXPECT_EQ(SectionPanels()[i]->Enabled(), i == 3) << i;
  }
  EXPECT_TRUE(W().LabelUsiamo->Visible());
  EXPECT_EQ(W().ListaParole->ItemCount(), 0);
  ExpectTypingPane();
  EXPECT_TRUE(W().FinestraRisultatoTesto->Editor()->toPlainText().isEmpty());
  EXPECT_EQ(W().FinestraRisultatoTesto->Keywords().Count(), 1);
  EXPECT_EQ(vcl::Screen()->Cursor(), vcl::crDefault);
  // No analysis has been shown, which is the condition for the return to reset the section.
  EXPECT_FALSE(AnalysisDone);
}

}  // namespace
}  // namespace zvk::testing
