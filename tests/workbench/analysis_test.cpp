// The word and the text analysis panels, each brought to the front in a
// window created in a copy of the test lexicon's data folder.
#include <QApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "analysis.h"
#include "lexicon/counts.h"
#include "lexicon/lookup.h"
#include "lexicon/textanalysis.h"
#include "rtl/cp1252.h"
#include "rtl/dospath.h"
#include "userlocale.h"
#include "vcl/cursors.h"
#include "window_fixture.h"

namespace zvk::testing {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

std::string Cp(const std::string& utf8) { return rtl::Utf8ToCp1252(utf8); }
std::string U8(const std::string& cp1252) { return rtl::Cp1252ToUtf8(cp1252); }

class AnalysisPanels : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    for (const auto& e : fs::directory_iterator(ZVK_TEST_DATA_DIR))
      fs::copy_file(e.path(), folder_ / e.path().filename());
    WriteSound();
    vcl::SetDialogInterceptor([this](const vcl::DialogRequest& r) {
      boxes_.push_back(r);
      if (r.kind == vcl::DialogKind::OpenFile)
        return vcl::DialogAnswer{chosen_.empty() ? vcl::IDCANCEL : vcl::IDOK, chosen_};
      return vcl::DialogAnswer{vcl::IDOK, {}};
    });
    Create();
    Show();
    ASSERT_TRUE(boxes_.empty()) << boxes_[0].text;
  }

  // Brings a section's panel to the front, as the menu does.
  void Front(vcl::TPanel* panel) {
    panel->BringToFront();
    panel->SetEnabled(true);
    QApplication::processEvents();
  }

  // The outline's lines in UTF-8, children indented by two blanks.
  Strings Tree() {
    Strings out;
    for (int i = 1; i <= W().ListaParole->ItemCount(); ++i) {
      const auto& item = W().ListaParole->Items(i);
      out.push_back(std::string(2 * (item.Level - 1), ' ') + U8(item.Text));
    }
    return out;
  }
  Strings History() {
    Strings out;
    for (int i = 0; i < W().FormaDaLemmatizzare->Items().Count(); ++i)
      out.push_back(U8(W().FormaDaLemmatizzare->Items()[i]));
    return out;
  }
  void Analyse(const std::string& utf8) {
    W().FormaDaLemmatizzare->SetText(Cp(utf8));
    W().Button4->Click();
  }
  void Enter(Qt::KeyboardModifiers mods = Qt::NoModifier) {
    W().FormaDaLemmatizzare->SetFocus();
    QApplication::processEvents();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, mods);
  }

  // Writes a file of the data folder; gives its DOS name.
  std::string WriteFile(const std::string& name, const std::string& bytes) {
    std::ofstream(folder_ / name, std::ios::binary) << bytes;
    return rtl::HostToDos((folder_ / name).string()).value();
  }
  std::string Scratch() {
    std::ifstream in(folder_ / "testo.rtf", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  Strings Labels() {
    Strings out;
    for (auto* l : {W().LabelTotF, W().LabelTotU, W().LabelTotD, W().LabelTotN, W().LabelTotParole, W().LabF,
                    W().LabU, W().LabD, W().LabNonZvk})
      out.push_back(l->Caption());
    return out;
  }
  // The coloured words of the result pane's paragraph, "word=colour".
  Strings Coloured(int paragraph) {
    Strings out;
    const std::string& p = W().FinestraRisultatoTesto->Paragraph(paragraph);
    for (const auto& m : W().FinestraRisultatoTesto->ParagraphMatches(paragraph)) {
      char colour[16];
      std::snprintf(colour, sizeof colour, "%06X", static_cast<unsigned>(m.Attributes->Foreground));
      out.push_back(U8(p.substr(m.Start, m.Length)) + "=" + colour);
    }
    return out;
  }
  std::string BoxText(std::size_t i) const { return U8(boxes_.at(i).text); }
  std::string Folder() const { return CurrentFolder.str(); }

  std::string chosen_;
};

// ---- The word analysis ----

TEST_F(AnalysisPanels, WordPanelLayout) {
  Front(W().PanAnalizza);
  EXPECT_EQ(W().Controls().back(), W().PanAnalizza);
  EXPECT_EQ(U8(W().FormaDaLemmatizzare->Text()), kWordPlaceholder);
  EXPECT_EQ(W().Button4->Caption(), "Analizza");
  EXPECT_EQ(U8(W().Label25->Hint()),
            "È la stessa operazione che fai quando cerchi una parola sul vocabolario: partendo dalla parola "
            "stabilisci il vocabolo. Per esempio, per \"andavo\" cercherai \"andare\". Il programma stabilisce da "
            "quali vocaboli del Zvk può derivare la parola che scrivi");
  ASSERT_EQ(W().ListBox2->Items().Count(), 38);
  EXPECT_EQ(W().ListBox2->Items()[8], "(D)   = vocabolario di alta disponibilit\x85");
  EXPECT_EQ(W().ListBox2->List()->item(8)->text(), QString::fromUtf8("(D)   = vocabolario di alta disponibilità"));
  EXPECT_EQ(W().ListBox2->Items()[23], "inter.= interiezione");
  EXPECT_EQ(W().ListBox2->Items()[37], "v.    = verbo");
}

TEST_F(AnalysisPanels, WordAnalysisShowsTheLookupsLines) {
  Front(W().PanAnalizza);
  Analyse("  Casa ");
  EXPECT_EQ(Tree(), (Strings{"casa", "  «casa» (F), nome f., sing."}));
  EXPECT_TRUE(W().ListaParole->Expanded(1));
  EXPECT_EQ(History(), Strings{"  casa "});
  EXPECT_TRUE(Lookup.WordMode);
  Analyse("dimmi");  // found only through the enclitic split
  EXPECT_EQ(Tree(), (Strings{"dimmi", "  «dire» (F), verbo irr., imper.2s"}));
  Analyse("xyzzy");
  EXPECT_EQ(Tree(), (Strings{"xyzzy", "  Non conosco «xyzzy»"}));
  Analyse("   ");
  EXPECT_EQ(Tree(), (Strings{"", "  Non conosco «»"}));
  EXPECT_EQ(History(), (Strings{"   ", "xyzzy", "dimmi", "  casa "}));
}

// The word panel reads a word as the text analysis does: the typographic
// apostrophes ’ and ‘ are the apostrophe. The field and the history keep what
// was typed.
TEST_F(AnalysisPanels, WordPanelReadsTypographicApostrophes) {
  Front(W().PanAnalizza);
  const struct {
    const char* typed;
    Strings tree;
  } cases[] = {
      {"perche'", {"perche'", "  «perché» (F), cong., invar."}},
      {"Perche’", {"perche'", "  «perché» (F), cong., invar."}},
      {" perche‘ ", {"perche'", "  «perché» (F), cong., invar."}},
      {"‘casa’", {"'casa'", "  Non conosco «'casa'»"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Analyse(c.typed);
    EXPECT_EQ(Tree(), c.tree);
  }
  EXPECT_EQ(U8(W().FormaDaLemmatizzare->Text()), "‘casa’");
  EXPECT_EQ(History(), (Strings{"‘casa’", " perche‘ ", "perche’", "perche'"}));
  // Through Enter as through the button.
  W().FormaDaLemmatizzare->SetText(Cp("PERCHE’"));
  Enter();
  EXPECT_EQ(Tree(), (Strings{"perche'", "  «perché» (F), cong., invar."}));
}

TEST_F(AnalysisPanels, WordLengthAndPlaceholder) {
  Front(W().PanAnalizza);
  const std::string w29(29, 'a'), w30(30, 'a');
  Analyse(w29);
  EXPECT_EQ(Tree(), (Strings{w29, "  Non conosco «" + w29 + "»"}));
  // 30 characters through the button: the tree is cleared first.
  Analyse(w30);
  EXPECT_TRUE(Tree().empty());
  EXPECT_EQ(U8(W().FormaDaLemmatizzare->Text()), kWordPlaceholder);
  // Through Enter the tree keeps its lines.
  Analyse("casa");
  W().FormaDaLemmatizzare->SetText(std::string(28, ' ') + "ab");
  Enter();
  EXPECT_EQ(Tree(), (Strings{"casa", "  «casa» (F), nome f., sing."}));
  EXPECT_EQ(U8(W().FormaDaLemmatizzare->Text()), kWordPlaceholder);
  // The placeholder (36 characters) with Enter: put back, nothing else.
  Enter();
  EXPECT_EQ(Tree(), (Strings{"casa", "  «casa» (F), nome f., sing."}));
  // The placeholder in capitals with the button: lower-cased, tree cleared,
  // nothing analysed, no history.
  W().FormaDaLemmatizzare->SetText("<SCRIVI QUI LA PAROLA DA ANALIZZARE>");
  W().Button4->Click();
  EXPECT_EQ(U8(W().FormaDaLemmatizzare->Text()), kWordPlaceholder);
  EXPECT_TRUE(Tree().empty());
  EXPECT_EQ(History(), (Strings{"casa", w29}));
}

// The 30-character limit of the field, on it and on each side, blanks
// counted, through the button (which clears the tree first) and through Enter
// (which keeps it).
TEST_F(AnalysisPanels, WordLengthLimitOnAndAroundThirty) {
  Front(W().PanAnalizza);
  const std::string a28(28, 'a'), a29(29, 'a'), a30(30, 'a'), a31(31, 'a');
  const struct {
    std::string typed;
    bool enter;
    Strings tree;  // after an analysis of "casa"
    std::string field;
  } cases[] = {
      {a29, false, {a29, "  Non conosco «" + a29 + "»"}, a29},
      {a28 + " ", false, {a28, "  Non conosco «" + a28 + "»"}, a28 + " "},
      {a30, false, {}, kWordPlaceholder},
      {a29 + " ", false, {}, kWordPlaceholder},
      {a31, false, {}, kWordPlaceholder},
      {a29, true, {a29, "  Non conosco «" + a29 + "»"}, a29},
      {" " + a28, true, {a28, "  Non conosco «" + a28 + "»"}, " " + a28},
      {a30, true, {"casa", "  «casa» (F), nome f., sing."}, kWordPlaceholder},
      {" " + a29, true, {"casa", "  «casa» (F), nome f., sing."}, kWordPlaceholder},
      {a31, true, {"casa", "  «casa» (F), nome f., sing."}, kWordPlaceholder},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.typed.size()) + (c.enter ? " characters, Enter" : " characters, button"));
    Analyse("casa");
    W().FormaDaLemmatizzare->SetText(c.typed);
    if (c.enter)
      Enter();
    else
      W().Button4->Click();
    EXPECT_EQ(Tree(), c.tree);
    EXPECT_EQ(W().FormaDaLemmatizzare->Text(), c.field);
  }
}

// An empty field with an empty history: item 0 of the history reads as the
// empty string, so nothing is added to it; the tree shows the empty word.
TEST_F(AnalysisPanels, EmptyFieldAsTheFirstWord) {
  Front(W().PanAnalizza);
  Analyse("");
  EXPECT_EQ(Tree(), (Strings{"", "  Non conosco «»"}));
  EXPECT_TRUE(History().empty());
  Analyse("casa");
  Analyse("");
  EXPECT_EQ(History(), (Strings{"", "casa"}));
}

// Blanks count in the history's comparison but not in the placeholder's: the
// same word with blanks is a new entry, the placeholder with blanks is left
// as it stands, lower-cased, and not analysed.
TEST_F(AnalysisPanels, BlanksAroundTheWordAndThePlaceholder) {
  Front(W().PanAnalizza);
  Analyse("casa");
  Analyse(" casa ");
  EXPECT_EQ(History(), (Strings{" casa ", "casa"}));
  EXPECT_EQ(Tree(), (Strings{"casa", "  «casa» (F), nome f., sing."}));
  W().FormaDaLemmatizzare->SetText("  <SCRIVI QUI LA PAROLA DA ANALIZZARE> ");
  W().Button4->Click();
  EXPECT_EQ(W().FormaDaLemmatizzare->Text(), std::string("  ") + kWordPlaceholder + " ");
  EXPECT_TRUE(Tree().empty());
  EXPECT_EQ(History(), (Strings{" casa ", "casa"}));
}

TEST_F(AnalysisPanels, EnterAnalysesWhateverTheShiftState) {
  Front(W().PanAnalizza);
  W().FormaDaLemmatizzare->SetText("CASA");
  Enter(Qt::ShiftModifier);
  EXPECT_EQ(Tree(), (Strings{"casa", "  «casa» (F), nome f., sing."}));
  W().FormaDaLemmatizzare->SetText("Che");
  Enter(Qt::ControlModifier);
  EXPECT_EQ(Tree().size(), 4u);
  EXPECT_EQ(History(), (Strings{"che", "casa"}));
}

TEST_F(AnalysisPanels, HistoryComparesItemZeroAndKeepsTwenty) {
  Front(W().PanAnalizza);
  Analyse("a");
  Analyse("b");
  Analyse("b");
  Analyse("a");
  EXPECT_EQ(History(), (Strings{"a", "b", "a"}));
  for (const char* w : {"w1", "w2", "w3", "w4", "w5", "w6", "w7", "w8", "w9", "w10", "w11", "w12", "w13",
                        "w14", "w15", "w16", "w17", "w18"})
    Analyse(w);
  ASSERT_EQ(History().size(), 20u);
  EXPECT_EQ(History().back(), "b");
  Analyse("nuova");  // the 21st drops the oldest
  ASSERT_EQ(History().size(), 20u);
  EXPECT_EQ(History().front(), "nuova");
  EXPECT_EQ(History().back(), "a");
}

// ---- The text analysis ----

TEST_F(AnalysisPanels, TypedPromptAnalysedUnchanged) {
  Front(W().PanLemmatizzatore);
  EXPECT_EQ(Labels(), Strings(9, "?"));
  EXPECT_TRUE(W().FinestraTestoScrivi->Visible());
  EXPECT_FALSE(W().AvvertenzaNero->Visible());
  W().Button1->Click();
  EXPECT_EQ(TotalWords, 10);
  EXPECT_EQ(W().LabelTotParole->Caption(), "10");
  EXPECT_EQ(Scratch(), Cp(kTypingPrompt) + "   \r\n");
  EXPECT_FALSE(W().Button1->Enabled());
  EXPECT_TRUE(AnalysisDone);
  EXPECT_FALSE(Lookup.WordMode);
  EXPECT_TRUE(W().FinestraRisultatoTesto->Visible());
  EXPECT_FALSE(W().FinestraTestoScrivi->Visible());
  EXPECT_FALSE(W().FinestraTestoCarica->Visible());
  EXPECT_TRUE(W().AvvertenzaNero->Visible());
  EXPECT_FALSE(W().LabelMomento->Visible());
  EXPECT_EQ(vcl::Screen()->Cursor(), vcl::crDefault);
  EXPECT_EQ(W().Gauge1->MaxValue(), 1);
  EXPECT_EQ(W().Gauge1->Progress(), 1);
  EXPECT_TRUE(boxes_.empty());
}

// An empty typing pane has no lines, and a last typed line that is empty is
// none either.
TEST_F(AnalysisPanels, TypedTextWithoutLinesAndWithAnEmptyLastLine) {
  Front(W().PanLemmatizzatore);
  W().FinestraTestoScrivi->SetText("");
  W().Button1->Click();
  EXPECT_EQ(Labels(), Strings(9, "0"));
  EXPECT_EQ(W().Gauge1->MaxValue(), 0);
  EXPECT_EQ(Scratch(), "");
  W().BtnAzzFinestre->Click();
  W().FinestraTestoScrivi->SetText("casa\r\n");
  W().Button1->Click();
  EXPECT_EQ(W().Gauge1->MaxValue(), 1);
  EXPECT_EQ(Scratch(), "casa   \r\n");
  EXPECT_EQ(Labels()[4], "1");
}

TEST_F(AnalysisPanels, TypedTextColouredByLevelWithCounts) {
  Front(W().PanLemmatizzatore);
  W().FinestraTestoScrivi->SetText(Cp("Casa CASA casalinga, che 3,5 sig. È è perciò abbarbicare."));
  W().Button1->Click();
  // casa casa casalinga che sig è è perciò abbarbicare: 9 words.
  EXPECT_EQ(Labels(), (Strings{"4", "2", "2", "1", "9", InUsersLocale("44.44"), InUsersLocale("22.22"),
                               InUsersLocale("22.22"), InUsersLocale("11.11")}));
  EXPECT_EQ(Coloured(0), (Strings{"Casa=008000", "CASA=008000", "casalinga=C0C0C0", "che=FF0000",
                                  "sig=0000FF", "è=008000", "perciò=FF0000", "abbarbicare=0000FF"}));
}

// Every occurrence of a word is drawn in the colour of the level it was
// counted under, whatever the other occurrences of its form and the quotes,
// dashes and apostrophes around it: 'casa' (with its apostrophes, unknown)
// and casa (F) share the registered form casa.
TEST_F(AnalysisPanels, EveryOccurrenceInTheColourItWasCountedUnder) {
  Front(W().PanLemmatizzatore);
  W().FinestraTestoScrivi->SetText(Cp("casa 'casa' casa ‘casa’ “casa”, casa—cane…\r\ncasa–che l’amico, l'amico"));
  W().Button1->Click();
  Strings drawn;
  std::map<std::string, int> perColour;
  for (int p = 0; p < W().FinestraRisultatoTesto->ParagraphCount(); ++p)
    for (const auto& c : Coloured(p)) {
      drawn.push_back(c);
      ++perColour[c.substr(c.size() - 6)];
    }
  EXPECT_EQ(drawn, (Strings{"casa=008000", "casa'=C0C0C0", "casa=008000", "casa=C0C0C0", "casa=008000",
                            "casa=008000", "cane=008000", "casa=008000", "che=FF0000", "l=C0C0C0", "amico=C0C0C0",
                            "l=C0C0C0", "amico=C0C0C0"}));
  // As many occurrences in each colour as the table counts under its level.
  EXPECT_EQ(Labels(), (Strings{"6", "1", "0", "6", "13", InUsersLocale("46.15"), InUsersLocale("7.69"),
                               InUsersLocale("0.00"), InUsersLocale("46.15")}));
  EXPECT_EQ(std::to_string(perColour["008000"]), Labels()[0]);
  EXPECT_EQ(std::to_string(perColour["FF0000"]), Labels()[1]);
  EXPECT_EQ(std::to_string(perColour["0000FF"]), Labels()[2]);
  EXPECT_EQ(std::to_string(perColour["C0C0C0"]), Labels()[3]);
}

// The percentages with the decimal separator of the user's locale: "90,00"
// under it_IT.UTF-8 (a run of these tests), "90.00" under C.
TEST_F(AnalysisPanels, PercentagesInTheUsersLocale) {
  Front(W().PanLemmatizzatore);
  W().FinestraTestoScrivi->SetText("casa casa casa casa casa casa casa casa casa xyzzy");
  W().Button1->Click();
  const std::string separator(1, UsersDecimalSeparator());
  EXPECT_EQ(W().LabF->Caption(), "90" + separator + "00");
  EXPECT_EQ(W().LabNonZvk->Caption(), "10" + separator + "00");
}

// A long typed paragraph is analysed in the lines the typing pane shows.
TEST_F(AnalysisPanels, TypedParagraphInItsDisplayedLines) {
  Front(W().PanLemmatizzatore);
  std::string paragraph;
  for (int i = 0; i < 60; ++i) paragraph += "casa ";
  W().FinestraTestoScrivi->SetText(paragraph);
  const int lines = W().FinestraTestoScrivi->Lines().Count();
  ASSERT_GT(lines, 2);
  W().Button1->Click();
  EXPECT_EQ(TotalWords, 60);
  std::istringstream scratch(Scratch());
  std::string line;
  int written = 0;
  while (std::getline(scratch, line)) ++written;
  EXPECT_EQ(written, lines);
}

TEST_F(AnalysisPanels, LoadedUtf8FileWithLongParagraph) {
  Front(W().PanLemmatizzatore);
  std::string words;
  while (words.size() < 2000) words += "casa di ";
  // "perché" with its accent as a combining mark, as some systems save it.
  chosen_ = WriteFile("testo utf8.txt", "\xEF\xBB\xBFperche\xCC\x81 l’amico\r\n" + words + "\n");
  W().ButtonCarica->Click();
  ASSERT_EQ(boxes_.size(), 1u);  // the open dialog only
  EXPECT_TRUE(TextFromFile);
  EXPECT_TRUE(W().FinestraTestoCarica->Visible());
  EXPECT_FALSE(W().FinestraTestoScrivi->Visible());
  EXPECT_EQ(W().FinestraTestoCarica->Paragraph(0), Cp("perché l’amico"));
  W().Button1->Click();
  const int pieces = (static_cast<int>(words.size()) + 251) / 252 + 1;
  EXPECT_EQ(TotalWords, 3 + static_cast<int>(words.size() / 4));
  EXPECT_EQ(CountF, 1 + static_cast<int>(words.size() / 4));
  // Every character reaches the scratch file, in lines of at most 255.
  std::istringstream scratch(Scratch());
  std::string line, joined;
  int lines = 0;
  while (std::getline(scratch, line)) {
    ++lines;
    ASSERT_EQ(line.back(), '\r');
    line.pop_back();
    EXPECT_LE(line.size(), 255u);
    if (lines == 1) {
      EXPECT_EQ(line, Cp("perché l’amico") + "   ");
    } else if (lines > 1) {
      joined += line.substr(0, line.size() - 3);
    }
  }
  EXPECT_GE(lines, pieces);
  EXPECT_EQ(joined, words);
  EXPECT_EQ(Coloured(0), (Strings{"perché=008000", "l=C0C0C0", "amico=C0C0C0"}));
}

TEST_F(AnalysisPanels, LoadingAfterAnAnalysisAndTheReset) {
  Front(W().PanLemmatizzatore);
  W().Button1->Click();
  chosen_ = WriteFile("a.txt", "casa\rcane\n\rdi");
  W().ButtonCarica->Click();
  EXPECT_EQ(W().FinestraTestoCarica->ParagraphCount(), 3);
  EXPECT_TRUE(W().Button1->Enabled());
  EXPECT_TRUE(W().AvvertenzaNero->Visible());
  EXPECT_TRUE(W().FinestraRisultatoTesto->Visible());  // blank, beneath the loaded pane
  EXPECT_EQ(W().FinestraRisultatoTesto->Editor()->toPlainText(), "");
  EXPECT_EQ(W().FinestraRisultatoTesto->Keywords().Count(), 0);
  EXPECT_EQ(Labels(), Strings(9, "?"));
  W().Button1->Click();
  EXPECT_EQ(Labels(), (Strings{"3", "0", "0", "0", "3", InUsersLocale("100.00"), InUsersLocale("0.00"),
                               InUsersLocale("0.00"), InUsersLocale("0.00")}));
  // A cancelled dialog changes nothing.
  chosen_.clear();
  W().ButtonCarica->Click();
  EXPECT_FALSE(W().Button1->Enabled());
  W().BtnAzzFinestre->Click();
  EXPECT_FALSE(W().AvvertenzaNero->Visible());
  EXPECT_TRUE(W().FinestraTestoScrivi->Visible());
  EXPECT_FALSE(W().FinestraTestoCarica->Visible());
  EXPECT_FALSE(W().FinestraRisultatoTesto->Visible());
  EXPECT_EQ(W().FinestraTestoScrivi->Text(), std::string(kTypingPrompt) + "\r\n");
  EXPECT_FALSE(TextFromFile);
  EXPECT_TRUE(W().Button1->Enabled());
  EXPECT_TRUE(AnalysisDone);
  EXPECT_EQ(Labels(), Strings(9, "?"));
  EXPECT_EQ(boxes_.size(), 2u);  // the two open dialogs
}

TEST_F(AnalysisPanels, EscPressesCancelTypedChangeBlanks) {
  Front(W().PanLemmatizzatore);
  W().Button1->Click();
  W().Button1->SetFocus();
  QApplication::processEvents();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  EXPECT_TRUE(W().FinestraTestoScrivi->Visible());
  EXPECT_TRUE(W().Button1->Enabled());
  // Typing blanks the result pane and clears the loaded pane.
  W().FinestraRisultatoTesto->Keywords().Add("x", {});
  W().FinestraTestoScrivi->SetFocus();
  QApplication::processEvents();
  QTest::keyClicks(QApplication::focusWidget(), "ciao");
  EXPECT_EQ(W().FinestraRisultatoTesto->Keywords().Count(), 0);
  // Esc in the typing pane stays there.
  W().Button1->Click();
  W().FinestraTestoScrivi->Show();
  W().FinestraTestoScrivi->SetFocus();
  QApplication::processEvents();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  EXPECT_FALSE(W().Button1->Enabled());
}

// Without "vuoto.txt" each handler that blanks the result pane ends there,
// with the steps before it done.
TEST_F(AnalysisPanels, MissingEmptyFile) {
  Front(W().PanLemmatizzatore);
  fs::remove(folder_ / "vuoto.txt");
  const std::string message = "Cannot open file " + U8(Folder()) + "\\vuoto.txt.";
  W().Button1->Click();
  ASSERT_TRUE(boxes_.empty());
  const Strings analysed = Labels();
  ASSERT_EQ(analysed[4], "10");

  // "Cancella tutto": the clear and the added line each report a change,
  // then the reset's own blanking: three messages; the reset ends there.
  W().BtnAzzFinestre->Click();
  ASSERT_EQ(boxes_.size(), 3u);
  for (const auto& b : boxes_) EXPECT_EQ(U8(b.text), message);
  EXPECT_EQ(boxes_[0].caption, kApplicationTitle);
  EXPECT_FALSE(W().AvvertenzaNero->Visible());
  EXPECT_TRUE(W().FinestraTestoScrivi->Visible());
  EXPECT_EQ(W().FinestraTestoScrivi->Text(), std::string(kTypingPrompt) + "\r\n");
  EXPECT_FALSE(W().FinestraTestoCarica->Visible());
  EXPECT_FALSE(W().FinestraRisultatoTesto->Visible());
  EXPECT_EQ(W().FinestraRisultatoTesto->Editor()->toPlainText(), "");
  EXPECT_FALSE(TextFromFile);
  EXPECT_FALSE(W().Button1->Enabled());
  EXPECT_EQ(Labels(), analysed);
  EXPECT_EQ(vcl::Screen()->Cursor(), vcl::crDefault);

  // "Carica da file": the file is shown and the table reset before the
  // blanking fails; the flag and the button stay as they were.
  boxes_.clear();
  chosen_ = WriteFile("b.txt", "casa");
  W().ButtonCarica->Click();
  ASSERT_EQ(boxes_.size(), 2u);
  EXPECT_EQ(BoxText(1), message);
  EXPECT_FALSE(W().FinestraTestoScrivi->Visible());
  EXPECT_TRUE(W().FinestraTestoCarica->Visible());
  EXPECT_EQ(W().FinestraTestoCarica->Paragraph(0), "casa");
  EXPECT_EQ(W().FinestraRisultatoTesto->Editor()->toPlainText(), "");
  EXPECT_EQ(Labels(), Strings(9, "?"));
  EXPECT_EQ(W().Gauge1->MaxValue(), 0);
  EXPECT_FALSE(TextFromFile);
  EXPECT_FALSE(W().Button1->Enabled());
  EXPECT_EQ(vcl::Screen()->Cursor(), vcl::crDefault);

  // An edit of the typed text: the loaded pane is cleared first.
  boxes_.clear();
  W().FinestraTestoScrivi->Lines().Add("ancora");
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(BoxText(0), message);
  EXPECT_EQ(W().FinestraTestoCarica->Paragraph(0), "");
}

// A chosen file that is gone when it is opened (moved away meanwhile): the
// typing pane is hidden and the loaded pane cleared and shown; the table,
// the result pane beneath, the flag and the button stay as they were.
TEST_F(AnalysisPanels, AChosenFileThatCannotBeOpened) {
  Front(W().PanLemmatizzatore);
  W().Button1->Click();
  const Strings analysed = Labels();
  chosen_ = WriteFile("c.txt", "casa");
  W().ButtonCarica->Click();
  ASSERT_TRUE(W().Button1->Enabled());
  W().Button1->Click();  // the loaded file analysed
  ASSERT_TRUE(TextFromFile);
  W().BtnAzzFinestre->Click();
  W().Button1->Click();  // the prompt again
  ASSERT_FALSE(TextFromFile);
  boxes_.clear();
  fs::remove(folder_ / "c.txt");
  W().ButtonCarica->Click();
  ASSERT_EQ(boxes_.size(), 2u);
  EXPECT_EQ(BoxText(1), "Cannot open file " + U8(Folder()) + "\\c.txt.");
  EXPECT_FALSE(W().FinestraTestoScrivi->Visible());
  EXPECT_TRUE(W().FinestraTestoCarica->Visible());
  EXPECT_EQ(W().FinestraTestoCarica->Editor()->toPlainText(), "");
  EXPECT_EQ(Labels(), analysed);
  EXPECT_EQ(W().FinestraRisultatoTesto->Paragraph(0), Cp(kTypingPrompt) + "   ");
  EXPECT_TRUE(W().AvvertenzaNero->Visible());
  EXPECT_FALSE(TextFromFile);
  EXPECT_FALSE(W().Button1->Enabled());
  EXPECT_EQ(vcl::Screen()->Cursor(), vcl::crDefault);
}

TEST_F(AnalysisPanels, ScratchFileThatCannotBeWritten) {
  Front(W().PanLemmatizzatore);
  fs::create_directory(folder_ / "testo.rtf");  // fails for root too
  Lookup.WordMode = true;
  W().Button1->Click();
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(BoxText(0), "File access denied.");
  // The steps before the rewrite ran; none after it.
  EXPECT_FALSE(W().Button1->Enabled());
  EXPECT_FALSE(Lookup.WordMode);
  EXPECT_EQ(vcl::Screen()->Cursor(), vcl::crHourGlass);
  EXPECT_EQ(Labels(), Strings(9, "?"));
  EXPECT_TRUE(W().FinestraTestoScrivi->Visible());
  EXPECT_FALSE(W().FinestraRisultatoTesto->Visible() && W().FinestraRisultatoTesto->Editor()->toPlainText() != "");
  EXPECT_FALSE(W().LabelMomento->Visible());
  EXPECT_FALSE(W().AvvertenzaNero->Visible());
  EXPECT_FALSE(AnalysisDone);
}

// The scratch file is gone when it is read back (removed by another program
// while the text was cut into words): "Un momento..." stays, with the
// hourglass; the table shows the counts; the result pane stays empty.
void FlushAndRemoveScratch() {
  FlushWord();
  std::error_code ignored;
  fs::remove(fs::current_path() / "testo.rtf", ignored);
}

TEST_F(AnalysisPanels, ScratchFileThatCannotBeReadBack) {
  Front(W().PanLemmatizzatore);
  WordEnd = FlushAndRemoveScratch;
  W().Button1->Click();
  WordEnd = FlushWord;
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(BoxText(0), "Cannot open file " + U8(Folder()) + "\\testo.rtf.");
  EXPECT_EQ(Labels()[4], "10");
  EXPECT_TRUE(W().LabelMomento->Visible());
  EXPECT_EQ(vcl::Screen()->Cursor(), vcl::crHourGlass);
  EXPECT_EQ(W().FinestraRisultatoTesto->Editor()->toPlainText(), "");
  EXPECT_TRUE(W().FinestraTestoScrivi->Visible());
  EXPECT_FALSE(W().AvvertenzaNero->Visible());
  EXPECT_FALSE(W().Button1->Enabled());
  EXPECT_FALSE(AnalysisDone);
}

// A damaged headword file (records missing at its end) that the lookup
// of a word of the text reads beyond: the word is counted in the total but
// in no level, and the table keeps what it showed before it; the rest of
// the analysis does not run.
TEST_F(AnalysisPanels, AHeadwordFileThatEndsTooSoon) {
  Front(W().PanLemmatizzatore);
  const auto size = fs::file_size(folder_ / "R1.qdx");
  fs::resize_file(folder_ / "R1.qdx", size / 2);
  ResetDataFiles();
  LoadDataFiles(CurrentFolder.str());
  // "di" and "e" come early in the headword file, "perbacco" late.
  W().FinestraTestoScrivi->SetText("di 12 e perbacco casa");
  W().Button1->Click();
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(BoxText(0), "Read beyond end of file.");
  EXPECT_EQ(TotalWords, 3);
  EXPECT_EQ(Labels(), (Strings{"2", "0", "0", "0", "2", InUsersLocale("100.00"), InUsersLocale("0.00"),
                               InUsersLocale("0.00"), InUsersLocale("0.00")}));
  EXPECT_FALSE(W().Button1->Enabled());
  EXPECT_EQ(vcl::Screen()->Cursor(), vcl::crHourGlass);
  EXPECT_FALSE(W().LabelMomento->Visible());
  EXPECT_TRUE(W().FinestraTestoScrivi->Visible());
  EXPECT_EQ(W().FinestraRisultatoTesto->Editor()->toPlainText(), "");
  EXPECT_FALSE(AnalysisDone);

  // A text of words it can read is analysed as usual afterwards.
  boxes_.clear();
  W().BtnAzzFinestre->Click();
  W().FinestraTestoScrivi->SetText("di e");
  W().Button1->Click();
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(Labels(), (Strings{"2", "0", "0", "0", "2", InUsersLocale("100.00"), InUsersLocale("0.00"),
                               InUsersLocale("0.00"), InUsersLocale("0.00")}));
  EXPECT_EQ(Scratch(), "di e   \r\n");
  EXPECT_TRUE(AnalysisDone);
}

}  // namespace
}  // namespace zvk::testing
