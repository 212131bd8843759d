// The wave player: plays a wave file through the platform's sound service.
// A program that uses it links the sound service (and Qt Multimedia).
#pragma once

#include <string>

#include "vcl/controls.h"

namespace vcl {

// Plays a wave file when Play is set.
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

}  // namespace vcl
