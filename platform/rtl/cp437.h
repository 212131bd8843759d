// The OEM code page 437, in which the "Terminal" font draws: conversion to and
// from Unicode (UTF-8), and between it and the ANSI code page 1252.
#pragma once

#include <string>
#include <string_view>

namespace rtl {

// The Unicode code point of a byte of code page 437; bytes below $80 are
// ASCII, as the code page's conversions take them (not the glyphs the font
// shows for control codes).
char32_t Cp437ToCodePoint(unsigned char b);
// The byte for a code point, or '?' when code page 437 has none.
unsigned char CodePointToCp437(char32_t c, bool* mapped = nullptr);

std::string Cp437ToUtf8(std::string_view bytes);
// UTF-8 to code page 437; unmappable characters and invalid sequences become
// "?". `lossless` (when given) tells whether every character mapped.
std::string Utf8ToCp437(std::string_view utf8, bool* lossless = nullptr);

// Code page 1252 to 437 ("à" $E0 becomes $85) and back; a character the
// other page lacks becomes "?". `lossless` tells whether every one mapped.
std::string AnsiToOem(std::string_view ansi, bool* lossless = nullptr);
std::string OemToAnsi(std::string_view oem, bool* lossless = nullptr);

}  // namespace rtl
