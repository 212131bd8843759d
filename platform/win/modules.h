// Entry points of system modules, bound by module and entry name. A test can
// take an entry away, as on a system version that lacks it.
#pragma once

#include <cstdint>
#include <string>

namespace win {

using HMODULE = std::uint16_t;
using FARPROC = void (*)();

// 0 when there is no module of that name (names compare without case).
HMODULE LoadLibrary(const char* moduleName);
// Null when the module has no entry of that name.
FARPROC GetProcAddress(HMODULE module, const char* entryName);
void FreeLibrary(HMODULE module);
// Modules loaded and not yet freed.
int LoadedModuleCount();

void SetEntryMissing(const std::string& moduleName, const std::string& entryName, bool missing);

}  // namespace win
