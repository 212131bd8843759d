// The wave player: plays a wave file through the platform's sound service.
// A program that uses it links the sound service (and Qt Multimedia).
#pragma once

#include <stdexcept>
#include <string>

#include "vcl/controls.h"

namespace vcl {

class EWavePlayerError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Plays a wave file when Play is set.
class TWavePlayer : public TComponent {
 public:
  explicit TWavePlayer(TComponent* owner) : TComponent(owner) {}
  std::string FileName;   // DOS name, code page 1252
  bool Default = false;   // play the default sound when the file cannot be
  bool ForcePlay = false; // cut short a sound already playing
  bool Loop = false;
  // Playing returns at once, while the sound plays: a player whose Wait is
  // set (return only when the sound has ended) is refused.
  bool Wait = false;
  bool Play() const { return play_; }
  // Setting Play to True plays the file once; the property reads back False.
  // Throws EWavePlayerError when Wait is set, and plays nothing.
  void SetPlay(bool v);
  bool SetProperty(const std::string& name, const QJsonValue& value, LayoutContext& ctx) override;

 private:
  bool play_ = false;
};

}  // namespace vcl
