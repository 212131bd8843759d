// The platform's sound service: plays a wave file asynchronously. It offers
// no playing that waits for the sound's end: a call without SND_ASYNC is
// refused.
#pragma once

#include <string>

namespace win {

enum SoundFlags : unsigned {
  SND_SYNC = 0x0000,
  SND_ASYNC = 0x0001,
  SND_NODEFAULT = 0x0002,
  SND_LOOP = 0x0008,
  SND_NOSTOP = 0x0010,
};

// Plays the wave file named by `fileName` (a DOS name, relative to the
// current folder when it has no folder). With SND_NOSTOP a sound already
// playing is not cut short: the call then plays nothing and returns false.
// Where there is no sound device the call returns at once and plays nothing.
// A call without SND_ASYNC plays nothing and returns false. Returns true
// when the sound was started.
bool sndPlaySound(const std::string& fileName, unsigned flags);

// Stops the sound that is playing.
void StopSound();
bool SoundPlaying();

// Tests replace the device: the function gets the host file and the flags and
// tells whether it started a sound; empty restores the real device.
void SetSoundDevice(bool (*device)(const std::string& hostFile, unsigned flags));

}  // namespace win
