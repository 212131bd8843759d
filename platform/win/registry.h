// Registry values of the system. The store starts with the values this
// platform takes from the desktop ("Control Panel\Desktop\WindowMetrics",
// "StatusFont": the application's tool-tip font as a logical font record);
// tests write and remove keys and values.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace win {

using HKEY = std::uint32_t;
using LONG = std::int32_t;
using DWORD = std::uint32_t;

inline constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000;
inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001;

inline constexpr LONG ERROR_SUCCESS = 0;
inline constexpr LONG ERROR_FILE_NOT_FOUND = 2;
inline constexpr LONG ERROR_INVALID_HANDLE = 6;
inline constexpr LONG ERROR_MORE_DATA = 234;

inline constexpr DWORD REG_BINARY = 3;

// Key paths are relative to their root and compare without regard to case.
LONG RegOpenKey(HKEY key, const char* subKey, HKEY* result);
LONG RegCloseKey(HKEY key);
// Copies the value's bytes into data when size (in: the buffer's size) can
// hold them, and sets size to the value's size; ERROR_MORE_DATA when it
// cannot. type and data may be null.
LONG RegQueryValueEx(HKEY key, const char* valueName, DWORD* reserved, DWORD* type, std::uint8_t* data,
                     DWORD* size);

// The store, for tests: keys under HKEY_CURRENT_USER.
void SetRegistryValue(const std::string& key, const std::string& name, std::vector<std::uint8_t> data);
void DeleteRegistryKey(const std::string& key);
// Back to the desktop's values only.
void ResetRegistry();

}  // namespace win
