#include "browser.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "rtl/cp1252.h"
#include "window_fixture.h"

namespace zvk::testing {
namespace {

struct Entry {
  std::string level, lemma, category, note;
};

// Sorted as the compiler sorts them: a word before its extensions, blanks
// and marks before letters.
const std::vector<Entry> kSeven = {
    {"F", "abete", "s.m.", ""},
    {"U", "accidenti!", "inter.", ""},
    {"D", "casa", "s.f.", "abitazione"},
    {"D", "esimo", "suff.", "ventesimo"},
    {"U", "galla (a)", "locuz.", "venire a galla"},
    {"F", "mila", "suff.", "duemila"},
    {"F", "zucca", "s.f.", ""},
};

// The browser of a started window over a vocabulary file of its own.
class Browser : public WindowTest {
 protected:
  void Start(const std::vector<Entry>& entries) {
    WriteDataFiles();
    WriteVocabulary(entries);
    Create();
    Show();
    RunTitle();
    boxes_.clear();
  }
  void WriteVocabulary(const std::vector<Entry>& entries) {
    std::ofstream out(folder_ / "Zvk.qdx", std::ios::binary | std::ios::trunc);
    for (const Entry& e : entries) {
      TVocabularyEntry r{};
      r.FLevel = e.level;
      r.FLemma = e.lemma;
      r.FCategory = e.category;
      r.FNote = e.note;
      out.write(reinterpret_cast<const char*>(&r), sizeof r);
    }
  }
  // n entries "w001" .. , all of level F.
  static std::vector<Entry> Numbered(int n) {
    std::vector<Entry> out;
    for (int i = 1; i <= n; ++i) {
      std::string name = std::to_string(i);
      out.push_back({"F", "w" + std::string(3 - name.size(), '0') + name, "s.m.", ""});
    }
    return out;
  }
  std::string Line(int k) const { return window_->LabVoc[k - 1]->Caption(); }
  // The lemma on line k, or "" for a blank line.
  std::string LemmaOn(int k) const {
    const std::string c = Line(k);
    const auto at = c.find(" \x95 ");
    return at == std::string::npos ? c : c.substr(0, at);
  }
  std::vector<std::string> Lemmas() const {
    std::vector<std::string> out;
    for (int k = 1; k <= kBrowserLines; ++k) out.push_back(LemmaOn(k));
    return out;
  }
  int Thumb() const { return window_->ScrollZvk->Position(); }
  void Search(const std::string& typed) {
    W().EditZvk->SetText(typed);
    W().BtnCercaZvk->Click();
  }
  std::vector<std::string> History() {
    std::vector<std::string> out;
    for (int i = 0; i < W().EditZvk->Items().Count(); ++i) out.push_back(W().EditZvk->Items()[i]);
    return out;
  }
};

// Lines 1 to 15 as lemmas: "" for blanks, else the entries from `first`.
std::vector<std::string> Window(std::vector<std::string> lemmas, int blanksBefore) {
  std::vector<std::string> out(blanksBefore, "");
  for (auto& l : lemmas) out.push_back(l);
  out.resize(kBrowserLines, "");
  return out;
}

TEST_F(Browser, ControlsOfThePanel) {
  Start(kSeven);
  vcl::TForm& f = W();
  auto control = [&](const char* name) { return dynamic_cast<vcl::TControl*>(f.FindComponent(name)); };
  for (int k = 1; k <= kBrowserLines; ++k) {
    const vcl::TLabel* line = W().LabVoc[k - 1];
    SCOPED_TRACE(line->Name);
    EXPECT_EQ(line->Parent(), W().Panel1);
    EXPECT_FALSE(line->Visible());
    EXPECT_EQ(line->Left(), k == 8 ? 12 : 6);
    EXPECT_EQ(line->Font().Name, "Arial");
    EXPECT_EQ(line->Font().Height, k == 8 ? -16 : -13);
  }
  EXPECT_EQ(W().LabVoc[7]->Top(), 128);
  EXPECT_EQ(W().LabVoc[14]->Top(), 249);
  EXPECT_EQ(W().LabVoc[7]->Color(), vcl::clWhite);
  const auto* bevel = dynamic_cast<vcl::TBevel*>(control("Bevel2"));
  ASSERT_NE(bevel, nullptr);
  EXPECT_EQ(QRect(bevel->Left(), bevel->Top(), bevel->Width(), bevel->Height()), QRect(4, 124, 377, 27));
  EXPECT_EQ(bevel->Shape, vcl::TBevelShape::bsFrame);

  const vcl::TScrollBar* bar = W().ScrollZvk;
  EXPECT_EQ(bar->Parent(), W().Panel1);
  EXPECT_EQ(QRect(bar->Left(), bar->Top(), bar->Width(), bar->Height()), QRect(392, 6, 17, 257));
  EXPECT_EQ(bar->Kind(), vcl::TScrollBarKind::sbVertical);
  EXPECT_FALSE(bar->Visible());
  EXPECT_EQ(bar->Max(), 1000);
  EXPECT_EQ(bar->SmallChange, 1);
  EXPECT_EQ(bar->LargeChange, 15);

  EXPECT_EQ(control("Label26")->Caption(), "?");
  EXPECT_EQ(control("Label26")->Hint(),
            "Puoi consultare il \xABVocabolario di base\xBB usando la barra di scorrimento o cercando un vocabolo "
            "particolare. Se il vocabolo che cerchi non \xE8 nel Zvk il programma mostra il vocabolo pi\xF9 vicino "
            "nell'ordine alfabetico");
  EXPECT_TRUE(control("Label26")->EffectiveShowHint());
  EXPECT_EQ(W().BtnCercaZvk->Caption(), "Cerca il vocabolo:");
  EXPECT_EQ(W().BtnCercaZvk->Hint(), "Cerca la parola nel Zvk");
  EXPECT_LT(W().BtnCercaZvk->Left(), W().EditZvk->Left());
  EXPECT_EQ(W().EditZvk->Text(), "");
  EXPECT_EQ(W().EditZvk->Items().Count(), 0);

  struct Legend {
    const char* name;
    const char* caption;
    unsigned style;
    vcl::TColor color;
    const char* hint;
  } legend[] = {
      {"LabZvk4", "Fondamentale", vcl::fsBold, vcl::clGreen, "Vocabolario fondamentale"},
      {"LabZvk5", "Alto uso", 0, vcl::clBlue, "Vocabolario ad alto uso"},
      {"LabZvk6", "Alta disponibilit\xE0", vcl::fsItalic, vcl::clRed, "Vocabolario ad alta disponibilit\xE0"}};
  for (const auto& l : legend) {
    const vcl::TControl* c = control(l.name);
    ASSERT_NE(c, nullptr) << l.name;
    EXPECT_EQ(c->Parent(), W().Panel2);
    EXPECT_EQ(c->Caption(), l.caption);
    EXPECT_EQ(c->Font().Style, l.style);
    EXPECT_EQ(c->Font().Color, l.color);
    EXPECT_EQ(c->Hint(), l.hint);
  }
  EXPECT_FALSE(W().Panel2->Enabled());

  auto* list = dynamic_cast<vcl::TListBox*>(control("ListBox1"));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->Items().Count(), 18);
  EXPECT_EQ(list->Items()[0], "agg.  = aggettivo");
  EXPECT_EQ(list->Items()[8], "inter.= interiezione");
  EXPECT_EQ(list->Items()[17], "v.    = verbo");
  EXPECT_EQ(list->Font().Name, "Terminal");
  EXPECT_EQ(list->ItemHeight(), 12);
  EXPECT_FALSE(list->TabStop());
  EXPECT_TRUE(list->Hint().empty());
}

TEST_F(Browser, AnOpeningShowsTheStartOfTheList) {
  Start(Numbered(20));
  W().Button2Click(nullptr);
  for (vcl::TLabel* line : W().LabVoc) EXPECT_TRUE(line->Visible());
  EXPECT_TRUE(W().ScrollZvk->Visible());
  EXPECT_EQ(W().ScrollZvk->Min(), -7);
  EXPECT_EQ(W().ScrollZvk->Max(), 26);
  // Elsewhere in the list, then opened again.
  Search("w012");
  W().ScrollZvk->UserScroll(vcl::scPageDown);
  ASSERT_NE(WindowTop, -7);
  W().Button2Click(nullptr);
  EXPECT_EQ(WindowTop, -7);
  EXPECT_EQ(WindowBottom, 7);
  EXPECT_EQ(Thumb(), -7);
  EXPECT_EQ(Lemmas(), Window({"w001", "w002", "w003", "w004", "w005", "w006", "w007", "w008"}, 7));
  EXPECT_EQ(Line(8), "w001 \x95 s.m. ");
  // The history and the field stay.
  EXPECT_EQ(W().EditZvk->Text(), "w012");
  EXPECT_EQ(History(), std::vector<std::string>{"w012"});
}

TEST_F(Browser, ScrollingKeepsTheWindowInRange) {
  struct Step {
    vcl::TScrollCode code;
    int thumb;     // for the thumb codes
    bool whole;    // a whole user action (the code, then the end of scroll)
    int top;       // WindowTop after it
    int position;  // the thumb after it
  };
  struct Case {
    const char* what;
    int n;
    std::vector<Step> steps;
    const char* centre;  // on the centre line at the end
  } cases[] = {
      {"five entries",
       5,
       {{vcl::scLineDown, 0, true, -6, -6},
        {vcl::scLineDown, 0, true, -5, -5},
        {vcl::scLineDown, 0, true, -4, -4},
        {vcl::scLineDown, 0, true, -3, -3},
        {vcl::scLineDown, 0, true, -3, -2},
        {vcl::scLineDown, 0, true, -3, -2},
        {vcl::scPageDown, 0, true, -3, -2},
        {vcl::scTop, 0, true, -7, -7}},
       "w001"},
      {"empty vocabulary",
       0,
       {{vcl::scLineDown, 0, true, -8, -7},
        {vcl::scPageDown, 0, true, -8, -7},
        {vcl::scBottom, 0, true, -8, -7},
        {vcl::scTrack, 6, false, -8, -7}},
       ""},
      {"twenty entries",
       20,
       {{vcl::scPageDown, 0, true, 8, 8},
        {vcl::scPageUp, 0, true, -7, -7},
        // Page up from WindowTop 0.
        {vcl::scPosition, 0, true, 0, 0},
        {vcl::scPageUp, 0, true, -7, -7},
        // Bottom, then the up arrow: the line-up shows N - 9 while the arrow
        // is held, the end of scroll puts the window back on the thumb.
        {vcl::scBottom, 0, false, 12, 13},
        {vcl::scEndScroll, 0, false, 12, 13},
        {vcl::scLineUp, 0, false, 11, 12},
        {vcl::scEndScroll, 0, false, 12, 12},
        // Repeated line down at the end.
        {vcl::scLineDown, 0, true, 12, 13},
        {vcl::scLineDown, 0, true, 12, 13},
        // The thumb dragged to the end of the bar and released there.
        {vcl::scTop, 0, true, -7, -7},
        {vcl::scTrack, 26, false, 12, 13},
        {vcl::scPosition, 26, true, 12, 13}},
       "w020"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start(Numbered(c.n));
    W().Button2Click(nullptr);
    int i = 0;
    for (const Step& s : c.steps) {
      SCOPED_TRACE("step " + std::to_string(++i));
      if (s.whole)
        W().ScrollZvk->UserScroll(s.code, s.thumb);
      else
        W().ScrollZvk->Notify(s.code, s.thumb);
      EXPECT_EQ(WindowTop, s.top);
      EXPECT_EQ(WindowBottom, s.top + 14);
      EXPECT_EQ(Thumb(), s.position);
    }
    EXPECT_EQ(LemmaOn(8), c.centre);
    if (c.n == 0) {
      for (int k = 1; k <= kBrowserLines; ++k) EXPECT_EQ(Line(k), "");
    }
    window_.reset();
    FPrincipale = nullptr;
    ResetDataFiles();
  }
}

// While an arrow, a page or the thumb is still held, before the end of
// scroll: each limit of the window and of the thumb on it and one step to
// either side. The end of scroll then puts the window on the thumb.
TEST_F(Browser, ClampsWhileAnActionIsHeldOnAndBesideEachLimit) {
  struct Case {
    int start;  // the window's top, set by a whole thumb action before
    vcl::TScrollCode code;
    int thumbArg;  // for scTrack
    int top;       // WindowTop while held
    int thumb;     // the thumb while held
  };
  struct List {
    int n;
    std::vector<Case> cases;
  } lists[] = {
      // N = 20: WindowTop from -7 to 12 (N - 8), the thumb up to 13 (N - 7).
      {20,
       {{-7, vcl::scLineUp, 0, -7, -7},
        {-6, vcl::scLineUp, 0, -7, -7},
        {-5, vcl::scLineUp, 0, -6, -6},
        {7, vcl::scPageUp, 0, -7, -7},
        {8, vcl::scPageUp, 0, -7, -7},
        {9, vcl::scPageUp, 0, -6, -6},
        {11, vcl::scLineDown, 0, 12, 12},
        {12, vcl::scLineDown, 0, 12, 13},
        {13, vcl::scLineDown, 0, 12, 13},
        {-4, vcl::scPageDown, 0, 11, 11},
        {-3, vcl::scPageDown, 0, 12, 12},
        {-2, vcl::scPageDown, 0, 12, 13},
        {0, vcl::scTrack, -7, -7, -7},
        {0, vcl::scTrack, -6, -6, -6},
        {0, vcl::scTrack, 12, 12, 12},
        {0, vcl::scTrack, 13, 12, 13},
        {0, vcl::scTrack, 14, 12, 13},
        {0, vcl::scTrack, 26, 12, 13},
        {0, vcl::scBottom, 0, 12, 13},
        {5, vcl::scTop, 0, -7, -7}}},
      // N = 1: both limits of the window at -7, the thumb's at -6.
      {1,
       {{-7, vcl::scLineDown, 0, -7, -6},
        {-7, vcl::scLineUp, 0, -7, -7},
        {-7, vcl::scPageDown, 0, -7, -6},
        {-7, vcl::scTrack, 7, -7, -6},
        {-7, vcl::scBottom, 0, -7, -6}}},
  };
  for (const List& list : lists) {
    SCOPED_TRACE("N = " + std::to_string(list.n));
    Start(Numbered(list.n));
    W().Button2Click(nullptr);
    auto expectWindow = [&](int top) {
      std::vector<std::string> want;
      for (int k = 1; k <= kBrowserLines; ++k) {
        const int p = top + k - 1;
        std::string name = std::to_string(p + 1);
        want.push_back(p < 0 || p >= list.n ? "" : "w" + std::string(3 - name.size(), '0') + name);
      }
      EXPECT_EQ(Lemmas(), want);
      EXPECT_EQ(WindowTop, top);
      EXPECT_EQ(WindowBottom, top + 14);
    };
    for (const Case& c : list.cases) {
      SCOPED_TRACE("from " + std::to_string(c.start) + ", code " + std::to_string(c.code) + " " +
                   std::to_string(c.thumbArg));
      W().ScrollZvk->UserScroll(vcl::scPosition, c.start);
      ASSERT_EQ(WindowTop, std::min(c.start, list.n - 8));
      W().ScrollZvk->Notify(c.code, c.thumbArg);
      expectWindow(c.top);
      EXPECT_EQ(Thumb(), c.thumb);
      W().ScrollZvk->Notify(vcl::scEndScroll);
      expectWindow(std::min(c.thumb, list.n - 8));
      EXPECT_EQ(Thumb(), c.thumb);
    }
    window_.reset();
    FPrincipale = nullptr;
    ResetDataFiles();
  }
}

// A read that fails part-way leaves the entries read so far in the window,
// while the lines still show the window before the move.
TEST_F(Browser, AFailingReadKeepsThePreviousWindowOnTheLines) {
  Start(Numbered(20));
  // The file holds fewer records than were counted at start-up.
  std::vector<Entry> ten = Numbered(10);
  WriteVocabulary(ten);
  W().Button2Click(nullptr);
  const std::vector<std::string> before = Window({"w001", "w002", "w003", "w004", "w005", "w006", "w007", "w008"}, 7);
  ASSERT_EQ(Lemmas(), before);
  ASSERT_TRUE(boxes_.empty());
  // Positions 8 .. 22: records 9 and 10 are there, 11 is not.
  W().ScrollZvk->Notify(vcl::scPageDown);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, "Read beyond end of file.");
  EXPECT_EQ(boxes_[0].caption, kApplicationTitle);
  EXPECT_EQ(WindowTop, 8);
  EXPECT_EQ(BrowserWindow[0].FLemma.str(), "w009");
  EXPECT_EQ(BrowserWindow[1].FLemma.str(), "w010");
  for (int k = 2; k < 7; ++k) EXPECT_EQ(BrowserWindow[k].FLemma.str(), "") << k;
  for (int k = 7; k < kBrowserLines; ++k) EXPECT_EQ(BrowserWindow[k].FLemma.str(), before[k]) << k;
  EXPECT_EQ(Lemmas(), before);
  // The thumb stays where it was.
  EXPECT_EQ(Thumb(), -7);
}

TEST_F(Browser, FiveEntriesStandBetweenBlankLines) {
  Start(Numbered(5));
  W().Button2Click(nullptr);
  EXPECT_EQ(Lemmas(), Window({"w001", "w002", "w003", "w004", "w005"}, 7));
  for (int i = 0; i < 6; ++i) W().ScrollZvk->UserScroll(vcl::scLineDown);
  // The last entry stays on the centre line.
  EXPECT_EQ(Lemmas(), Window({"w001", "w002", "w003", "w004", "w005"}, 3));
}

TEST_F(Browser, LinesShowLemmaCategoryAndNoteStyledByLevel) {
  Start({{"F", "abete", "s.m.", "albero"},
         {"U", "casa", "s.f.", ""},
         {"D", "esimo", "suff.", "ventesimo"},
         {"X", "mila", "suff.", "duemila"},
         {"F", "nave", "", ""}});
  W().Button2Click(nullptr);
  struct Expect {
    int line;
    const char* caption;
    unsigned style;
    vcl::TColor color;
  } expect[] = {
      {7, "", 0, vcl::clBlack},
      {8, "abete \x95 s.m. albero", vcl::fsBold, vcl::clGreen},
      {9, "casa \x95 s.f. ", 0, vcl::clBlue},
      {10, "-esimo \x95 suff. ventesimo", vcl::fsItalic, vcl::clRed},
      // Another letter: black and plain until a first styled entry.
      {11, "-mila \x95 suff. duemila", 0, vcl::clBlack},
      {12, "nave \x95  ", vcl::fsBold, vcl::clGreen},
  };
  auto check = [&](const auto& lines) {
    for (const Expect& e : lines) {
      SCOPED_TRACE(e.line);
      const vcl::TLabel* l = W().LabVoc[e.line - 1];
      EXPECT_EQ(l->Caption(), e.caption);
      EXPECT_EQ(l->Font().Style, e.style);
      EXPECT_EQ(l->Font().Color, e.color);
      EXPECT_EQ(l->Font().Name, "Arial");
      EXPECT_EQ(l->Font().Height, e.line == 8 ? -16 : -13);
    }
  };
  check(expect);
  // A line keeps the style of the entry it showed before: line 10 showed
  // "-esimo" (D), then shows the entry of another letter.
  W().ScrollZvk->UserScroll(vcl::scLineDown);
  // Each level sets both the style and the colour, whatever the line showed:
  // line 8 goes from F to U, line 9 from U to D, line 7 from a blank to F.
  const Expect moved[] = {
      {7, "abete \x95 s.m. albero", vcl::fsBold, vcl::clGreen},
      {8, "casa \x95 s.f. ", 0, vcl::clBlue},
      {9, "-esimo \x95 suff. ventesimo", vcl::fsItalic, vcl::clRed},
  };
  check(moved);
  EXPECT_EQ(Line(10), "-mila \x95 suff. duemila");
  EXPECT_EQ(W().LabVoc[9]->Font().Style, vcl::fsItalic);
  EXPECT_EQ(W().LabVoc[9]->Font().Color, vcl::clRed);
  EXPECT_EQ(BrowserWindow[9].FLemma.str(), "-mila");
}

TEST_F(Browser, SearchCentresTheFoundOrTheNearestEntry) {
  struct Case {
    const char* typed;
    const char* field;   // the field's text afterwards
    const char* centre;  // the lemma on the centre line
    int record;          // its record number
    bool notFound;
  } cases[] = {
      {"Galla", "galla", "galla (a)", 5, false}, {"-mila", "-mila", "-mila", 6, false},
      {"-ESIMO", "-esimo", "-esimo", 4, false},  {"accidenti", "accidenti", "accidenti!", 2, false},
      {"CASA", "casa", "casa", 3, false},        {"aaa", "aaa", "abete", 1, true},  // before every entry
      {"dado", "dado", "-esimo", 4, true},                                          // between two entries
      {"zuppa", "zuppa", "zucca", 7, true},                                         // after every entry
      {"mila", "mila", "-mila", 6, false},
      // The list's ends: the first and the last entry, and the words just
      // before and just after them.
      {"abete", "abete", "abete", 1, false},     {"abet", "abet", "abete", 1, true},
      {"zucca", "zucca", "zucca", 7, false},     {"zucc", "zucc", "zucca", 7, true},
      {"zuccaa", "zuccaa", "zucca", 7, true},
  };
  Start(kSeven);
  W().Button2Click(nullptr);
  struct AtBox {
    std::string centre;
    int thumb;
  };
  std::vector<AtBox> atBox;
  vcl::SetDialogInterceptor([&](const vcl::DialogRequest& r) {
    boxes_.push_back(r);
    atBox.push_back({LemmaOn(8), Thumb()});
    return vcl::DialogAnswer{vcl::IDOK, {}};
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    boxes_.clear();
    atBox.clear();
    W().ScrollZvk->UserScroll(vcl::scTop);
    Search(c.typed);
    EXPECT_EQ(W().EditZvk->Text(), c.field);
    EXPECT_EQ(LemmaOn(8), c.centre);
    EXPECT_EQ(WindowTop, c.record - 8);
    EXPECT_EQ(Thumb(), c.record - 8);
    ASSERT_EQ(boxes_.size(), c.notFound ? 1u : 0u);
    if (c.notFound) {
      EXPECT_EQ(boxes_[0].text, "La parola indicata non \xE8 un vocabolo del Zvk");
      EXPECT_EQ(boxes_[0].caption, "Vocabolo non trovato");
      EXPECT_EQ(boxes_[0].flags, 0u);
      // Behind the box the window already stands on the nearest entry; the
      // thumb moves after OK.
      EXPECT_EQ(atBox[0].centre, c.centre);
      EXPECT_EQ(atBox[0].thumb, -7);
    }
  }
}

// Six typed words are looked up as the entries that hold them; the field and
// the history keep what was typed. Only the whole word is rewritten.
TEST_F(Browser, RewrittenWordsFindTheEntriesThatHoldThem) {
  const std::vector<Entry> held = {
      {"U", "accidenti!", "inter.", ""},  {"F", "esimo", "suff.", ""},   {"D", "frattempo (nel)", "locuz.", ""},
      {"U", "galla (a)", "locuz.", ""},   {"F", "mila", "suff.", ""},    {"D", "viva!", "inter.", ""},
      {"F", "vivace", "agg.", ""},
  };
  struct Case {
    const char* typed;
    const char* centre;
    int record;
    bool notFound;
  } cases[] = {
      {"accidenti", "accidenti!", 1, false}, {"-esimo", "-esimo", 2, false},
      {"Frattempo", "frattempo (nel)", 3, false}, {"galla", "galla (a)", 4, false},
      {"-mila", "-mila", 5, false},          {"VIVA", "viva!", 6, false},
      // Typed as stored, they are found as they stand.
      {"viva!", "viva!", 6, false},          {"frattempo (nel)", "frattempo (nel)", 3, false},
      // A word that only begins or ends like one is not rewritten.
      {"viv", "viva!", 6, true},             {"frattemp", "frattempo (nel)", 3, true},
  };
  Start(held);
  W().Button2Click(nullptr);
  std::vector<std::string> typedSoFar;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    boxes_.clear();
    W().ScrollZvk->UserScroll(vcl::scTop);
    Search(c.typed);
    EXPECT_EQ(LemmaOn(8), c.centre);
    EXPECT_EQ(WindowTop, c.record - 8);
    EXPECT_EQ(boxes_.size(), c.notFound ? 1u : 0u);
    const std::string lower = rtl::AnsiLowerCase(c.typed);
    EXPECT_EQ(W().EditZvk->Text(), lower);
    typedSoFar.insert(typedSoFar.begin(), lower);
  }
  EXPECT_EQ(History(), typedSoFar);
}

// With one entry, every search ends on it: found, before it or after it.
TEST_F(Browser, AOneEntryListCentresItsEntryForEverySearch) {
  Start({{"F", "casa", "s.f.", ""}});
  W().Button2Click(nullptr);
  for (const auto& [typed, notFound] : {std::pair{"casa", false}, {"a", true}, {"zz", true}, {"cas", true}}) {
    SCOPED_TRACE(typed);
    boxes_.clear();
    Search(typed);
    EXPECT_EQ(Lemmas(), Window({"casa"}, 7));
    EXPECT_EQ(WindowTop, -7);
    EXPECT_EQ(Thumb(), -7);
    EXPECT_EQ(boxes_.size(), notFound ? 1u : 0u);
  }
}

TEST_F(Browser, AnEmptyFieldDoesNothing) {
  Start(kSeven);
  W().Button2Click(nullptr);
  W().ScrollZvk->UserScroll(vcl::scLineDown);
  Search("");
  EXPECT_EQ(WindowTop, -6);
  EXPECT_EQ(Thumb(), -6);
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(W().EditZvk->Items().Count(), 0);
  // Blanks are not an empty field: they are searched, before every entry.
  Search("  ");
  EXPECT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(WindowTop, -7);
  EXPECT_EQ(History(), std::vector<std::string>{"  "});
}

TEST_F(Browser, HistoryKeepsTwentyAndRefusesOnlyARepeatOfTheNewest) {
  Start(kSeven);
  W().Button2Click(nullptr);
  Search("casa");
  Search("casa");
  EXPECT_EQ(History(), std::vector<std::string>{"casa"});
  Search("abete");
  Search("Casa");
  EXPECT_EQ(History(), (std::vector<std::string>{"casa", "abete", "casa"}));
  std::vector<std::string> expected;
  for (int i = 1; i <= 21; ++i) {
    Search("x" + std::to_string(i));
    expected.insert(expected.begin(), "x" + std::to_string(i));
  }
  expected.resize(20);
  EXPECT_EQ(History(), expected);
  // A word longer than any lemma stays whole in the field and the history,
  // and still finds its place in the list.
  const std::string longWord = "precipitevolissimevolmente" + std::string(60, 'z');
  Search(longWord);
  EXPECT_EQ(W().EditZvk->Text(), longWord);
  EXPECT_EQ(History().front(), longWord);
  EXPECT_EQ(LemmaOn(8), "zucca");
}

TEST_F(Browser, EnterSearchesWhateverTheShiftState) {
  Start(kSeven);
  W().Button2Click(nullptr);
  W().Widget()->activateWindow();
  QApplication::setActiveWindow(W().Widget());
  W().EditZvk->SetFocus();
  QApplication::processEvents();
  QWidget* field = QApplication::focusWidget();
  ASSERT_NE(field, nullptr);
  ASSERT_EQ(vcl::TControl::FromWidget(field), W().EditZvk);
  struct Case {
    Qt::KeyboardModifiers mods;
    const char* typed;
    const char* centre;
    std::size_t boxes;
  } cases[] = {{Qt::NoModifier, "ZUCCA", "zucca", 0},
               {Qt::ShiftModifier, "Galla", "galla (a)", 0},
               {Qt::ControlModifier, "ABETE", "abete", 0},
               {Qt::ShiftModifier, "Dado", "-esimo", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    boxes_.clear();
    W().EditZvk->SetText(c.typed);
    QTest::keyClick(field, Qt::Key_Return, c.mods);
    EXPECT_EQ(W().EditZvk->Text(), rtl::AnsiLowerCase(c.typed));
    EXPECT_EQ(LemmaOn(8), c.centre);
    // One search per key: the message shows once.
    EXPECT_EQ(boxes_.size(), c.boxes);
  }
  EXPECT_EQ(History(), (std::vector<std::string>{"dado", "abete", "galla", "zucca"}));
  boxes_.clear();
  // Another key does not search.
  W().ScrollZvk->UserScroll(vcl::scTop);
  W().EditZvk->SetText("casa");
  QTest::keyClick(field, Qt::Key_Tab);
  EXPECT_EQ(LemmaOn(8), "abete");
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(Browser, ASearchInAnEmptyVocabularyFailsWithoutMoving) {
  Start({});
  W().Button2Click(nullptr);
  const int top = WindowTop;
  Search("casa");
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].caption, kApplicationTitle);
  EXPECT_EQ(boxes_[0].text, "Read beyond end of file.");
  EXPECT_EQ(WindowTop, top);
  EXPECT_EQ(Thumb(), -7);
}

TEST_F(Browser, AFailingReopenKeepsTheLinesAndFailsLaterMoves) {
  Start(kSeven);
  std::filesystem::remove(folder_ / "Zvk.qdx");
  vcl::Dispatch([&] { W().Button2Click(nullptr); });
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, "File not found.");
  EXPECT_FALSE(W().LabVoc[7]->Visible());
  EXPECT_FALSE(W().ScrollZvk->Visible());
  EXPECT_FALSE(VocabularyFile.File.isOpen());
  // Every move fails until an opening succeeds.
  boxes_.clear();
  W().ScrollZvk->UserScroll(vcl::scLineDown);
  Search("casa");
  ASSERT_EQ(boxes_.size(), 3u);
  for (const auto& b : boxes_) EXPECT_EQ(b.text, "I/O error 103.");
  // With the file back, the next opening succeeds.
  WriteVocabulary(kSeven);
  boxes_.clear();
  W().Button2Click(nullptr);
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(LemmaOn(8), "abete");
}

// A wheel over the lines, which they do not take, reaches the panel that
// holds them and the scroll bar; the window system passes it up from a line.
TEST_F(Browser, TheWheelOverTheLinesScrollsByLines) {
  Start(Numbered(20));
  W().Button2Click(nullptr);
  QWidget* panel = W().Panel1->Widget();
  const QPointF at(20, 40);
  QWheelEvent e(at, panel->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                false);
  QApplication::sendEvent(panel, &e);
  const int lines = QApplication::wheelScrollLines();
  EXPECT_EQ(WindowTop, -7 + lines);
  EXPECT_EQ(Thumb(), -7 + lines);
  EXPECT_EQ(LemmaOn(8), "w00" + std::to_string(1 + lines));
}

}  // namespace
}  // namespace zvk::testing
