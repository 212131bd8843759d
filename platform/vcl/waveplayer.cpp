/*
 * Turns the player's properties into the flags of one sndPlaySound call, made when Play is set to
 * true by code or by a layout.
 */
#include "waveplayer.h"

#include "vcl/properties.h"
#include "win/sound.h"

namespace vcl {

namespace {
const UnitRegistrar kRegistrar([] {
  RegisterComponentClass("TWavePlayer", [](TComponent* o, TControl*) { return new TWavePlayer(o); });
});
}  // namespace

namespace {
constexpr char kCannotWait[] = "The wave player cannot wait for the end of a sound";
}  // namespace

// The flags come from the properties as they stand now; one changed later does not affect this
// sound. With Default, ForcePlay and Loop all false, SND_ASYNC, SND_NODEFAULT and SND_NOSTOP are
// passed.
void TWavePlayer::SetPlay(bool v) {
  if (!v) return;
  if (Wait) throw EWavePlayerError(kCannotWait);
  unsigned flags = win::SND_ASYNC;
  if (!Default) flags |= win::SND_NODEFAULT;
  if (!ForcePlay) flags |= win::SND_NOSTOP;
  if (Loop) flags |= win::SND_LOOP;
  win::sndPlaySound(FileName, flags);
  play_ = false;
}

bool TWavePlayer::SetProperty(const std::string& name, const QJsonValue& v, LayoutContext& ctx) {
  if (name == "FileName") FileName = TextFromLayout(v);
  else if (name == "Default") Default = v.toBool();
  else if (name == "ForcePlay") ForcePlay = v.toBool();
  else if (name == "Loop") Loop = v.toBool();
  else if (name == "Wait") {
    if (v.toBool()) throw ELayoutError(std::string(kCannotWait) + ": Wait of " + Name);
    Wait = false;
  }
  else if (name == "Play") SetPlay(v.toBool());
  else return TComponent::SetProperty(name, v, ctx);
  return true;
}

}  // namespace vcl
