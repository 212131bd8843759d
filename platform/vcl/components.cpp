/*
 * Carries out the actions of two components and reads their properties from a layout. The wave
 * player turns its flags into options of the sound service at the moment Play is set. The file
 * dialog packs its fields into a request, runs it modally and takes the answer back only on OK.
 * Property names not known here pass to TComponent.
 */
#include "components.h"

#include <QJsonArray>
#include <QJsonValue>

#include "rtl/cp1252.h"
#include "vcl/dialogs.h"
#include "vcl/forms.h"
#include "win/sound.h"

namespace vcl {
namespace {
// A JSON value that is not a string gives an empty text.
std::string TextOf(const QJsonValue& v) { return rtl::Utf8ToCp1252(v.toString().toStdString()); }

// "Text|*.TXT|All|*.*" as a Qt file dialog filter.
std::string QtFilter(const std::string& filter) {
  // Takes label and pattern in pairs: "Text|*.TXT;*.DOC|All|*.*" becomes "Text (*.TXT *.DOC);;All
  // (*.*)". A last label without a pattern gets empty brackets.
  std::string out;
  std::size_t pos = 0;
  while (pos < filter.size()) {
    std::size_t bar = filter.find('|', pos);
    const std::string label = filter.substr(pos, bar - pos);
    std::string pattern;
    if (bar != std::string::npos) {
      std::size_t next = filter.find('|', bar + 1);
      pattern = filter.substr(bar + 1, next == std::string::npos ? std::string::npos : next - bar - 1);
      pos = next == std::string::npos ? filter.size() : next + 1;
    } else {
      pos = filter.size();
    }
    for (char& c : pattern)
      if (c == ';') c = ' ';
    if (!out.empty()) out += ";;";
    out += label + " (" + pattern + ")";
  }
  return out;
}
}  // namespace

void TWavePlayer::SetPlay(bool v) {
  if (!v) return;
  // The fields are read at this moment, so a layout must set FileName and the flags before Play.
  unsigned flags = Wait ? win::SND_SYNC : win::SND_ASYNC;
  if (!Default) flags |= win::SND_NODEFAULT;
  // Without ForcePlay, a sound already playing is left to go on and this one is not started.
  if (!ForcePlay) flags |= win::SND_NOSTOP;
  if (Loop) flags |= win::SND_LOOP;
  win::sndPlaySound(FileName, flags);
  play_ = false;
}

bool TWavePlayer::SetProperty(const std::string& name, const QJsonValue& v, LayoutContext& ctx) {
  if (name == "FileName") FileName = TextOf(v);
  else if (name == "Default") Default = v.toBool();
  else if (name == "ForcePlay") ForcePlay = v.toBool();
  else if (name == "Loop") Loop = v.toBool();
  else if (name == "Wait") Wait = v.toBool();
  else if (name == "Play") SetPlay(v.toBool());
  else return TComponent::SetProperty(name, v, ctx);
  return true;
}

bool TOpenDialog::Execute() {
  DialogRequest r;
  r.kind = DialogKind::OpenFile;
  r.caption = Title;
  r.filter = QtFilter(Filter);
  r.initialDir = InitialDir;
  r.fileName = FileName;
  const DialogAnswer a = ShowModalDialog(r);
  // Any answer but OK leaves FileName as it was.
  if (a.result != IDOK) return false;
  FileName = a.fileName;
  return true;
}

bool TOpenDialog::SetProperty(const std::string& name, const QJsonValue& v, LayoutContext& ctx) {
  if (name == "FileName") FileName = TextOf(v);
  else if (name == "Filter") Filter = TextOf(v);
  else if (name == "InitialDir") InitialDir = TextOf(v);
  else if (name == "Title") Title = TextOf(v);
  else if (name == "DefaultExt") DefaultExt = TextOf(v);
  else if (name == "Options") {
    // The layout's list replaces the earlier options and is not added to them.
    Options.clear();
    for (const auto& o : v.toArray()) Options.push_back(o.toString().toStdString());
  } else return TComponent::SetProperty(name, v, ctx);
  return true;
}

}  // namespace vcl
