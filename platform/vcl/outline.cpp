/*
 * Keeps an outline as a flat vector in display order and mirrors it in a QTreeWidget. Each node
 * holds its text, its level and a pointer to its tree item, and an index given to the methods is
 * the vector position plus 1. The levels alone define the structure: the descendants of a node are
 * the run of deeper nodes right after it. An addition therefore has to put the line at the same
 * place in the vector and in the tree. The tree owns the items that the nodes point to.
 */
#include "outline.h"

#include <QHeaderView>
#include <QJsonValue>
#include <QTreeWidget>

#include "vcl/properties.h"

namespace vcl {
namespace {
const UnitRegistrar kRegistrar([] {
  RegisterComponentClass("TOutline", [](TComponent* o, TControl* p) { return new TOutline(o, p); });
});
}  // namespace

TOutline::TOutline(TComponent* owner, TControl* parent) : TControl(owner, parent) {
  color_ = clWindow;
  parentColor_ = false;
  auto* tree = new QTreeWidget(parent ? parent->Widget() : nullptr);
  tree->setHeaderHidden(true);
  tree->setColumnCount(1);
  tree->setUniformRowHeights(true);
  tree->setSelectionMode(QAbstractItemView::SingleSelection);
  tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tree->setFrameShape(QFrame::Box);
  Attach(tree);
  ApplyStyle();
}

TOutline::~TOutline() = default;

namespace {

// The height of a line, or its font's height for 0. The item's own size-hint
// setter drops a size without width, so the role is set directly.
void SetRowHeight(QTreeWidgetItem* view, int pixels) {
  view->setData(0, Qt::SizeHintRole, pixels > 0 ? QVariant(QSize(-1, pixels)) : QVariant());
}

}  // namespace

QTreeWidget* TOutline::Tree() const { return static_cast<QTreeWidget*>(widget_.data()); }

void TOutline::Clear() {
  // The nodes go first, because clearing the tree deletes the items they point to.
  items_.clear();
  if (Tree()) Tree()->clear();
}

std::size_t TOutline::Checked(std::int32_t index) const {
  // Index 0, the root, is refused too, so callers that accept it must deal with it before they
  // call this.
  if (index < 1 || index > ItemCount()) throw EOutlineError();
  return static_cast<std::size_t>(index - 1);
}

const TOutline::Item& TOutline::Items(std::int32_t index) const { return items_[Checked(index)].item; }

bool TOutline::Expanded(std::int32_t index) const { return items_[Checked(index)].view->isExpanded(); }

std::int32_t TOutline::AddChild(std::int32_t index, std::string_view text) {
  std::size_t at = items_.size();
  int level = 1;
  QTreeWidgetItem* view = nullptr;
  if (index == 0) {
    view = new QTreeWidgetItem(Tree());
  } else {
    // With levels 1, 2, 3, 2, 1, a child of item 2 gets level 3. The scan passes the existing
    // level 3 line and stops at position 3, so the new line gets index 4.
    const std::size_t parent = Checked(index);
    level = items_[parent].item.Level + 1;
    // After the parent's last descendant.
    at = parent + 1;
    while (at < items_.size() && items_[at].item.Level >= level) ++at;
    // Constructing the item with a parent appends it as the last child, which matches the position
    // found in the vector.
    view = new QTreeWidgetItem(items_[parent].view);
  }
  view->setText(0, FromCp1252(std::string(text)));
  if (itemHeight_ > 0) SetRowHeight(view, itemHeight_);
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at), Node{{std::string(text), level}, view});
  return static_cast<std::int32_t>(at + 1);
}

std::int32_t TOutline::Add(std::int32_t index, std::string_view text) {
  if (index == 0) return AddChild(0, text);
  // The parent is the nearest earlier line of a lower level. The walk back ends inside the vector
  // because the first line has level 1 and a line of level 1 has already returned. With levels 1,
  // 2, 3, 2, 1, a sibling of item 4 walks back to item 1.
  std::size_t i = Checked(index);
  const int level = items_[i].item.Level;
  if (level == 1) return AddChild(0, text);
  while (items_[i].item.Level >= level) --i;
  return AddChild(static_cast<std::int32_t>(i + 1), text);
}

void TOutline::FullExpand() {
  if (Tree()) Tree()->expandAll();
}

void TOutline::SetItemHeight(int pixels) {
  // The height is kept as well, so that AddChild can give it to lines added later. A value of 0 or
  // less restores the font's height.
  itemHeight_ = pixels;
  for (auto& n : items_) SetRowHeight(n.view, pixels);
}

void TOutline::ApplyStyle() {
  QTreeWidget* tree = Tree();
  if (!tree) return;
  // The two styles without buttons also keep the user from expanding items; FullExpand still works
  // with them.
  const bool buttons = OutlineStyle != TOutlineStyle::osText && OutlineStyle != TOutlineStyle::osPictureText;
  tree->setRootIsDecorated(buttons);
  tree->setItemsExpandable(buttons);
  tree->setFocusPolicy(TabStop ? Qt::StrongFocus : Qt::ClickFocus);
}

bool TOutline::SetProperty(const std::string& name, const QJsonValue& v, LayoutContext& ctx) {
  if (name == "OutlineStyle") {
    static const std::pair<const char*, TOutlineStyle> kStyles[] = {
        {"osText", TOutlineStyle::osText},
        {"osPlusMinusText", TOutlineStyle::osPlusMinusText},
        {"osPictureText", TOutlineStyle::osPictureText},
        {"osPlusMinusPictureText", TOutlineStyle::osPlusMinusPictureText},
        {"osTreeText", TOutlineStyle::osTreeText},
        {"osTreePictureText", TOutlineStyle::osTreePictureText}};
    OutlineStyle = EnumFromLayout(v, kStyles, "outline style of " + Name);
  } else if (name == "ItemHeight") SetItemHeight(v.toInt());
  else if (name == "TabStop") TabStop = v.toBool();
  else return TControl::SetProperty(name, v, ctx);
  ApplyStyle();
  return true;
}

// OutlineStyle and TabStop are plain fields, so writing to them does not reach the widget until
// ApplyStyle runs.
void TOutline::Loaded() { ApplyStyle(); }

}  // namespace vcl
