// Non-visual components: the wave player and the file-open dialog.
#pragma once

#include <string>
#include <vector>

#include "vcl/controls.h"

namespace vcl {

// Plays a wave file through the platform's sound service when Play is set.
class TWavePlayer : public TComponent {
 public:
  explicit TWavePlayer(TComponent* owner) : TComponent(owner) {}
  std::string FileName;   // DOS name, code page 1252
  bool Default = false;   // play the default sound when the file cannot be
  bool ForcePlay = false; // cut short a sound already playing
  bool Loop = false;
  bool Wait = false;      // return only when the sound has ended
  bool Play() const { return play_; }
  // Setting Play to True plays the file once; the property reads back False.
  void SetPlay(bool v);
  bool SetProperty(const std::string& name, const QJsonValue& value, LayoutContext& ctx) override;

 private:
  bool play_ = false;
};

// The file-open dialog; Execute goes through ShowModalDialog.
class TOpenDialog : public TComponent {
 public:
  explicit TOpenDialog(TComponent* owner) : TComponent(owner) {}
  std::string FileName;  // DOS name, code page 1252
  std::string Filter;    // "Text|*.TXT|All|*.*"
  std::string InitialDir;
  std::string Title;
  std::string DefaultExt;
  // Options named in the layout, such as "ofPathMustExist" and
  // "ofFileMustExist"; the dialog always asks for an existing file.
  std::vector<std::string> Options;
  // True when the user chose a file; FileName then names it.
  bool Execute();
  bool SetProperty(const std::string& name, const QJsonValue& value, LayoutContext& ctx) override;
};

}  // namespace vcl
