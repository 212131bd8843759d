/*
 * Picks the files of an installation medium, copies them into the installation folder and
 * registers the program with Program Manager over DDE. Names from the medium's root are filtered
 * before they are handed out; the copy of one then completes its shortened name, expands the
 * contents and marks a program executable. Registration is a fixed series of text commands, each
 * cut to a short string before it is sent. Nothing is kept between calls, so the order of the
 * steps rests with the caller.
 */
#include "setup.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "rtl/cp1252.h"
#include "rtl/dospath.h"
#include "rtl/fileops.h"
#include "win/lzexpand.h"

namespace inst {

// The first letter alone decides the floppy case, with or without a colon after it. An empty path
// is accepted.
bool CheckTargetPath(const rtl::ShortString<255>& path) {
  const std::string p = path.str();
  if (!p.empty()) {
    const unsigned char first = rtl::AnsiLowerChar(static_cast<unsigned char>(p[0]));
    if (first == 'a' || first == 'b') return true;
  }
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = p.find('\\', start);
    const std::size_t piece = (end == std::string::npos ? p.size() : end) - start;
    // A dot counts as part of the piece: "C:\Qdr\Zvk" has pieces of 2, 3 and 3 and passes, while
    // "abcde.txt" has 9 and is refused.
    if (piece > 8) return true;
    if (end == std::string::npos) return false;
    start = end + 1;
  }
}

rtl::ShortString<255> FormatMegabytes(std::int32_t bytes) {
  constexpr std::int32_t kMega = 1048576;
  const std::int32_t whole = bytes / kMega;
  // The tenth is cut, not rounded: 4000000 leaves 854272 after 3 whole megabytes, which gives 8
  // and the text "3,8".
  const std::int32_t tenth = static_cast<std::int32_t>(static_cast<std::int64_t>(bytes % kMega) * 10 / kMega);
  // Both divisions go towards zero, so -1 gives 0 and 0.
  return rtl::ShortString<255>(std::to_string(whole) + "," + std::to_string(tenth));
}

std::string CompleteName(const std::string& name) {
  static const char* const kTable[][2] = {{".QD", "QDX"}, {".EX", "EXE"}, {".WA", "WAV"}, {".TX", "TXT"}};
  std::string n = name;
  for (const auto& row : kTable) {
    const std::size_t dot = n.rfind('.');
    std::string ext;
    // A dot before a later "\" or ":" belongs to a folder, not to an extension.
    if (dot != std::string::npos && n.find_first_of("\\:", dot) == std::string::npos) ext = n.substr(dot);
    // Case matters here. "ZVK.EX" loses two letters and becomes "ZVK." plus "EXE"; the longer
    // extension then matches no later row.
    if (ext == row[0]) n = n.substr(0, n.size() - 2) + row[1];
  }
  return n;
}

bool IsInstallableName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (const unsigned char c : name)
    if (c < 0x20 || c == 0x7F || c == '\\' || c == '/' || c == ':') return false;
  return true;
}

std::vector<std::string> MediumFiles() {
  std::vector<std::string> names;
  rtl::TSearchRec rec;
  // Ordinary files only, read-only ones included: no hidden or system file,
  // no folder, no volume label.
  for (int rc = rtl::FindFirst("\\*.*", rtl::faReadOnly | rtl::faArchive, rec); rc == 0; rc = rtl::FindNext(rec))
    if (!(rec.Attr & (rtl::faDirectory | rtl::faHidden | rtl::faSysFile | rtl::faVolumeID)) &&
        IsInstallableName(rec.Name.str()))
      names.push_back(rec.Name.str());
  rtl::FindClose(rec);
  return names;
}

bool CopyAndExpandFile(const std::string& name, const std::string& sourceFolder, const std::string& targetFolder) {
  const int source = rtl::FileOpen(sourceFolder + "\\" + name, rtl::fmOpenRead);
  const std::string dest = targetFolder + "\\" + CompleteName(name);
  // A link in the destination's place is taken away, never written through.
  if (const auto host = rtl::ResolveDosPath(dest)) {
    struct stat st {};
    // lstat looks at the link itself; stat would report the file it points to, and the link would
    // go unnoticed.
    if (::lstat(host->c_str(), &st) == 0 && S_ISLNK(st.st_mode)) ::unlink(host->c_str());
  }
  const int target = rtl::FileCreate(dest);
  // Stands as the failure result unless both files open.
  long copied = win::LZERROR_BADINHANDLE;
  if (source >= 0 && target >= 0) copied = win::LZCopy(source, target);
  // A program file is known by its extension, as on the medium's system; on
  // this one it must also be marked executable to start.
  const std::string completed = CompleteName(name);
  if (copied >= 0 && completed.size() > 4 && rtl::AnsiUpperCase(completed.substr(completed.size() - 4)) == ".EXE") {
    // The mask can only be read by setting it, so it is put back at once. A mask of 022 gives the
    // program mode 0755.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(target, 0777 & ~mask);
  }
  if (source >= 0) rtl::FileClose(source);
  if (target >= 0) rtl::FileClose(target);
  return copied >= 0;
}

// The pattern must contain "%s"; only the first one is replaced.
std::string ProgManCommand(const char* pattern, const std::string& argument) {
  const std::string p = pattern;
  const std::size_t at = p.find("%s");
  // Each step is a short string: the argument, the formatted pattern, the
  // text with CR LF.
  std::string text = p.substr(0, at) + rtl::ShortString<255>(argument).str() + p.substr(at + 2);
  // A formatted text of 254 characters or more loses part or all of its CR LF in the last cut.
  text = rtl::ShortString<255>(text).str() + "\r\n";
  return rtl::ShortString<255>(text).str();
}

namespace {
// Both sequences must use the same name, or removal would look in another group.
constexpr const char* kGroup = "Marvetti Qdr +";
}

// The group comes first because AddItem names none and goes to the current one.
void SendInstallSequence(win::TDdeClientConv& conv, const std::string& target) {
  conv.OpenLink();
  conv.ExecuteMacro(ProgManCommand("[CreateGroup(%s)]", kGroup), false);
  conv.ExecuteMacro(
      ProgManCommand("[AddItem(%s)]", target + "\\Zvk.exe" + "," + "Lessigrafo" + "," + target + "\\Zvk.ico"), false);
  conv.ExecuteMacro(ProgManCommand("[ShowGroup(%s)]", std::string(kGroup) + ",1"), false);
  conv.CloseLink();
}

void SendUninstallSequence(win::TDdeClientConv& conv) {
  conv.OpenLink();
  // Makes the group current, since DeleteItem carries only a title.
  conv.ExecuteMacro(ProgManCommand("[CreateGroup(%s)]", kGroup), false);
  conv.ExecuteMacro(ProgManCommand("[DeleteItem(\"%s\")]", "Lessigrafo"), false);
  conv.ExecuteMacro(ProgManCommand("[DeleteItem(\"%s\")]", "Zvk.exe"), false);
  conv.ExecuteMacro(ProgManCommand("[Reload(%s)]", kGroup), false);
  conv.ExecuteMacro(ProgManCommand("[CreateGroup(%s)]", kGroup), false);
  conv.ExecuteMacro(ProgManCommand("[ShowGroup(%s)]", std::string(kGroup) + ",1"), false);
  conv.CloseLink();
}

}  // namespace inst
