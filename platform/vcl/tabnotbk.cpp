/*
 * Shows pages of child controls behind a row of tabs in a QTabWidget. Constructing a page adds it
 * to the notebook that is its parent, and a later change of its caption goes on to its tab. The
 * notebook keeps a page index of its own, which may name a page that does not exist yet; adding a
 * page, setting the index and Loaded() bring the tab widget into line with it once that page is
 * there.
 */
#include "tabnotbk.h"

#include <QPainter>
#include <QTabBar>
#include <QTabWidget>

#include "vcl/properties.h"

namespace vcl {
namespace {
const UnitRegistrar kRegistrar([] {
  RegisterComponentClass("TTabbedNotebook", [](TComponent* o, TControl* p) { return new TTabbedNotebook(o, p); });
  RegisterComponentClass("TTabPage", [](TComponent* o, TControl* p) {
    if (!dynamic_cast<TTabbedNotebook*>(p)) throw ELayoutError("a TTabPage stands only in a TTabbedNotebook");
    return new TTabPage(o, p);
  });
});
}  // namespace

// ---- TTabPage ----

TTabPage::TTabPage(TComponent* owner, TControl* parent)
    : TControl(owner, parent), notebook_(dynamic_cast<TTabbedNotebook*>(parent)) {
  color_ = clBtnFace;
  parentColor_ = false;
  Attach(new PaintedWidget(this, parent ? parent->Widget() : nullptr));
  // Comes after Attach, because AddPage puts this page's widget into the tab widget.
  if (notebook_) notebook_->AddPage(this);
}

void TTabPage::SetCaption(const std::string& cp1252) {
  TControl::SetCaption(cp1252);
  if (notebook_) notebook_->CaptionChanged(this);
}

void TTabPage::PaintControl(QPainter& p) {
  p.fillRect(QRect(0, 0, widget_->width(), widget_->height()), ToQColor(color_));
}

// ---- TTabbedNotebook ----

TTabbedNotebook::TTabbedNotebook(TComponent* owner, TControl* parent) : TControl(owner, parent) {
  auto* tabs = new QTabWidget(parent ? parent->Widget() : nullptr);
  tabs->setDocumentMode(false);
  tabs->setUsesScrollButtons(false);
  tabs->tabBar()->setExpanding(false);
  tabFont_ = font_;
  Attach(tabs);
  // A tab the user picks becomes the index. Adding the first tab also emits this signal, with 0,
  // and adding_ keeps that from overwriting an index set earlier.
  QObject::connect(tabs, &QTabWidget::currentChanged, tabs, [this](int i) {
    if (i >= 0 && !adding_) pageIndex_ = i;
  });
}

QTabWidget* TTabbedNotebook::Tabs() const { return static_cast<QTabWidget*>(widget_.data()); }

// A layout gives the page index before the pages: the index stays the one
// set, and shows once its page exists.
void TTabbedNotebook::AddPage(TTabPage* page) {
  if (!Tabs()) return;
  adding_ = true;
  Tabs()->addTab(page->Widget(), FromCp1252(page->Caption()));
  // With pageIndex_ 2 the test fails at counts 1 and 2; at count 3 the third page comes to the
  // front.
  if (pageIndex_ < Tabs()->count()) Tabs()->setCurrentIndex(pageIndex_);
  adding_ = false;
}

void TTabbedNotebook::CaptionChanged(TTabPage* page) {
  if (!Tabs()) return;
  const int i = Tabs()->indexOf(page->Widget());
  if (i >= 0) Tabs()->setTabText(i, FromCp1252(page->Caption()));
}

int TTabbedNotebook::PageCount() const { return Tabs() ? Tabs()->count() : 0; }

TTabPage* TTabbedNotebook::Page(int index) const {
  if (!Tabs() || index < 0 || index >= Tabs()->count()) return nullptr;
  return dynamic_cast<TTabPage*>(TControl::FromWidget(Tabs()->widget(index)));
}

int TTabbedNotebook::PageIndex() const { return pageIndex_; }

void TTabbedNotebook::SetPageIndex(int index) {
  // Kept even when no such page exists yet, so that AddPage can show it later.
  pageIndex_ = index;
  if (Tabs() && index >= 0 && index < Tabs()->count()) Tabs()->setCurrentIndex(index);
}

void TTabbedNotebook::SetTabFont(const TFont& f) {
  tabFont_ = f;
  if (Tabs()) Tabs()->tabBar()->setFont(f.ToQFont());
}

void TTabbedNotebook::Loaded() { SetPageIndex(pageIndex_); }

bool TTabbedNotebook::SetProperty(const std::string& name, const QJsonValue& v, LayoutContext& ctx) {
  if (name == "TabFont")
    SetTabFont(FontFromLayout(v, tabFont_));
  else if (name == "PageIndex")
    SetPageIndex(v.toInt());
  else
    return TControl::SetProperty(name, v, ctx);
  return true;
}

}  // namespace vcl
