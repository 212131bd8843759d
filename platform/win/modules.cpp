/*
 * Finds functions of this program by module and entry name. A handle is a position in a fixed
 * table plus one, which leaves 0 for no module; GetProcAddress turns it back into a position and
 * skips entries that SetEntryMissing has hidden. Loading and freeing change only a counter, so
 * repeated loads give the same handle.
 */
#include "modules.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <utility>

#include "win/registry.h"
#include "win/windows.h"

namespace win {
namespace {

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

struct Module {
  const char* name;
  // Entries are stored without their signatures, so a caller has to cast one back to its real type
  // before calling it.
  std::map<std::string, FARPROC> entries;
};

// The system's modules and the entries of theirs that this platform offers.
const std::vector<Module>& Modules() {
  static const std::vector<Module> modules = {
      {"krnl386.exe", {{"RegQueryValueEx", reinterpret_cast<FARPROC>(&RegQueryValueEx)}}},
      {"user.exe", {{"SetWindowRgn", reinterpret_cast<FARPROC>(&SetWindowRgn)}}},
  };
  return modules;
}

std::set<std::pair<std::string, std::string>>& Missing() {
  static std::set<std::pair<std::string, std::string>> missing;
  return missing;
}

int g_loaded = 0;

}  // namespace

HMODULE LoadLibrary(const char* moduleName) {
  const std::string name = Lower(moduleName ? moduleName : "");
  const auto& mods = Modules();
  for (std::size_t i = 0; i < mods.size(); ++i)
    if (name == mods[i].name) {
      ++g_loaded;
      return static_cast<HMODULE>(i + 1);
    }
  return 0;
}

FARPROC GetProcAddress(HMODULE module, const char* entryName) {
  const auto& mods = Modules();
  if (module == 0 || module > mods.size() || !entryName) return nullptr;
  const Module& m = mods[module - 1];
  // Table names are lower-case and SetEntryMissing lowers its module name, so the keys match;
  // entry names keep their case.
  if (Missing().count({m.name, entryName})) return nullptr;
  auto it = m.entries.find(entryName);
  return it == m.entries.end() ? nullptr : it->second;
}

void FreeLibrary(HMODULE module) {
  if (module != 0 && module <= Modules().size()) --g_loaded;
}

int LoadedModuleCount() { return g_loaded; }

void SetEntryMissing(const std::string& moduleName, const std::string& entryName, bool missing) {
  if (missing) Missing().insert({Lower(moduleName), entryName});
  else Missing().erase({Lower(moduleName), entryName});
}

}  // namespace win
