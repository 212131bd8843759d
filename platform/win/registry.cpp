/*
 * Keeps a small registry in memory, as a map from lower-case paths to named byte values.
 * RegOpenKey gives out a number that stands for a path, RegQueryValueEx reads through it and
 * RegCloseKey forgets it. They all reach the one store through TheStore, which puts in the
 * desktop's tool-tip font on first use.
 */
#include "registry.h"

#include <QApplication>
#include <QFont>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>

#include "win/gdi.h"

namespace win {
namespace {

using Values = std::map<std::string, std::vector<std::uint8_t>>;

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

constexpr char kWindowMetrics[] = "control panel\\desktop\\windowmetrics";

// The status font that the desktop uses for its tool tips: the height as
// negative points, as the system stores it.
std::vector<std::uint8_t> DesktopStatusFont() {
  const QFont f = qApp ? QApplication::font("QToolTip") : QFont();
  LOGFONT lf;
  // A font sized in pixels has no point size, so it is converted at 96 pixels to 72 points, with
  // 48 added to round: 17 pixels give 1272 / 96 = 13.
  const int points = f.pointSize() > 0 ? f.pointSize() : (f.pixelSize() * 72 + 48) / 96;
  lf.lfHeight = static_cast<std::int16_t>(-points);
  lf.lfWeight = static_cast<std::int16_t>(f.bold() ? 700 : 400);
  lf.lfItalic = f.italic() ? 1 : 0;
  lf.lfUnderline = f.underline() ? 1 : 0;
  lf.lfStrikeOut = f.strikeOut() ? 1 : 0;
  const QByteArray face = f.family().toLatin1().left(sizeof lf.lfFaceName - 1);
  std::memcpy(lf.lfFaceName, face.constData(), face.size());
  std::uint8_t bytes[kLogFontSize];
  LogFontToBytes(lf, bytes);
  return {bytes, bytes + kLogFontSize};
}

struct Store {
  bool seeded = false;
  std::map<std::string, Values> keys;  // lower-case path under HKEY_CURRENT_USER
  std::map<HKEY, std::string> open;
  HKEY next = 1;
};

Store& TheStore() {
  static Store s;
  // The font is read once, at first use; if no application exists by then, Qt's default font is
  // stored until ResetRegistry.
  if (!s.seeded) {
    s.seeded = true;
    s.keys[kWindowMetrics]["statusfont"] = DesktopStatusFont();
  }
  return s;
}

}  // namespace

LONG RegOpenKey(HKEY key, const char* subKey, HKEY* result) {
  Store& s = TheStore();
  std::string path;
  if (key == HKEY_CURRENT_USER) path = "";
  else if (auto it = s.open.find(key); it != s.open.end()) path = it->second;
  else return ERROR_INVALID_HANDLE;
  if (subKey && *subKey) path = path.empty() ? Lower(subKey) : path + "\\" + Lower(subKey);
  // Only exact paths count: the parent of a stored key is not found unless it was stored itself.
  // The root has an empty path and opens regardless.
  if (!path.empty() && !s.keys.count(path)) return ERROR_FILE_NOT_FOUND;
  *result = s.next++;
  s.open[*result] = path;
  return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key) { return TheStore().open.erase(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE; }

LONG RegQueryValueEx(HKEY key, const char* valueName, DWORD*, DWORD* type, std::uint8_t* data, DWORD* size) {
  Store& s = TheStore();
  auto open = s.open.find(key);
  if (open == s.open.end()) return ERROR_INVALID_HANDLE;
  const Values& values = s.keys[open->second];
  auto it = values.find(Lower(valueName ? valueName : ""));
  if (it == values.end()) return ERROR_FILE_NOT_FOUND;
  const DWORD needed = static_cast<DWORD>(it->second.size());
  if (type) *type = REG_BINARY;
  // Without a size the buffer cannot be checked, so a request for data is refused; type has been
  // set even then.
  if (!size) return data ? ERROR_MORE_DATA : ERROR_SUCCESS;
  if (data && *size < needed) {
    *size = needed;
    return ERROR_MORE_DATA;
  }
  if (data) std::copy(it->second.begin(), it->second.end(), data);
  *size = needed;
  return ERROR_SUCCESS;
}

// TheStore seeds before the write, so a StatusFont set here is not replaced by the desktop's.
void SetRegistryValue(const std::string& key, const std::string& name, std::vector<std::uint8_t> data) {
  TheStore().keys[Lower(key)][Lower(name)] = std::move(data);
}

void DeleteRegistryKey(const std::string& key) {
  Store& s = TheStore();
  const std::string path = Lower(key);
  // The added backslash spares siblings: deleting a\b also takes a\b\c but leaves a\bc.
  std::erase_if(s.keys, [&](const auto& k) { return k.first == path || k.first.starts_with(path + "\\"); });
}

void ResetRegistry() {
  Store& s = TheStore();
  s.keys.clear();
  s.seeded = false;
  TheStore();
}

}  // namespace win
