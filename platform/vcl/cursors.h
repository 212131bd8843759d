// Indices of the screen's cursor table (TScreen): the built-in cursors at 0
// and below; a program registers its own cursors at positive indices.
#pragma once

namespace vcl {

inline constexpr int crDefault = 0;  // each control's own cursor
inline constexpr int crNone = -1;
inline constexpr int crArrow = -2;
inline constexpr int crCross = -3;
inline constexpr int crIBeam = -4;
inline constexpr int crSizeAll = -5;
inline constexpr int crSizeNESW = -6;
inline constexpr int crSizeNS = -7;
inline constexpr int crSizeNWSE = -8;
inline constexpr int crSizeWE = -9;
inline constexpr int crUpArrow = -10;
inline constexpr int crHourGlass = -11;
inline constexpr int crNo = -18;
inline constexpr int crHandPoint = -21;
inline constexpr int crLowestBuiltIn = -22;

}  // namespace vcl
