// The Windows ANSI code page 1252: conversion to and from Unicode (UTF-8), and
// the code page's own lower- and upper-casing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rtl {

// The Unicode code point of a byte of code page 1252. The five bytes the code
// page leaves undefined ($81, $8D, $8F, $90, $9D) map to the C1 controls of the
// same value, as Windows does.
char32_t Cp1252ToCodePoint(unsigned char b);

// The byte for a code point, or '?' when code page 1252 has none.
unsigned char CodePointToCp1252(char32_t c, bool* mapped = nullptr);

std::string Cp1252ToUtf8(std::string_view bytes);

// UTF-8 to code page 1252; unmappable characters and invalid UTF-8 sequences
// become "?". `lossless` (when given) tells whether every character mapped.
std::string Utf8ToCp1252(std::string_view utf8, bool* lossless = nullptr);

unsigned char AnsiLowerChar(unsigned char c);
unsigned char AnsiUpperChar(unsigned char c);
std::string AnsiLowerCase(std::string_view s);
std::string AnsiUpperCase(std::string_view s);

}  // namespace rtl
