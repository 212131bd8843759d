#include <gtest/gtest.h>

#include <QApplication>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <functional>
#include <string>
#include <vector>

#include "vcl/outline.h"

namespace {

struct Line {
  std::string text;
  int level;
  bool operator==(const Line&) const = default;
};
void PrintTo(const Line& l, std::ostream* os) { *os << l.level << ":" << l.text; }

std::vector<Line> LinesOf(const vcl::TOutline& o) {
  std::vector<Line> lines;
  for (std::int32_t i = 1; i <= o.ItemCount(); ++i) lines.push_back({o.Items(i).Text, o.Items(i).Level});
  return lines;
}

// The view's lines in the order they show, with their depth.
std::vector<Line> ShownLines(const vcl::TOutline& o) {
  std::vector<Line> lines;
  std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* item, int level) {
    lines.push_back({item->text(0).toStdString(), level});
    for (int i = 0; i < item->childCount(); ++i) walk(item->child(i), level + 1);
  };
  for (int i = 0; i < o.Tree()->topLevelItemCount(); ++i) walk(o.Tree()->topLevelItem(i), 1);
  return lines;
}

TEST(Outline, IndicesFollowTheShownOrderAndRenumber) {
  vcl::TOutline o(nullptr, nullptr);
  EXPECT_EQ(o.AddChild(0, "casa"), 1);
  EXPECT_EQ(o.AddChild(1, "a1"), 2);
  EXPECT_EQ(o.AddChild(1, "a2"), 3);
  EXPECT_EQ(o.Add(0, "cane"), 4);
  // Under the first child: the lines after it move down by one.
  EXPECT_EQ(o.AddChild(2, "a1x"), 3);
  // A sibling of a deeper line goes after that line's last sibling.
  EXPECT_EQ(o.Add(3, "a1y"), 4);
  // A sibling of a top item is a new last top item.
  EXPECT_EQ(o.Add(2, "a3"), 6);
  EXPECT_EQ(o.Add(1, "gatto"), 8);
  const std::vector<Line> expected = {{"casa", 1}, {"a1", 2},  {"a1x", 3},  {"a1y", 3},
                                      {"a2", 2},   {"a3", 2},  {"cane", 1}, {"gatto", 1}};
  EXPECT_EQ(LinesOf(o), expected);
  EXPECT_EQ(ShownLines(o), expected);
}

TEST(Outline, ClearExpandAndTexts) {
  vcl::TOutline o(nullptr, nullptr);
  const std::int32_t top = o.AddChild(0, "si");
  // Code page 1252: guillemets and accented letters.
  o.AddChild(top, "Non conosco \xABsi\xBB");
  o.AddChild(o.AddChild(top, "\xABs\xEC\xBB (F)"), "deeper");
  EXPECT_FALSE(o.Expanded(top));
  o.FullExpand();
  for (std::int32_t i = 1; i <= o.ItemCount(); ++i) EXPECT_TRUE(o.Expanded(i)) << i;
  EXPECT_EQ(o.Tree()->topLevelItem(0)->child(0)->text(0), QString::fromUtf8("Non conosco «si»"));
  EXPECT_EQ(o.Tree()->topLevelItem(0)->child(1)->text(0), QString::fromUtf8("«sì» (F)"));
  EXPECT_EQ(o.Items(2).Text, "Non conosco \xABsi\xBB");

  o.Clear();
  EXPECT_EQ(o.ItemCount(), 0);
  EXPECT_EQ(o.Tree()->topLevelItemCount(), 0);
  EXPECT_EQ(o.AddChild(0, "again"), 1);
}

// The view dropped the item height as an invalid size hint, so every line
// took its font's height, whatever the layout gave. It holds for every line,
// added before or after it was set, and again after a clear.
TEST(Outline, ItemHeightDroppedByTheView) {
  vcl::TOutline o(nullptr, nullptr);
  const std::int32_t early = o.AddChild(0, "prima");
  o.SetItemHeight(30);  // a height the font does not give
  o.AddChild(early, "\xAB" "figlia\xBB (F)");
  o.Add(early, "seconda");
  o.Tree()->resize(300, 200);
  o.Tree()->show();
  o.FullExpand();
  QApplication::processEvents();
  auto heights = [&] {
    std::vector<int> h;
    for (QTreeWidgetItemIterator it(o.Tree()); *it; ++it) h.push_back(o.Tree()->visualItemRect(*it).height());
    return h;
  };
  EXPECT_EQ(heights(), std::vector<int>(3, 30));
  o.Clear();
  o.AddChild(o.AddChild(0, "dopo"), "ancora");
  o.FullExpand();
  QApplication::processEvents();
  EXPECT_EQ(heights(), std::vector<int>(2, 30));
}

TEST(Outline, IndexOutsideTheItemsIsAnError) {
  vcl::TOutline o(nullptr, nullptr);
  o.AddChild(0, "casa");
  for (std::int32_t bad : {-1, 2, 100}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(o.AddChild(bad, "x"), vcl::EOutlineError);
    EXPECT_THROW(o.Add(bad, "x"), vcl::EOutlineError);
    EXPECT_THROW(o.Items(bad), vcl::EOutlineError);
  }
  EXPECT_THROW(o.Items(0), vcl::EOutlineError);
  EXPECT_EQ(o.ItemCount(), 1);
  EXPECT_THROW(
      {
        try {
          o.Items(5);
        } catch (const vcl::EOutlineError& e) {
          EXPECT_STREQ(e.what(), "Invalid outline index");
          throw;
        }
      },
      vcl::EOutlineError);
}

}  // namespace
