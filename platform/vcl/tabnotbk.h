// The tabbed notebook of the class library: pages with a tab each, in one
// row, over QTabWidget. A page (TTabPage) is a child control of its notebook
// and holds controls of its own; its caption is its tab's text.
#pragma once

#include <string>

#include "vcl/controls.h"

class QTabWidget;

namespace vcl {

class TTabbedNotebook;

class TTabPage : public TControl {
 public:
  TTabPage(TComponent* owner, TControl* parent);
  void SetCaption(const std::string& cp1252) override;
  void PaintControl(QPainter& p) override;

 private:
  TTabbedNotebook* notebook_;
};

class TTabbedNotebook : public TControl {
 public:
  TTabbedNotebook(TComponent* owner, TControl* parent);

  int PageCount() const;
  TTabPage* Page(int index) const;
  // The page in front, from 0.
  int PageIndex() const;
  void SetPageIndex(int index);
  const TFont& TabFont() const { return tabFont_; }
  void SetTabFont(const TFont& f);

  QTabWidget* Tabs() const;
  bool SetProperty(const std::string& name, const QJsonValue& value, LayoutContext& ctx) override;
  void Loaded() override;

 private:
  friend class TTabPage;
  void AddPage(TTabPage* page);
  void CaptionChanged(TTabPage* page);

  TFont tabFont_;
  int pageIndex_ = 0;
  bool adding_ = false;
};

}  // namespace vcl
