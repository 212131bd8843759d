#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "rtl/cp1252.h"
#include "vcl/application.h"
#include "vcl/cursors.h"
#include "vcl/gauges.h"
#include "vcl/plusmemo.h"

using namespace vcl;

namespace {

std::string Cp(const char* utf8) { return rtl::Utf8ToCp1252(utf8); }

// The delimiters of the text analysis' result pane.
TCharSet Delimiters() {
  TCharSet d;
  for (const unsigned char c : Cp("\t !\"#%&'()*+,-./:;=?@[\\]^{|}•\xC2\xA0§«»")) d.set(c);
  return d;
}

constexpr TKeywordAttributes kGreen{kwWholeWordsOnly, 0, 1, clWhite, clGreen};

// The matched texts of a paragraph, in UTF-8.
std::vector<std::string> Matched(const TKeywordList& list, const std::string& utf8) {
  const std::string p = Cp(utf8.c_str());
  std::vector<TKeywordList::Match> m;
  list.FindMatches(p, m);
  std::vector<std::string> out;
  for (const auto& x : m) out.push_back(rtl::Cp1252ToUtf8(p.substr(x.Start, x.Length)));
  return out;
}

}  // namespace

TEST(KeywordList, WholeWordsCaseOfAToZOnly) {
  TKeywordList list;
  list.SetDelimiters(Delimiters());
  for (const char* f : {"casa", "l", "è", "s.p.a", "vieni'", "po", ""}) list.Add(Cp(f), kGreen);
  using V = std::vector<std::string>;
  const std::vector<std::pair<std::string, V>> cases = {
      {"Casa CASA casa", {"Casa", "CASA", "casa"}},
      {"casalinga incasa", {}},
      {"È è", {"è"}},  // an accented capital is not its small letter
      {"l'amico", {"l"}},
      {"$casa <casa> casa_ `casa~ casa2", {}},
      {"(casa), «casa» casa.", {"casa", "casa", "casa"}},
      {"S.p.A. 'Vieni' po’", {"S.p.A", "Vieni'"}},
      {"casa\xC2\xA0" "casa", {"casa", "casa"}},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(Matched(list, text), expected) << text;
  // Typographic apostrophes bound a word once they are delimiters.
  TCharSet d = Delimiters();
  d.set(0x91);
  d.set(0x92);
  list.SetDelimiters(d);
  EXPECT_EQ(Matched(list, "l’amico po’ ‘casa’"), (V{"l", "po", "casa"}));
}

TEST(KeywordList, EntriesOptionsAndLookup) {
  TKeywordList list;
  list.SetDelimiters(Delimiters());
  list.Add("Roma", {kwWholeWordsOnly | kwCaseSensitive, 0, 1, clWhite, clRed});
  list.Add("zero", {kwWholeWordsOnly, 0, 0, clWhite, clRed});  // value 0: does not apply
  list.Add("anglo", kGreen);
  list.Add("anglo-americano", kGreen);
  list.Add("ab", {0, 0, 1, clWhite, clBlue});  // inside words too
  EXPECT_EQ(Matched(list, "roma Roma zero"), std::vector<std::string>{"Roma"});
  EXPECT_EQ(Matched(list, "anglo-americano anglo"), (std::vector<std::string>{"anglo-americano", "anglo"}));
  EXPECT_EQ(Matched(list, "xaby"), std::vector<std::string>{"ab"});
  // A form may hold blanks and other delimiters.
  list.Add("Alto Adige", kGreen);
  EXPECT_EQ(Matched(list, "l'alto adige, anglo"), (std::vector<std::string>{"alto adige", "anglo"}));
  EXPECT_TRUE(list.Contains("anglo", kGreen));
  EXPECT_FALSE(list.Contains("Anglo", kGreen));
  EXPECT_FALSE(list.Contains("anglo", {kwWholeWordsOnly, 0, 1, clWhite, clRed}));
  EXPECT_EQ(list.Count(), 6);
  // Many forms, each found by its whole self only.
  std::string many;
  for (int i = 0; i < 3000; ++i) {
    list.Add("f" + std::to_string(i), kGreen);
    many += "f" + std::to_string(i) + "x f" + std::to_string(i) + " ";
  }
  EXPECT_EQ(Matched(list, many).size(), 3000u);
  EXPECT_TRUE(list.Contains("f2999", kGreen));
  EXPECT_FALSE(list.Contains("f3000", kGreen));
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_TRUE(Matched(list, "anglo").empty());
}

// Of several entries for one form, a match takes the one its place asks
// for, when the place holds the whole match; else the first listed.
TEST(KeywordList, PlacesTellApartTheEntriesOfOneForm) {
  constexpr TKeywordAttributes kRed{kwWholeWordsOnly, 0, 1, clWhite, clRed};
  TKeywordList list;
  list.SetDelimiters(Delimiters());
  list.Add("casa", kGreen);
  list.Add("casa", kRed);
  list.Add("cane", kGreen);
  const std::string text = "casa casa cane casa";
  auto colours = [&](std::int32_t paragraph) {
    std::vector<TKeywordList::Match> m;
    list.FindMatches(paragraph, text, m);
    std::string out;
    for (const auto& x : m) out += *x.Attributes == kRed ? 'R' : 'G';
    return out;
  };
  // Added out of their order; one holds only part of its match; one names
  // attributes no entry of the form has.
  list.Place(1, 15, 4, kRed);
  list.Place(1, 5, 4, kRed);
  list.Place(1, 0, 3, kRed);
  list.Place(1, 10, 4, kRed);
  list.Place(0, 0, 4, kRed);
  EXPECT_EQ(colours(1), "GRGR");
  EXPECT_EQ(colours(0), "RGGG");
  EXPECT_EQ(colours(2), "GGGG");
  EXPECT_EQ(colours(-1), "GGGG");
  EXPECT_EQ(list.PlaceCount(), 5);
  list.ClearPlaces();
  EXPECT_EQ(colours(1), "GGGG");
  // A pane's clear forgets the places of its text.
  TPlusMemo memo(nullptr, nullptr);
  memo.Keywords().Place(0, 0, 4, kRed);
  memo.Clear();
  EXPECT_EQ(memo.Keywords().PlaceCount(), 0);
}

// What the pane draws in a keyword's colour: each coloured stretch of its
// document, in UTF-8, with its colour.
std::vector<std::pair<std::string, TColor>> Drawn(const TPlusMemo& memo) {
  std::vector<std::pair<std::string, TColor>> out;
  for (QTextBlock b = memo.Editor()->document()->begin(); b.isValid(); b = b.next())
    for (const auto& r : b.layout()->formats())
      out.emplace_back(b.text().mid(r.start, r.length).toStdString(),
                       static_cast<TColor>(r.format.foreground().color().red() |
                                           r.format.foreground().color().green() << 8 |
                                           r.format.foreground().color().blue() << 16));
  return out;
}

TEST(PlusMemo, LoadsParagraphsAndAppliesItsListWithTheSwitchOn) {
  TPlusMemo memo(nullptr, nullptr);
  memo.SetBounds(0, 0, 300, 200);
  EXPECT_EQ(memo.ParagraphCount(), 1);
  EXPECT_EQ(memo.ParagraphText(0), "");
  TMemoryStream s("skip|uno\r\ndue\nTRE\rquattro\n\rcinque\r\n" + std::string(300, 'x'));
  s.SetPosition(5);
  memo.Keywords().SetDelimiters(Delimiters());
  memo.Keywords().Add("tre", kGreen);
  memo.LoadFromStream(s);
  ASSERT_EQ(memo.ParagraphCount(), 6);
  EXPECT_EQ(memo.Paragraph(0), "uno");
  EXPECT_EQ(memo.Paragraph(2), "TRE");
  EXPECT_EQ(memo.Paragraph(4), "cinque");
  EXPECT_EQ(memo.Paragraph(5).size(), 300u);
  EXPECT_EQ(memo.ParagraphText(5).length(), 255u);
  EXPECT_EQ(memo.Editor()->toPlainText().toStdString(), "uno\ndue\nTRE\nquattro\ncinque\n" + std::string(300, 'x'));
  // A copy holds the paragraphs as lines.
  memo.Editor()->selectAll();
  memo.Editor()->copy();
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "uno\ndue\nTRE\nquattro\ncinque\n" + std::string(300, 'x'));
  // The switch is off: plain text.
  EXPECT_TRUE(memo.ParagraphMatches(2).empty());
  EXPECT_TRUE(Drawn(memo).empty());

  memo.SetKeywordsActive(true);
  Screen()->SetCursor(crHourGlass);
  memo.ReApply();
  EXPECT_EQ(Screen()->Cursor(), crDefault);
  ASSERT_EQ(memo.ParagraphMatches(2).size(), 1u);
  using Colours = std::vector<std::pair<std::string, TColor>>;
  EXPECT_EQ(Drawn(memo), (Colours{{"TRE", clGreen}}));

  // Loading with the switch on applies the list; clearing the list and
  // re-applying leaves plain text.
  TMemoryStream again("tre tre");
  memo.LoadFromStream(again);
  EXPECT_EQ(Drawn(memo), (Colours{{"tre", clGreen}, {"tre", clGreen}}));
  TMemoryStream other("uno tre");
  memo.LoadFromStream(other);
  EXPECT_EQ(Drawn(memo), (Colours{{"tre", clGreen}}));
  memo.Keywords().Clear();
  memo.ReApply();
  EXPECT_TRUE(Drawn(memo).empty());
  memo.Clear();
  EXPECT_EQ(memo.ParagraphCount(), 1);
  EXPECT_TRUE(memo.Editor()->toPlainText().isEmpty());
}

// A text that ends in a line break has an empty last paragraph, as an empty
// text has one: the tokeniser reads (and the scratch file gets) that line too.
TEST(PlusMemo, ALineBreakAtTheEndLeavesAnEmptyLastParagraph) {
  struct Case {
    std::string text;
    std::vector<std::string> paragraphs;
  };
  for (const Case& c : std::vector<Case>{{"", {""}},
                                         {"uno", {"uno"}},
                                         {"uno\r\n", {"uno", ""}},
                                         {"uno\n\r", {"uno", ""}},
                                         {"uno\r\n\r\n", {"uno", "", ""}},
                                         {"\n", {"", ""}}}) {
    TPlusMemo memo(nullptr, nullptr);
    TMemoryStream s(c.text);
    memo.LoadFromStream(s);
    std::vector<std::string> got;
    for (int p = 0; p < memo.ParagraphCount(); ++p) got.push_back(memo.Paragraph(p));
    EXPECT_EQ(got, c.paragraphs) << c.text.size();
  }
}

// Very many short paragraphs, a long one, and long runs without a blank are
// all shown, each character once and in its colour, in a document of few
// blocks where no run goes on for more than 1024 characters without a
// break.
TEST(PlusMemo, ShowsTextsOfEveryShapeWholeAndColoured) {
  std::string text;
  for (int i = 0; i < 20000; ++i) text += i % 7 ? "uno\n" : "casa\n";
  for (int i = 0; i < 5000; ++i) text += "la casa ";  // 40,000 characters
  text += "\n";
  for (int i = 0; i < 700; ++i) text += "casa.";  // 3,500 characters, no blank
  text += "\n" + std::string(2500, 'x') + "\ncasa";
  TPlusMemo memo(nullptr, nullptr);
  memo.SetBounds(0, 0, 300, 200);
  memo.Keywords().SetDelimiters(Delimiters());
  memo.Keywords().Add("casa", kGreen);
  memo.SetKeywordsActive(true);
  TMemoryStream s(text);
  memo.LoadFromStream(s);
  ASSERT_EQ(memo.ParagraphCount(), 20004);

  // The document's characters are the paragraphs', in their order.
  const QTextDocument* doc = memo.Editor()->document();
  std::string shown, joined;
  int run = 0, longestRun = 0;
  for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
    for (const QChar c : b.text()) {
      run = c == ' ' || c == QChar::LineSeparator ? 0 : run + 1;
      longestRun = std::max(longestRun, run);
      if (c != QChar::LineSeparator) shown += static_cast<char>(c.unicode());
    }
    run = 0;
  }
  for (int p = 0; p < memo.ParagraphCount(); ++p) joined += memo.Paragraph(p);
  EXPECT_EQ(shown, joined);
  EXPECT_LE(longestRun, 1024);
  EXPECT_LT(doc->blockCount(), 60);

  // Each character is drawn in the colour of the match that holds it, a
  // match cut where a run is cut included.
  std::string expected, drawn;
  for (int p = 0; p < memo.ParagraphCount(); ++p) {
    std::string mask(memo.Paragraph(p).size(), '.');
    for (const auto& m : memo.ParagraphMatches(p)) mask.replace(m.Start, m.Length, m.Length, 'G');
    expected += mask;
  }
  for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
    std::string mask;
    for (const QChar c : b.text()) mask += c == QChar::LineSeparator ? '|' : '.';
    for (const auto& r : b.layout()->formats()) {
      ASSERT_EQ(r.format.foreground().color(), ToQColor(clGreen));
      for (int i = r.start; i < r.start + r.length; ++i) mask[i] = mask[i] == '|' ? '!' : 'G';
    }
    std::erase(mask, '|');
    drawn += mask;
  }
  EXPECT_EQ(drawn, expected);
  EXPECT_EQ(std::count(expected.begin(), expected.end(), 'G'), 4 * (20000 / 7 + 1 + 5000 + 700 + 1));
}

// The scroll bar counts the lines of the blocks not laid out yet about as
// the layout will, after loading and after the pane changes its width.
TEST(PlusMemo, ScrollBarCountsLinesBeforeTheyAreLaidOut) {
  std::string text;
  for (int i = 0; i < 400; ++i) {
    for (int w = 0; w < 60; ++w) text += w % 3 ? "parola " : "casa ";
    text += "\r\n";
  }
  TPlusMemo memo(nullptr, nullptr);
  memo.SetBounds(0, 0, 300, 200);
  memo.Editor()->show();
  TMemoryStream s(text);
  memo.LoadFromStream(s);
  QScrollBar* bar = memo.Editor()->verticalScrollBar();
  for (const int width : {300, 450}) {
    SCOPED_TRACE(width);
    memo.SetBounds(0, 0, width, 200);
    QApplication::processEvents();
    const int estimated = bar->maximum();
    QTextDocument* doc = memo.Editor()->document();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) doc->documentLayout()->blockBoundingRect(b);
    QApplication::processEvents();
    const int laidOut = bar->maximum();
    EXPECT_GT(laidOut, 1000);
    EXPECT_NEAR(estimated, laidOut, laidOut / 10);
  }
}

TEST(Gauge, ProgressBetweenItsBounds) {
  TGauge g(nullptr, nullptr);
  EXPECT_EQ(g.PercentDone(), 0);
  g.SetMaxValue(200);
  g.SetProgress(50);
  EXPECT_EQ(g.PercentDone(), 25);
  g.SetMinValue(100);
  EXPECT_EQ(g.PercentDone(), 0);
  g.SetProgress(150);
  EXPECT_EQ(g.PercentDone(), 50);
  g.SetMaxValue(0);
  EXPECT_EQ(g.PercentDone(), 0);
  // Equal bounds, as for a text of no lines: nothing to do, and the gauge
  // still paints its text.
  g.SetMinValue(0);
  ASSERT_EQ(g.MaxValue(), g.MinValue());
  EXPECT_EQ(g.PercentDone(), 0);
  g.SetBounds(0, 0, 80, 16);
  EXPECT_FALSE(g.Widget()->grab().isNull());
}
