// The outline of the class library: a tree of text lines shown over a
// QTreeWidget. Items are numbered from 1 in the order they show when fully
// expanded (a parent before its children); index 0 stands for the root, above
// the top items. Adding a line renumbers the lines after it.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "vcl/controls.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace vcl {

// An outline index that names no item.
class EOutlineError : public std::runtime_error {
 public:
  EOutlineError() : std::runtime_error("Invalid outline index") {}
};

enum class TOutlineStyle { osText, osPlusMinusText, osPictureText, osPlusMinusPictureText, osTreeText,
                           osTreePictureText };

class TOutline : public TControl {
 public:
  TOutline(TComponent* owner, TControl* parent);
  ~TOutline() override;

  struct Item {
    std::string Text;  // code page 1252
    int Level = 1;     // 1 for a top item
  };

  // Removes every item.
  void Clear();
  // Adds a line as the last sibling of item `index` (a top item when `index`
  // is 0 or a top item); returns the new line's index.
  std::int32_t Add(std::int32_t index, std::string_view textCp1252);
  // Adds a line as the last child of item `index` (a top item when `index` is
  // 0); returns the new line's index.
  std::int32_t AddChild(std::int32_t index, std::string_view textCp1252);
  // Expands every item.
  void FullExpand();
  std::int32_t ItemCount() const { return static_cast<std::int32_t>(items_.size()); }
  // The item of that index, 1 to ItemCount.
  const Item& Items(std::int32_t index) const;
  // True when the item shows its children.
  bool Expanded(std::int32_t index) const;

  TOutlineStyle OutlineStyle = TOutlineStyle::osTreePictureText;
  int ItemHeight() const { return itemHeight_; }
  void SetItemHeight(int pixels);
  bool TabStop = true;

  QTreeWidget* Tree() const;
  bool SetProperty(const std::string& name, const QJsonValue& value, LayoutContext& ctx) override;
  void Loaded() override;

 private:
  struct Node {
    Item item;
    QTreeWidgetItem* view;
  };
  std::size_t Checked(std::int32_t index) const;
  void ApplyStyle();

  std::vector<Node> items_;
  int itemHeight_ = 0;
};

}  // namespace vcl
