/*
 * Builds the label, button, edit, combo box, list box and memo on top of Qt widgets. A constructor
 * creates the Qt widget and hands it to Attach; from then on text and selection are mostly read
 * from and written to that widget, with strings converted between code page bytes and QString on
 * the way. A layout is read through SetProperty, name by name, and finished by Loaded, which
 * applies what had to wait for other properties and lets change notices through. Key presses meet
 * the filter of their own widget first, while one application-wide filter turns leftover Enter and
 * Esc into button clicks. The buttons of a window share one default frame, worked out afresh when
 * focus, visibility, enabling or the Default setting changes.
 */
#include "stdctrls.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonValue>
#include <QKeyEvent>
#include <QPainter>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QValidator>
#include <QTextBlock>
#include <QTextLayout>
#include <algorithm>

#include "rtl/cp1252.h"
#include "rtl/cp437.h"
#include "vcl/codepages.h"
#include "vcl/keys.h"
#include "vcl/properties.h"

namespace vcl {
namespace {

std::string TextOf(const QJsonValue& v) { return TextFromLayout(v); }

// Hands the keys of a control's widget to its OnKeyDown first; a key the
// handler sets to 0 never reaches the widget.
class KeyDownFilter : public QObject {
 public:
  explicit KeyDownFilter(TWinControl* c) : control_(c) {}

 protected:
  // Returning false lets the event go on to the widget, true swallows it. Other events, controls
  // without a handler and keys without a virtual key code pass untouched. The handler changes key
  // in place, but only 0 has an effect: any other new value is ignored and the widget gets the
  // original key.
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() != QEvent::KeyPress || !control_->OnKeyDown) return false;
    auto* ke = static_cast<QKeyEvent*>(e);
    std::uint16_t key = VirtualKeyFromQt(ke->key());
    if (!key) return false;
    Dispatch([&] { control_->OnKeyDown(control_, key, ShiftFromQt(ke->modifiers(), {})); });
    return key == 0;
  }

 private:
  TWinControl* control_;
};

// Enter and Esc that no control took reach the window: Enter presses the
// focused button, or else the window's first default button that can take
// the focus; Esc its first cancel button that can. A memo that wants returns
// takes both keys itself.
class DialogKeyFilter : public QObject {
 protected:
  // Installed on the application, so it sees events of all objects. It returns true only after it
  // has clicked a button; in every other case the event continues as if the filter were not there.
  bool eventFilter(QObject* obj, QEvent* e) override {
    if (e->type() != QEvent::KeyPress) return false;
    auto* ke = static_cast<QKeyEvent*>(e);
    const bool enter = ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter;
    const bool esc = ke->key() == Qt::Key_Escape;
    // Only the key alone: with Shift, Ctrl or Alt held no button is pressed.
    if ((!enter && !esc) || (ke->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)))
      return false;
    // The receiver can also be a QObject that is no widget, such as the native window object; the
    // cast then gives null and the key passes.
    auto* w = qobject_cast<QWidget*>(obj);
    QWidget* focus = QApplication::focusWidget();
    // Only the delivery to the window, which comes when no widget took it,
    // and only to a form's own window: a dialog or message box shown over
    // the form handles its keys itself.
    if (!w || !w->isWindow() || !focus || focus == w) return false;
    TControl* form = TControl::FromWidget(w);
    if (!form || form->Widget() != w) return false;
    TControl* focused = TControl::FromWidget(focus);
    if (auto* memo = dynamic_cast<TMemo*>(focused); memo && memo->WantReturns) return false;
    auto* button = dynamic_cast<TButton*>(focused);
    // Enter takes the focused button even if another one is marked Default. With Esc, or when the
    // focused button cannot take the focus, the choice falls to the search below, where the order
    // of Components() decides between several candidates.
    if (!(enter && button && button->CanFocus())) {
      button = nullptr;
      for (const auto& c : form->Components()) {
        auto* b = dynamic_cast<TButton*>(c.get());
        if (b && (enter ? b->Default() : b->Cancel) && b->CanFocus()) {
          button = b;
          break;
        }
      }
    }
    if (!button) return false;
    // This calls the control's Click directly, not the widget's, so the button is not shown
    // pressed. Form and button are not used again afterwards, as a click handler may close the
    // window.
    button->Click();
    return true;
  }
};

// The local static makes the first call create and install the filter and later calls do nothing,
// so each button's constructor can call this. qApp must exist by then. The filter is never deleted
// and serves the whole run of the program.
void InstallDialogKeys() {
  static DialogKeyFilter* filter = [] {
    auto* f = new DialogKeyFilter;
    qApp->installEventFilter(f);
    return f;
  }();
  (void)filter;
}

// The window's button that shows the default frame, the one Enter presses
// (as the window's keys do): the focused button, or else the window's first
// default button that can take the focus.
TButton* DefaultFrameButton(QWidget* window) {
  TControl* form = window ? TControl::FromWidget(window) : nullptr;
  if (!form || (form->ComponentState() & csDestroying)) return nullptr;
  // This asks the window for its own focus widget, not the application. A window that is not
  // active still remembers one, so its frame stays on the right button.
  TControl* focused = TControl::FromWidget(window->focusWidget());
  if (focused && (focused->ComponentState() & csDestroying)) focused = nullptr;
  if (auto* b = dynamic_cast<TButton*>(focused); b && b->CanFocus()) return b;
  for (const auto& c : form->Components()) {
    // A button on its way out must not be asked for its state or be given the frame, so it is
    // passed over as if it were no longer in the list.
    if (c->ComponentState() & csDestroying) continue;
    if (auto* b = dynamic_cast<TButton*>(c.get()); b && b->Default() && b->CanFocus()) return b;
  }
  return nullptr;
}

// Gives the default frame of a window's buttons to the one Enter presses.
void UpdateDefaultFrames(QWidget* window) {
  TControl* form = window ? TControl::FromWidget(window) : nullptr;
  if (!form || (form->ComponentState() & csDestroying)) return;
  // With no candidate this is null, and the loop then takes the frame from every button. Otherwise
  // exactly the one button keeps or gets it. Comparing with isDefault() first leaves buttons alone
  // that are already right.
  const TButton* framed = DefaultFrameButton(window);
  for (const auto& c : form->Components()) {
    if (c->ComponentState() & csDestroying) continue;
    if (auto* b = dynamic_cast<TButton*>(c.get()); b && b->Button()->isDefault() != (b == framed))
      b->Button()->setDefault(b == framed);
  }
}

// Moves the default frames with the focus.
void InstallDefaultFrames() {
  // One connection serves all windows. Either pointer is null when the focus comes from or goes to
  // another program. A move inside one window updates that window once, through old; a move from
  // window A to window B updates A and then B.
  static const bool installed = [] {
    QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget* old, QWidget* now) {
      if (old) UpdateDefaultFrames(old->window());
      if (now && (!old || now->window() != old->window())) UpdateDefaultFrames(now->window());
    });
    return true;
  }();
  (void)installed;
}

// A push button that draws a dotted focus mark around its caption while it
// has the focus, whatever the style shows for a focused button.
class ButtonWidget : public QPushButton {
 public:
  ButtonWidget(TButton* button, QWidget* parent) : QPushButton(parent), button_(button) {}

 protected:
  // The focus flag is removed before the style draws, so the style's own focus look never appears
  // next to the dotted mark. The flag is read first because the mark depends on it.
  void paintEvent(QPaintEvent*) override {
    QStylePainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    const bool focused = opt.state & QStyle::State_HasFocus;
    opt.state &= ~QStyle::State_HasFocus;
    p.drawControl(QStyle::CE_PushButton, opt);
    if (!focused) return;
    p.setPen(QPen(palette().color(QPalette::ButtonText), 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    // drawRect with a pen one pixel wide covers one pixel more than the rectangle's size each way:
    // 40 x 10 would paint 41 x 11. Taking 1 off width and height keeps the mark inside the focus
    // rectangle.
    p.drawRect(style()->subElementRect(QStyle::SE_PushButtonFocusRect, &opt, this).adjusted(0, 0, -1, -1));
  }
  // A button that can no longer take the focus, or can again, may change
  // which button shows the default frame.
  bool event(QEvent* e) override {
    // The base class handles the event first, so the frames are worked out from the state after
    // the change.
    const bool result = QPushButton::event(e);
    switch (e->type()) {
      case QEvent::EnabledChange:
      case QEvent::ShowToParent:
      case QEvent::HideToParent:
      case QEvent::Show:
      case QEvent::Hide:
        // Hide events can also arrive while the button is being torn down; the state test keeps
        // the update from running then.
        if (!(button_->ComponentState() & csDestroying)) UpdateDefaultFrames(window());
        break;
      default: break;
    }
    return result;
  }

 private:
  TButton* button_;
};

// Lets layouts create these controls by class name. A name given here must match the one written
// in the layout exactly.
const UnitRegistrar kRegistrar([] {
  RegisterComponentClass("TLabel", [](TComponent* o, TControl* p) { return new TLabel(o, p); });
  RegisterComponentClass("TButton", [](TComponent* o, TControl* p) { return new TButton(o, p); });
  RegisterComponentClass("TEdit", [](TComponent* o, TControl* p) { return new TEdit(o, p); });
  RegisterComponentClass("TComboBox", [](TComponent* o, TControl* p) { return new TComboBox(o, p); });
  RegisterComponentClass("TListBox", [](TComponent* o, TControl* p) { return new TListBox(o, p); });
  RegisterComponentClass("TMemo", [](TComponent* o, TControl* p) { return new TMemo(o, p); });
});

// No parent control gives a null parent, so the widget is created without a Qt parent.
QWidget* ParentWidget(TControl* parent) { return parent ? parent->Widget() : nullptr; }

}  // namespace

// ---- TLabel ----

QString CaptionDisplayText(const std::string& cp1252) {
  // A single ampersand marks a shortcut letter and is dropped, a doubled one stands for itself:
  // "&Open" gives "Open" and "A && B" gives "A & B". Pairs are taken from the left, so "&&&x"
  // gives "&x". A lone ampersand at the end is dropped too.
  const QString text = FromCp1252(cp1252);
  QString out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] != '&') out += text[i];
    else if (i + 1 < text.size() && text[i + 1] == '&') out += text[++i];
  }
  return out;
}

TLabel::TLabel(TComponent* owner, TControl* parent) : TControl(owner, parent) {
  Attach(new PaintedWidget(this, parent ? parent->Widget() : nullptr));
}

void TLabel::SetCaption(const std::string& cp1252) {
  TControl::SetCaption(cp1252);
  AdjustSize();
}

void TLabel::SetFont(const TFont& f) {
  TControl::SetFont(f);
  AdjustSize();
}

// SetProperty only stores AutoSize and WordWrap, and the font may come after the caption, so the
// final size is settled here, once all properties are in.
void TLabel::Loaded() { AdjustSize(); }

void TLabel::AdjustSize() {
  // A wrapping label keeps the bounds it was given, because its width decides where the text
  // breaks and cannot be derived from the text.
  if (!AutoSize || WordWrap || !widget_) return;
  const QFontMetrics fm(font_.ToQFont());
  const QSize s = fm.size(0, CaptionDisplayText(caption_));
  // Top left stays fixed, even for centred or right-aligned text. The height comes from the font
  // and not from the caption, so an empty caption keeps the height of a line while its width
  // shrinks to nothing.
  SetBounds(left_, top_, s.width(), fm.height());
}

void TLabel::PaintControl(QPainter& p) {
  const QRect r(0, 0, width_, height_);
  if (!Transparent) p.fillRect(r, ToQColor(color_));
  p.setFont(font_.ToQFont());
  p.setPen(ToQColor(enabled_ ? font_.Color : clGrayText));
  int flags = Qt::AlignTop;
  flags |= Alignment == TAlignment::taCenter        ? Qt::AlignHCenter
           : Alignment == TAlignment::taRightJustify ? Qt::AlignRight
                                                     : Qt::AlignLeft;
  if (WordWrap) flags |= Qt::TextWordWrap;
  p.drawText(r, flags, CaptionDisplayText(caption_));
}

// As in the other controls, a class handles its own names and passes the rest to its base class,
// whose answer is returned. The four names here change only the drawing, so a repaint is enough;
// the size follows in Loaded.
bool TLabel::SetProperty(const std::string& name, const QJsonValue& v, LayoutContext& ctx) {
  if (name == "Alignment") Alignment = AlignmentFromLayout(v, "alignment of " + Name);
  else if (name == "AutoSize") AutoSize = v.toBool();
  else if (name == "WordWrap") WordWrap = v.toBool();
  else if (name == "Transparent") Transparent = v.toBool();
  else return TControl::SetProperty(name, v, ctx);
  Invalidate();
  return true;
}

// ---- TWinControl ----

TWinControl::~TWinControl() = default;

void TWinControl::SetTabStop(bool v) {
  tabStop_ = v;
  // StrongFocus takes the focus by Tab and by click, ClickFocus by click alone. A control without
  // TabStop is therefore skipped by Tab but can still be clicked into.
  if (widget_) widget_->setFocusPolicy(v ? Qt::StrongFocus : Qt::ClickFocus);
}

// Walks from the control up through all its parents; one hidden or disabled link makes the answer
// false. A visible, enabled button on a disabled panel cannot take the focus.
bool TWinControl::CanFocus() const {
  for (const TControl* c = this; c; c = c->Parent())
    if (!c->Visible() || !c->Enabled()) return false;
  return true;
}

void TWinControl::SetFocus() {
  if (widget_) widget_->setFocus(Qt::OtherFocusReason);
}

bool TWinControl::Focused() const {
  const QWidget* f = QApplication::focusWidget();
  // The focus may sit in a child of the widget, such as the edit field of a combo box; that counts
  // as the control's own focus.
  return f && (f == widget_ || widget_->isAncestorOf(f));
}

// installEventFilter does not take ownership, so filters_ keeps the filter alive as long as the
// control needs it. A control made of several widgets calls this once for each.
void TWinControl::WatchKeys(QWidget* w) {
  auto filter = std::make_unique<KeyDownFilter>(this);
  w->installEventFilter(filter.get());
  filters_.push_back(std::move(filter));
}

// The edit, combo box and memo connect their text-changed signals here. Those signals also fire
// for text set by the program, so OnChange is not limited to typing.
void TWinControl::Changed() {
  // A change notice comes only once the control exists on screen: its window
  // has been shown. A text set while the window is being created gives none.
  const bool onScreen = widget_ && widget_->window()->testAttribute(Qt::WA_WState_Created);
  if (loaded_ && onScreen && OnChange) Dispatch([&] { OnChange(this); });
}

void TWinControl::Loaded() {
  // Set before the early return below, so a control without a tab order also starts to give change
  // notices.
  loaded_ = true;
  if (TabOrder < 0 || !parent_) return;
  // Qt knows no tab numbers, only pairs of widgets that follow each other. Each control that loads
  // sorts all siblings with a TabOrder of 0 or more and links neighbours again, so the last one to
  // load leaves the full chain. Siblings with orders 2, 0, 1 are linked 0 to 1, then 1 to 2. The
  // stable sort keeps equal orders in the sequence of Controls().
  std::vector<TWinControl*> order;
  for (TControl* c : parent_->Controls())
    if (auto* w = dynamic_cast<TWinControl*>(c); w && w->TabOrder >= 0) order.push_back(w);
  std::stable_sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->TabOrder < b->TabOrder; });
  for (std::size_t i = 1; i < order.size(); ++i)
    QWidget::setTabOrder(order[i - 1]->Widget(), order[i]->Widget());
}

bool TWinControl::SetProperty(const std::string& name, const QJsonValue& v, LayoutContext& ctx) {
  loaded_ = false;  // the layout is being read: no OnChange until Loaded
  if (name == "TabStop") SetTabStop(v.toBool());
  else if (name == "TabOrder") TabOrder = v.toInt();
  else if (name == "OnKeyDown") OnKeyDown = ctx.HandlerFor<TKeyEvent>(v);
  else if (name == "OnChange") OnChange = ctx.HandlerFor<TNotifyEvent>(v);
  else return TControl::SetProperty(name, v, ctx);
  return true;
}

// ---- TButton ----

TButton::TButton(TComponent* owner, TControl* parent) : TWinControl(owner, parent) {
  auto* b = new ButtonWidget(this, ParentWidget(parent));
  // Qt would otherwise let a button in a dialog become the default by itself. Here
  // UpdateDefaultFrames alone decides who has the frame.
  b->setAutoDefault(false);
  Attach(b);
  // Needs the widget in place to set its focus policy, so it comes after Attach.
  SetTabStop(true);
  QObject::connect(b, &QPushButton::clicked, [this] { Click(); });
  WatchKeys(b);
  InstallDialogKeys();
  InstallDefaultFrames();
}

// Announces the destruction while the object is still a complete TButton. The default frame code
// tests csDestroying and leaves such a button alone.
TButton::~TButton() { Destroying(); }

// The static cast relies on the constructor having attached a ButtonWidget. The accessors of the
// other controls rely on their constructors in the same way.
QPushButton* TButton::Button() const { return static_cast<QPushButton*>(widget_.data()); }

// The default frame is the focused button's while a button has the focus,
// the Default button's otherwise.
void TButton::SetDefault(bool v) {
  default_ = v;
  // The whole window is worked out again, since another button may lose or gain the frame. If
  // several buttons are marked Default, the first in Components() that can take the focus wins.
  if (widget_) UpdateDefaultFrames(widget_->window());
}

bool TButton::ShowsDefaultFrame() const { return Button()->isDefault(); }

void TButton::SetCaption(const std::string& cp1252) {
  caption_ = cp1252;
  // Ampersands stay in the text: QPushButton itself reads them as shortcut marks, so they are not
  // stripped as they are for a label.
  Button()->setText(QStringFromCp1252(cp1252));
}

bool TButton::SetProperty(const std::string& name, const QJsonValue& v, LayoutContext& ctx) {
  if (name == "Default") SetDefault(v.toBool());
  else if (name == "Cancel") Cancel = v.toBool();
  else return TWinControl::SetProperty(name, v, ctx);
  return true;
}

// ---- TEdit ----

namespace {

// What an edit with OEM conversion keeps of a text: the characters that come
// back unchanged through code page 1252 and the OEM code page; the others
// are dropped. Accents written as a combining mark are composed first.
QString OemConverted(const QString& text) {
  // Composing first turns "e" plus a combining acute into the single character é, which both code
  // pages hold. Judged apart, the accent would be dropped and a bare "e" left. The euro sign is in
  // code page 1252 but not in 437, so it goes.
  const QString composed = text.normalized(QString::NormalizationForm_C);
  QString kept;
  kept.reserve(composed.size());
  for (qsizetype i = 0; i < composed.size(); ++i) {
    char32_t c = composed[i].unicode();
    // A character outside the basic plane takes two units. It is looked up as one code point,
    // never kept, and both halves are passed over; a stray half is dropped as well.
    const bool pair = composed[i].isHighSurrogate() && i + 1 < composed.size() && composed[i + 1].isLowSurrogate();
    if (pair) c = QChar::surrogateToUcs4(composed[i], composed[i + 1]);
    bool ansi = false, oem = false;
    (void)rtl::CodePointToCp1252(c, &ansi);
    (void)rtl::CodePointToCp437(c, &oem);
    if (ansi && oem && !pair && !composed[i].isSurrogate()) kept += composed[i];
    if (pair) ++i;
  }
  return kept;
}

// Typed, pasted and dropped text goes through the conversion before the
// field takes it, so the field shows what its Text holds.
class OemValidator : public QValidator {
 public:
  using QValidator::QValidator;
  // The answer is always Acceptable: the validator never refuses an entry but rewrites it in
  // place. The field then takes the changed input and cursor.
  State validate(QString& input, int& pos) const override {
    const QString kept = OemConverted(input);
    if (kept != input) {
      // The cursor moves back by what was dropped before it. For "a€b" with the cursor at 2, the
      // part to the left, "a€", becomes "a", so the cursor lands at 1 in "ab". The minimum keeps
      // it inside the kept text if the part converts to something longer than the whole.
      pos = static_cast<int>(std::min(OemConverted(input.left(pos)).size(), kept.size()));
      input = kept;
    }
    return Acceptable;
  }
};

}  // namespace

TEdit::TEdit(TComponent* owner, TControl* parent) : TWinControl(owner, parent) {
  color_ = clWindow;
  // Without this the field would follow its parent's colour instead of the window colour set
  // above. The combo box, list box and memo do the same.
  parentColor_ = false;
  auto* e = new QLineEdit(ParentWidget(parent));
  Attach(e);
  SetTabStop(true);
  QObject::connect(e, &QLineEdit::textChanged, [this] { Changed(); });
  WatchKeys(e);
}

QLineEdit* TEdit::Edit() const { return static_cast<QLineEdit*>(widget_.data()); }
std::string TEdit::Text() const { return Cp1252FromQString(Edit()->text()); }

// A text the program sets goes through the same conversion as typed text
// (the field's validator sees only what the user enters).
void TEdit::SetText(const std::string& cp1252) {
  const QString text = QStringFromCp1252(cp1252);
  Edit()->setText(oemConvert_ ? OemConverted(text) : text);
}

void TEdit::SetOEMConvert(bool v) {
  // Stored before SetText below, which reads it to decide whether to convert.
  oemConvert_ = v;
  // setValidator takes no ownership; the validator belongs to the field as its child. A null
  // validator switches the check off.
  Edit()->setValidator(v ? new OemValidator(Edit()) : nullptr);
  // Puts the text already in the field through the conversion. Switching the option off later does
  // not bring dropped characters back.
  if (v) SetText(Text());
}

void TEdit::SetMaxLength(int n) {
  maxLength_ = n;
  // Zero or less means no limit of its own, which is QLineEdit's default of 32767 characters. A
  // text longer than a new limit is cut by the field at once.
  Edit()->setMaxLength(n > 0 ? n : 32767);
}

bool TEdit::ReadOnly() const { return Edit()->isReadOnly(); }
void TEdit::SetReadOnly(bool v) { Edit()->setReadOnly(v); }

// Text may come before or after MaxLength and OEMConvert in the layout, because setting either one
// applies it to the text already there.
bool TEdit::SetProperty(const std::string& name, const QJsonValue& v, LayoutContext& ctx) {
  if (name == "Text") SetText(TextOf(v));
  else if (name == "MaxLength") SetMaxLength(v.toInt());
  else if (name == "ReadOnly") SetReadOnly(v.toBool());
  else if (name == "OEMConvert") SetOEMConvert(v.toBool());
  else return TWinControl::SetProperty(name, v, ctx);
  return true;
}

// ---- TComboBox ----

namespace {

// The list of a combo box. Changing it leaves the edit field's text, and
// its cursor, as they were, and reports no change.
class TComboBoxItems : public TStrings {
 public:
  explicit TComboBoxItems(TComboBox* c) : c_(c) {}
  std::int32_t Count() const override { return c_->Combo()->count(); }
  std::string Get(std::int32_t i) const override {
    // Reading outside the list gives an empty string, while Insert and Delete throw. Insert also
    // accepts i equal to Count, which appends. The list box and memo lists follow the same rule.
    if (i < 0 || i >= Count()) return {};
    return Cp1252FromQString(c_->Combo()->itemText(i));
  }
  void Insert(std::int32_t i, std::string_view s) override {
    if (i < 0 || i > Count()) throw EListError();
    Keep([&] { c_->Combo()->insertItem(i, QStringFromCp1252(s)); });
  }
  void Delete(std::int32_t i) override {
    if (i < 0 || i >= Count()) throw EListError();
    Keep([&] { c_->Combo()->removeItem(i); });
  }
  void Clear() override {
    Keep([&] { c_->Combo()->clear(); });
  }

 private:
  // Runs one change of the list with the box's signals blocked, so editTextChanged does not reach
  // Changed. Text and cursor are saved first, because Qt may select an item during the change, for
  // example the first one added to an empty box, and write it into the field.
  template <class F>
  void Keep(F change) {
    QComboBox* box = c_->Combo();
    const QSignalBlocker block(box);
    QLineEdit* edit = box->lineEdit();
    const QString text = edit ? edit->text() : QString();
    const int cursor = edit ? edit->cursorPosition() : 0;
    change();
    if (edit) {
      // Clearing the index also empties the field, so it must come before the text is put back;
      // setText in turn moves the cursor to the end, so the cursor comes last. Afterwards no item
      // is current. A box without an edit field skips all this and keeps the selection Qt leaves.
      box->setCurrentIndex(-1);
      edit->setText(text);
      edit->setCursorPosition(cursor);
    }
  }
  TComboBox* c_;
};

}  // namespace

// The items object is built before the widget exists and only stores the pointer to this; its
// methods work only once Attach has run. The list box and memo are built the same way.
TComboBox::TComboBox(TComponent* owner, TControl* parent)
    : TWinControl(owner, parent), items_(std::make_unique<TComboBoxItems>(this)) {
  color_ = clWindow;
  parentColor_ = false;
  auto* box = new QComboBox(ParentWidget(parent));
  box->setEditable(true);
  // By default Qt adds a typed text to the list on Enter and completes typing from the list. Both
  // are turned off, so the list changes only through Items.
  box->setInsertPolicy(QComboBox::NoInsert);
  box->setCompleter(nullptr);
  box->setMaxVisibleItems(DropDownCount);
  Attach(box);
  SetTabStop(true);
  QObject::connect(box, &QComboBox::editTextChanged, [this] { Changed(); });
  WatchKeys(box);
  WatchKeys(box->lineEdit());
}

TComboBox::~TComboBox() = default;

QComboBox* TComboBox::Combo() const { return static_cast<QComboBox*>(widget_.data()); }

std::string TComboBox::Text() const {
  if (Combo()->lineEdit()) return Cp1252FromQString(Combo()->lineEdit()->text());
  return Cp1252FromQString(Combo()->currentText());
}

void TComboBox::SetText(const std::string& cp1252) {
  if (QLineEdit* e = Combo()->lineEdit()) {
    e->setText(QStringFromCp1252(cp1252));
  } else {
    // Without an edit field the box can show only one of its items, so the text is set by
    // selecting the item equal to it.
    Combo()->setCurrentIndex(Items().IndexOf(cp1252));
  }
}

std::int32_t TComboBox::ItemIndex() const {
  const int i = Combo()->currentIndex();
  // Qt keeps the current index while the user types. With item 0 "Red" chosen and the field
  // changed to "Redd", Qt still says 0; the comparison makes it -1, as the text is no longer that
  // item.
  if (i >= 0 && Combo()->lineEdit() && Combo()->lineEdit()->text() != Combo()->itemText(i)) return -1;
  return i;
}

void TComboBox::SetItemIndex(std::int32_t i) { Combo()->setCurrentIndex(i); }

bool TComboBox::SetProperty(const std::string& name, const QJsonValue& v, LayoutContext& ctx) {
  // Held back until Loaded: a drop-down list can only show a text that is among its items, and
  // Items or Style may come later in the layout.
  if (name == "Text") pendingText_ = TextOf(v);
  else if (name == "Items") {
    for (const auto& item : v.toArray()) Items().Add(TextOf(item));
  } else if (name == "DropDownCount") {
    DropDownCount = v.toInt();
    Combo()->setMaxVisibleItems(DropDownCount);
  } else if (name == "Style") {
    Style = v.toString() == "csDropDownList" ? TComboBoxStyle::csDropDownList : TComboBoxStyle::csDropDown;
    // Turning editing off removes the box's line edit, and turning it on again creates a new one.
    // That is why the other methods ask for lineEdit() each time and do not keep it.
    Combo()->setEditable(Style == TComboBoxStyle::csDropDown);
    if (Combo()->lineEdit()) WatchKeys(Combo()->lineEdit());
  } else return TWinControl::SetProperty(name, v, ctx);
  return true;
}

void TComboBox::Loaded() {
  // Comes before the base Loaded, which opens the way for OnChange: the layout's text is a
  // starting value, not a change.
  SetText(pendingText_);
  TWinControl::Loaded();
}

// ---- TListBox ----

namespace {

// Item data under this role holds the exact bytes the program gave. The visible text is only
// derived from them, so Get returns the same bytes whichever code page the font calls for.
constexpr int kStoredRole = Qt::UserRole + 1;

class TListBoxItems : public TStrings {
 public:
  explicit TListBoxItems(TListBox* l) : l_(l) {}
  std::int32_t Count() const override { return l_->List()->count(); }
  std::string Get(std::int32_t i) const override {
    if (i < 0 || i >= Count()) return {};
    return l_->List()->item(i)->data(kStoredRole).toByteArray().toStdString();
  }
  void Insert(std::int32_t i, std::string_view s) override {
    if (i < 0 || i > Count()) throw EListError();
    auto* item = new QListWidgetItem(l_->DisplayText(std::string(s)));
    item->setData(kStoredRole, QByteArray(s.data(), static_cast<qsizetype>(s.size())));
    item->setSizeHint(QSize(0, l_->ItemHeight()));
    // The item is created without a list; from here on the list owns it.
    l_->List()->insertItem(i, item);
  }
  void Delete(std::int32_t i) override {
    if (i < 0 || i >= Count()) throw EListError();
    // takeItem hands the item back to the caller, so it has to be deleted here.
    delete l_->List()->takeItem(i);
  }
  void Clear() override { l_->List()->clear(); }

 private:
  TListBox* l_;
};

}  // namespace

TListBox::TListBox(TComponent* owner, TControl* parent)
    : TWinControl(owner, parent), items_(std::make_unique<TListBoxItems>(this)) {
  color_ = clWindow;
  parentColor_ = false;
  auto* list = new QListWidget(ParentWidget(parent));
  // Lets Qt measure one item and use its size for all. This holds because Insert and SetItemHeight
  // give every item the same height.
  list->setUniformItemSizes(true);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setFrameShape(QFrame::Box);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Attach(list);
  SetTabStop(true);
  QObject::connect(list, &QListWidget::itemClicked, [this] { Click(); });
  WatchKeys(list);
}

TListBox::~TListBox() = default;

QListWidget* TListBox::List() const { return static_cast<QListWidget*>(widget_.data()); }

QString TListBox::DisplayText(const std::string& stored) const {
  // The font face decides how the bytes are read, since one byte above 127 can stand for different
  // characters in the two code pages.
  return IsOemFace(font_.Name) ? QStringFromOem(stored) : QStringFromCp1252(stored);
}

std::int32_t TListBox::ItemIndex() const { return List()->currentRow(); }
void TListBox::SetItemIndex(std::int32_t i) { List()->setCurrentRow(i); }

void TListBox::SetItemHeight(int pixels) {
  // Kept for items inserted later; the loop brings the existing ones to the same height. The width
  // of 0 in the size hint does not matter, as the list has no horizontal scroll bar.
  itemHeight_ = pixels;
  for (int i = 0; i < List()->count(); ++i) List()->item(i)->setSizeHint(QSize(0, pixels));
}

void TListBox::SetFont(const TFont& f) {
  TWinControl::SetFont(f);
  // A new face may mean another code page, so each visible text is decoded again from the stored
  // bytes, which themselves stay as they are.
  for (int i = 0; i < List()->count(); ++i)
    List()->item(i)->setText(DisplayText(List()->item(i)->data(kStoredRole).toByteArray().toStdString()));
}

bool TListBox::SetProperty(const std::string& name, const QJsonValue& v, LayoutContext& ctx) {
  if (name == "Items") {
    // Kept as UTF-8 for now. The bytes to store depend on the font face, which the layout may set
    // after the items.
    for (const auto& item : v.toArray()) layoutItems_.push_back(item.toString().toStdString());
  } else if (name == "ItemHeight") SetItemHeight(v.toInt());
  else return TWinControl::SetProperty(name, v, ctx);
  return true;
}

// The layout writes items as they show; the list keeps them in the code page
// of its face.
void TListBox::Loaded() {
  const bool oem = IsOemFace(font_.Name);
  for (const auto& s : layoutItems_) Items().Add(oem ? Utf8ToOem(s) : rtl::Utf8ToCp1252(s));
  // Emptied so that a second Loaded does not add the same items again.
  layoutItems_.clear();
  TWinControl::Loaded();
}

// ---- TMemo ----

class TMemoLines : public TStrings {
 public:
  // Presents the memo's text as the lines it wraps into, not as its paragraphs. Count and the
  // indexes therefore depend on the memo's width and font as well as on the text.
  explicit TMemoLines(TMemo* m) : m_(m) {}

  std::int32_t Count() const override { return static_cast<std::int32_t>(Table().size()); }

  // The line as displayed, cut at 255 characters.
  std::string Get(std::int32_t i) const override {
    const auto& t = Table();
    if (i < 0 || i >= static_cast<std::int32_t>(t.size())) return {};
    const QTextBlock b = Doc()->findBlock(t[i].pos);
    // Table positions count from the start of the document, mid() from the start of the paragraph.
    // A line at 140 in a paragraph that starts at 100 begins at offset 40.
    const QString line = b.text().mid(t[i].pos - b.position(), std::min(t[i].len, 255));
    return Cp1252FromQString(line);
  }

  // A line added at the end follows the last line on a line of its own;
  // every inserted line ends in a line break.
  void Insert(std::int32_t i, std::string_view s) override {
    const auto& t = Table();
    const auto n = static_cast<std::int32_t>(t.size());
    if (i < 0 || i > n) throw EListError();
    QTextCursor c(Doc());
    const QString text = QStringFromCp1252(s);
    if (i < n) {
      c.setPosition(t[i].pos);
      c.insertText(text + '\n');
    } else {
      c.movePosition(QTextCursor::End);
      // A block's length includes its separator, so 1 means an empty last paragraph. Adding "two"
      // to "one" gives "one", a break, "two". If the text already ends in a break, "two" goes onto
      // the empty paragraph and gets a break after it, so no blank line appears between them.
      if (c.block().length() > 1) c.insertText('\n' + text);
      else c.insertText(text + '\n');
    }
  }

  void Delete(std::int32_t i) override {
    const auto& t = Table();
    if (i < 0 || i >= static_cast<std::int32_t>(t.size())) throw EListError();
    QTextCursor c(Doc());
    c.setPosition(t[i].pos);
    if (i + 1 < static_cast<std::int32_t>(t.size())) c.setPosition(t[i + 1].pos, QTextCursor::KeepAnchor);
    else c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    c.removeSelectedText();
  }

  void Clear() override { m_->Clear(); }

 private:
  struct Line {
    // Position of the first character, counted from the start of the document; len is in
    // characters and leaves out the line break.
    int pos;
    int len;
  };
  QTextDocument* Doc() const { return m_->Editor()->document(); }

  // The lines as the memo wraps them, rebuilt when the text, the font or the
  // width changed.
  const std::vector<Line>& Table() const {
    const int revision = Doc()->revision();
    const int width = m_->WrapWidth();
    const QFont font = m_->Editor()->font();
    // Count and Get both come through here, so a loop over the lines would lay out the whole text
    // at each step without this test. The returned reference shows the new lines only after the
    // next call, so positions must be read before the document is edited.
    if (valid_ && revision == revision_ && width == width_ && font == font_) return table_;
    table_.clear();
    QTextOption option = Doc()->defaultTextOption();
    option.setWrapMode(m_->WordWrap() ? m_->Editor()->wordWrapMode() : QTextOption::NoWrap);
    for (QTextBlock b = Doc()->begin(); b.isValid(); b = b.next()) {
      const QString text = b.text();
      // Without wrapping a paragraph is one line. An empty paragraph also counts as one and needs
      // no layout.
      if (!m_->WordWrap() || text.isEmpty()) {
        table_.push_back({b.position(), static_cast<int>(text.size())});
        continue;
      }
      // A separate layout is used instead of the editor's own, so lines can be counted before the
      // memo has been shown.
      QTextLayout layout(text, font);
      layout.setTextOption(option);
      layout.beginLayout();
      for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
        // The width decides where the line ends, so it must be set before the line's start and
        // length are read and before the next line is created.
        l.setLineWidth(width);
        table_.push_back({b.position() + l.textStart(), l.textLength()});
      }
      layout.endLayout();
    }
    // The empty paragraph after a final line break is not counted: "a", break, "b", break has two
    // lines, and an empty memo has none. Only one is removed, so further blank lines at the end
    // still count.
    if (!table_.empty() && table_.back().len == 0) table_.pop_back();
    valid_ = true;
    revision_ = revision;
    width_ = width;
    font_ = font;
    return table_;
  }

  TMemo* m_;
  // The cache of Table(), mutable because reading lines is const. The fields below record the
  // revision, width and font it was built for.
  mutable std::vector<Line> table_;
  mutable bool valid_ = false;
  mutable int revision_ = 0, width_ = 0;
  mutable QFont font_;
};

TMemo::TMemo(TComponent* owner, TControl* parent)
    : TWinControl(owner, parent), lines_(std::make_unique<TMemoLines>(this)) {
  color_ = clWindow;
  parentColor_ = false;
  auto* e = new QPlainTextEdit(ParentWidget(parent));
  e->setFrameShape(QFrame::Box);
  e->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  e->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  // Tab types a tab character in the memo instead of moving the focus on.
  e->setTabChangesFocus(false);
  Attach(e);
  // Table() measures with the editor's font, so the document has to draw with the same one or the
  // lines would break elsewhere.
  e->document()->setDefaultFont(e->font());
  SetTabStop(true);
  SetScrollBars(TScrollStyle::ssNone);
  QObject::connect(e, &QPlainTextEdit::textChanged, [this] { Changed(); });
  WatchKeys(e);
}

TMemo::~TMemo() = default;

QPlainTextEdit* TMemo::Editor() const { return static_cast<QPlainTextEdit*>(widget_.data()); }

std::string TMemo::Text() const {
  std::string t = Cp1252FromQString(Editor()->toPlainText());
  std::string out;
  // Leaves room for one extra byte per 32 characters, for the carriage returns added below; a text
  // with more line breaks just makes the string grow.
  out.reserve(t.size() + t.size() / 32);
  for (const char c : t) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

void TMemo::SetText(const std::string& cp1252) {
  QString t = QStringFromCp1252(cp1252);
  // Pairs must be replaced before single carriage returns. The other way round, each pair would
  // turn into two line breaks.
  t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  t.replace('\r', '\n');
  Editor()->setPlainText(t);
}

void TMemo::SetWordWrap(bool v) {
  wordWrap_ = v;
  Editor()->setLineWrapMode(v ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TMemo::SetScrollBars(TScrollStyle s) {
  scrollBars_ = s;
  const bool h = s == TScrollStyle::ssHorizontal || s == TScrollStyle::ssBoth;
  const bool v = s == TScrollStyle::ssVertical || s == TScrollStyle::ssBoth;
  // The bars are shown or hidden regardless of the text's length, so the text's width does not
  // change when it grows past the visible area.
  Editor()->setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  Editor()->setVerticalScrollBarPolicy(v ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

bool TMemo::ReadOnly() const { return Editor()->isReadOnly(); }
void TMemo::SetReadOnly(bool v) { Editor()->setReadOnly(v); }

void TMemo::SetFont(const TFont& f) {
  TWinControl::SetFont(f);
  Editor()->document()->setDefaultFont(f.ToQFont());
  // Comes after the base call so that the palette gets the new font's colour.
  KeepTextColour();
}

void TMemo::SetEnabled(bool v) {
  TWinControl::SetEnabled(v);
  KeepTextColour();
}

// Gives the disabled state the font's own text colour, so a disabled memo is not greyed out. The
// colour is copied into the palette, so this must run again whenever the font changes.
void TMemo::KeepTextColour() {
  QPalette pal = Editor()->palette();
  pal.setColor(QPalette::Disabled, QPalette::Text, ToQColor(font_.Color));
  Editor()->setPalette(pal);
}

void TMemo::SetBorderSingle(bool v) {
  borderSingle_ = v;
  Editor()->setFrameShape(v ? QFrame::Box : QFrame::NoFrame);
}

// The viewport's width without the document's margins, as the memo lays its
// text out.
int TMemo::WrapWidth() const {
  QPlainTextEdit* e = Editor();
  // Estimate for a memo not yet shown, from its own width less frame and scroll bar. With width
  // 200, frame 1, no scroll bar and a margin of 4, it is 200 - 2 = 198, and 198 - 8 = 190 is
  // returned.
  int w = width_ - 2 * e->frameWidth();
  if (e->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn)
    w -= e->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, e->verticalScrollBar());
  // Once the memo is visible the real viewport replaces the estimate. While a resize event is
  // pending the viewport still has its old size, so the estimate is used.
  if (!e->testAttribute(Qt::WA_PendingResizeEvent) && e->isVisible()) w = e->viewport()->width();
  // At least 1, so a memo narrower than its frame and margins still gives the line layout a
  // positive width.
  return std::max(1, w - 2 * static_cast<int>(e->document()->documentMargin()));
}

bool TMemo::SetProperty(const std::string& name, const QJsonValue& v, LayoutContext& ctx) {
  if (name == "Lines") {
    for (const auto& line : v.toArray()) Lines().Add(TextOf(line));
  } else if (name == "WordWrap") SetWordWrap(v.toBool());
  else if (name == "ReadOnly") SetReadOnly(v.toBool());
  else if (name == "WantReturns") WantReturns = v.toBool();
  else if (name == "BorderStyle") {
    static const std::pair<const char*, bool> kStyles[] = {{"bsNone", false}, {"bsSingle", true}};
    SetBorderSingle(EnumFromLayout(v, kStyles, "border style of " + Name));
  } else if (name == "Ctl3D") Ctl3D = v.toBool();
  else if (name == "ScrollBars") {
    static const std::pair<const char*, TScrollStyle> kStyles[] = {
        {"ssNone", TScrollStyle::ssNone}, {"ssHorizontal", TScrollStyle::ssHorizontal},
        {"ssVertical", TScrollStyle::ssVertical}, {"ssBoth", TScrollStyle::ssBoth}};
    SetScrollBars(EnumFromLayout(v, kStyles, "scroll bars of " + Name));
  } else return TWinControl::SetProperty(name, v, ctx);
  return true;
}

}  // namespace vcl
