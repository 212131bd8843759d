// The application and screen objects of the class library.
#pragma once

#include <QCursor>
#include <exception>
#include <functional>
#include <map>
#include <new>
#include <string>

#include "vcl/cursors.h"
#include "vcl/graphics.h"
#include "vcl/hintwindow.h"

namespace vcl {

class TForm;

class TApplication {
 public:
  // Texts are in code page 1252.
  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& cp1252);

  // Hints. Once the mouse has rested for HintPause over a control whose
  // ShowHint is in effect (through ParentShowHint) and that has a hint (its
  // own, or its nearest parent's), the hint window shows that hint under the
  // cursor; it goes when the mouse leaves the control, a button or key is
  // pressed, or CancelHint is called.

  // The delay before a hint shows, in ms; setting it cancels a pending hint.
  int HintPause() const { return hintPause_; }
  void SetHintPause(int ms);
  // Hints on or off. Off frees the hint window; on creates a new one from
  // HintWindowClass, with HintColor as its colour. Setting the value it has
  // does nothing.
  bool ShowHint() const { return showHint_; }
  void SetShowHint(bool on);
  TColor HintColor = 0x0080FFFF;
  // The class the next hint window is created from; a change takes effect
  // when ShowHint is next turned on.
  THintWindowClass HintWindowClass = THintWindowClass::Of<THintWindow>();
  // The application's hint window; null while ShowHint is off.
  THintWindow* HintWindow() const;
  // Stops a pending hint and hides the hint window; does nothing while
  // ShowHint is off.
  void CancelHint();

  // The default exception handler: a message box captioned with the title,
  // holding the exception's text with "." appended.
  void HandleException(const std::exception& e);

  TForm* MainForm = nullptr;
  // Creates a form of class T, whose constructor reads its layout and runs
  // its OnCreate, and keeps it in `ref`. `ref` is filled in before the
  // constructor runs, so the form's own handlers reach it through `ref`
  // during the creation. The first form created is the main form. An
  // exception of the creation (a layout that cannot be read) goes to
  // HandleException; `ref` is then null and Run ends at once.
  template <class T>
  void CreateForm(T*& ref) {
    void* memory = ::operator new(sizeof(T));
    ref = static_cast<T*>(memory);
    try {
      new (memory) T(nullptr);
    } catch (const std::exception& e) {
      ::operator delete(memory);
      ref = nullptr;
      creationFailed_ = true;
      HandleException(e);
      return;
    }
    if (!MainForm) MainForm = ref;
  }
  // Shows the main form and runs the message loop until it ends; returns
  // its exit code. Returns 1 at once when the creation of a form failed.
  int Run();
  void ProcessMessages();
  void Terminate();

 private:
  std::string title_;
  int hintPause_ = 800;
  bool showHint_ = true;
  bool creationFailed_ = false;
};

TApplication* Application();

class TScreen {
 public:
  // The cursor over every window of the program: crDefault lets each
  // control show its own; any other index overrides them all.
  int Cursor() const { return cursor_; }
  void SetCursor(int index);

  // The cursor table: built-in cursors at negative indices and 0; the
  // program registers its own at positive ones.
  void SetCursorEntry(int index, const QCursor& cursor);
  void RemoveCursorEntry(int index) { cursors_.erase(index); }
  bool HasCursor(int index) const;
  QCursor CursorAt(int index) const;

  int Width() const;
  int Height() const;

 private:
  int cursor_ = crDefault;
  std::map<int, QCursor> cursors_;
};

TScreen* Screen();

}  // namespace vcl
