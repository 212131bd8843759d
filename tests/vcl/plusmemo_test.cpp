#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>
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
  EXPECT_TRUE(list.Contains("anglo", kGreen));
  EXPECT_FALSE(list.Contains("Anglo", kGreen));
  EXPECT_FALSE(list.Contains("anglo", {kwWholeWordsOnly, 0, 1, clWhite, clRed}));
  EXPECT_EQ(list.Count(), 5);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_TRUE(Matched(list, "anglo").empty());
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
  EXPECT_EQ(memo.Editor()->document()->blockCount(), 6);
  // The switch is off: plain text.
  EXPECT_TRUE(memo.ParagraphMatches(2).empty());
  EXPECT_TRUE(memo.Editor()->document()->findBlockByNumber(2).layout()->formats().isEmpty());

  memo.SetKeywordsActive(true);
  Screen()->SetCursor(crHourGlass);
  memo.ReApply();
  EXPECT_EQ(Screen()->Cursor(), crDefault);
  ASSERT_EQ(memo.ParagraphMatches(2).size(), 1u);
  const auto formats = memo.Editor()->document()->findBlockByNumber(2).layout()->formats();
  ASSERT_EQ(formats.size(), 1);
  EXPECT_EQ(formats[0].start, 0);
  EXPECT_EQ(formats[0].length, 3);
  EXPECT_EQ(formats[0].format.foreground().color(), ToQColor(clGreen));

  // Loading with the switch on applies the list; clearing the list and
  // re-applying leaves plain text.
  TMemoryStream again("tre tre");
  memo.LoadFromStream(again);
  EXPECT_EQ(memo.Editor()->document()->firstBlock().layout()->formats().size(), 2);
  memo.Keywords().Clear();
  memo.ReApply();
  EXPECT_TRUE(memo.Editor()->document()->firstBlock().layout()->formats().isEmpty());
  memo.Clear();
  EXPECT_EQ(memo.ParagraphCount(), 1);
  EXPECT_TRUE(memo.Editor()->toPlainText().isEmpty());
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
