// The standard controls: label, button, edit, combo box, list box and memo.
// Their texts are in code page 1252; a list box in the "Terminal" face keeps and
// draws its items in the OEM code page.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vcl/classes.h"
#include "vcl/controls.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace vcl {

class TLabel : public TControl {
 public:
  TLabel(TComponent* owner, TControl* parent);
  TAlignment Alignment = TAlignment::taLeftJustify;
  bool AutoSize = true;
  bool WordWrap = false;
  bool Transparent = false;
  void SetCaption(const std::string& cp1252) override;
  // An AutoSize label fits its new font too.
  void SetFont(const TFont& f) override;
  void PaintControl(QPainter& p) override;
  bool SetProperty(const std::string& name, const QJsonValue& value, LayoutContext& ctx) override;
  void Loaded() override;

 private:
  void AdjustSize();
};

// The text a caption shows: "&&" stands for "&"; a single "&" marks the
// next letter as the accelerator and is not shown.
QString CaptionDisplayText(const std::string& cp1252);

// A control that takes the keyboard focus.
class TWinControl : public TControl {
 public:
  TWinControl(TComponent* owner, TControl* parent) : TControl(owner, parent) {}
  ~TWinControl() override;

  bool TabStop() const { return tabStop_; }
  void SetTabStop(bool v);
  int TabOrder = -1;
  // Visible and enabled, and so is every parent.
  bool CanFocus() const;
  void SetFocus();
  bool Focused() const;

  TKeyEvent OnKeyDown;
  TNotifyEvent OnChange;

  bool SetProperty(const std::string& name, const QJsonValue& value, LayoutContext& ctx) override;
  void Loaded() override;

 protected:
  // Binds the widget that takes the keys (the edit field of a combo box).
  void WatchKeys(QWidget* w);
  // OnChange, once the layout is read.
  void Changed();
  bool loaded_ = true;

 private:
  bool tabStop_ = true;
  std::vector<std::unique_ptr<QObject>> filters_;
};

// A push button. The window presses its default button on Enter and its
// cancel button on Esc when the focused control does not take the key.
class TButton : public TWinControl {
 public:
  TButton(TComponent* owner, TControl* parent);
  ~TButton() override;
  bool Default() const { return default_; }
  void SetDefault(bool v);
  // The button Enter presses shows the default frame: the focused button,
  // or else the window's first Default button that can take the focus.
  bool ShowsDefaultFrame() const;
  bool Cancel = false;
  void SetCaption(const std::string& cp1252) override;
  QPushButton* Button() const;
  bool SetProperty(const std::string& name, const QJsonValue& value, LayoutContext& ctx) override;

 private:
  bool default_ = false;
};

class TEdit : public TWinControl {
 public:
  TEdit(TComponent* owner, TControl* parent);
  std::string Text() const;
  void SetText(const std::string& cp1252);
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int n);
  bool ReadOnly() const;
  void SetReadOnly(bool v);
  // Only characters that survive the OEM code page stay in the text, and the
  // field shows exactly the text: typed, pasted or set, a character that does
  // not survive is dropped.
  bool OEMConvert() const { return oemConvert_; }
  void SetOEMConvert(bool v);
  QLineEdit* Edit() const;
  bool SetProperty(const std::string& name, const QJsonValue& value, LayoutContext& ctx) override;

 private:
  int maxLength_ = 0;
  bool oemConvert_ = false;
};

enum class TComboBoxStyle { csDropDown, csDropDownList };

// A combo box: an edit field over a drop-down list of Items.
class TComboBox : public TWinControl {
 public:
  TComboBox(TComponent* owner, TControl* parent);
  ~TComboBox() override;
  std::string Text() const;
  void SetText(const std::string& cp1252);
  // The list; an index outside it reads as the empty string.
  TStrings& Items() { return *items_; }
  std::int32_t ItemIndex() const;
  void SetItemIndex(std::int32_t i);
  int DropDownCount = 8;
  TComboBoxStyle Style = TComboBoxStyle::csDropDown;
  QComboBox* Combo() const;
  bool SetProperty(const std::string& name, const QJsonValue& value, LayoutContext& ctx) override;
  void Loaded() override;

 private:
  std::unique_ptr<TStrings> items_;
  std::string pendingText_;
};

// A list box of text items.
class TListBox : public TWinControl {
 public:
  TListBox(TComponent* owner, TControl* parent);
  ~TListBox() override;
  // The items, as stored: in the OEM code page when the face draws it.
  TStrings& Items() { return *items_; }
  std::int32_t ItemIndex() const;
  void SetItemIndex(std::int32_t i);
  int ItemHeight() const { return itemHeight_; }
  void SetItemHeight(int pixels);
  void SetFont(const TFont& f) override;
  QListWidget* List() const;
  bool SetProperty(const std::string& name, const QJsonValue& value, LayoutContext& ctx) override;
  void Loaded() override;
  // The text an item shows.
  QString DisplayText(const std::string& stored) const;

 private:
  std::unique_ptr<TStrings> items_;
  std::vector<std::string> layoutItems_;  // UTF-8, converted once the face is known
  int itemHeight_ = 13;
};

enum class TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

// A multi-line edit. With WordWrap on, its Lines are the lines as displayed:
// a paragraph wider than the control gives several; a last empty line is not
// counted.
class TMemo : public TWinControl {
 public:
  TMemo(TComponent* owner, TControl* parent);
  ~TMemo() override;
  TStrings& Lines() { return *lines_; }
  // The whole text, paragraphs ending in CR LF.
  std::string Text() const;
  void SetText(const std::string& cp1252);
  void Clear() { SetText({}); }
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool v);
  TScrollStyle ScrollBars() const { return scrollBars_; }
  void SetScrollBars(TScrollStyle s);
  bool ReadOnly() const;
  void SetReadOnly(bool v);
  // Enter starts a new line, and Esc stays in the memo, when set.
  bool WantReturns = true;
  // bsNone: no frame.
  bool BorderSingle() const { return borderSingle_; }
  void SetBorderSingle(bool v);
  bool Ctl3D = true;
  QPlainTextEdit* Editor() const;
  void SetFont(const TFont& f) override;
  // A disabled memo shows its text in its font's colour, as an enabled one.
  void SetEnabled(bool v) override;
  bool SetProperty(const std::string& name, const QJsonValue& value, LayoutContext& ctx) override;

  // The width the lines wrap at, in pixels.
  int WrapWidth() const;

 private:
  friend class TMemoLines;
  std::unique_ptr<TStrings> lines_;
  bool wordWrap_ = true;
  TScrollStyle scrollBars_ = TScrollStyle::ssNone;
  bool borderSingle_ = true;
  void KeepTextColour();
};

}  // namespace vcl
