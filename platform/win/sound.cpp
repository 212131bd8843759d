#include "sound.h"

#include <QCoreApplication>
#include <QSoundEffect>
#include <QUrl>
#include <memory>

#include "rtl/dospath.h"

namespace win {
namespace {

bool (*g_device)(const std::string&, unsigned) = nullptr;

QSoundEffect* Effect() {
  static QSoundEffect* effect = nullptr;
  if (!effect && QCoreApplication::instance()) {
    effect = new QSoundEffect(QCoreApplication::instance());
  }
  return effect;
}

}  // namespace

bool sndPlaySound(const std::string& fileName, unsigned flags) {
  if (!(flags & SND_ASYNC)) return false;
  auto host = rtl::ResolveDosPath(fileName);
  if (g_device) return host && g_device(*host, flags);
  QSoundEffect* fx = Effect();
  if (!fx) return false;
  if ((flags & SND_NOSTOP) && fx->isPlaying()) return false;
  // The default sound for a missing file is not offered: nothing plays.
  if (!host) return false;
  fx->stop();
  fx->setSource(QUrl::fromLocalFile(QString::fromStdString(*host)));
  fx->setLoopCount((flags & SND_LOOP) ? QSoundEffect::Infinite : 1);
  // QSoundEffect loads and plays in the background; a missing device or an
  // unreadable file only leaves it silent.
  fx->play();
  return true;
}

void StopSound() {
  if (QSoundEffect* fx = Effect()) fx->stop();
}

bool SoundPlaying() {
  QSoundEffect* fx = Effect();
  return fx && fx->isPlaying();
}

void SetSoundDevice(bool (*device)(const std::string&, unsigned)) { g_device = device; }

}  // namespace win
