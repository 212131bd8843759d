// Virtual-key codes, as the key events of the class library give them
// (TKeyEvent's key), and the control characters of the key-press events.
#pragma once

#include <cstdint>

namespace vcl {

inline constexpr std::uint16_t VK_BACK = 8;
inline constexpr std::uint16_t VK_TAB = 9;
inline constexpr std::uint16_t VK_RETURN = 13;
inline constexpr std::uint16_t VK_SHIFT = 16;
inline constexpr std::uint16_t VK_CONTROL = 17;
inline constexpr std::uint16_t VK_MENU = 18;  // Alt
inline constexpr std::uint16_t VK_PAUSE = 19;
inline constexpr std::uint16_t VK_CAPITAL = 20;
inline constexpr std::uint16_t VK_ESCAPE = 27;
inline constexpr std::uint16_t VK_SPACE = 32;
inline constexpr std::uint16_t VK_PRIOR = 33;  // Page Up
inline constexpr std::uint16_t VK_NEXT = 34;   // Page Down
inline constexpr std::uint16_t VK_END = 35;
inline constexpr std::uint16_t VK_HOME = 36;
inline constexpr std::uint16_t VK_LEFT = 37;
inline constexpr std::uint16_t VK_UP = 38;
inline constexpr std::uint16_t VK_RIGHT = 39;
inline constexpr std::uint16_t VK_DOWN = 40;
inline constexpr std::uint16_t VK_INSERT = 45;
inline constexpr std::uint16_t VK_DELETE = 46;
// Letters and digits are their upper-case ASCII codes ('A', '0').
inline constexpr std::uint16_t VK_F1 = 112;  // VK_F1 + n - 1 for Fn, up to F24

// Characters of OnKeyPress.
inline constexpr char chBackspace = '\x08';
inline constexpr char chTab = '\x09';
inline constexpr char chReturn = '\x0D';
inline constexpr char chEscape = '\x1B';

// Windows virtual-key code of a Qt key, 0 when none.
std::uint16_t VirtualKeyFromQt(int qtKey);

}  // namespace vcl
