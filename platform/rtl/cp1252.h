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

// UTF-8 of the code pages: appends the encoding of a code point, and decodes
// the character at `i`, moving `i` past it. An invalid sequence (a broken or
// overlong one, a surrogate, a value beyond U+10FFFF) gives false and moves
// `i` by one byte.
void AppendUtf8(std::string& out, char32_t c);
bool NextCodePoint(std::string_view utf8, std::size_t& i, char32_t& c);

// Conversions of a single-byte code page, given by its two mappings: to
// UTF-8, from UTF-8 (invalid sequences and unmappable characters become "?"),
// and to another such code page.
using ToCodePoint = char32_t (*)(unsigned char);
using FromCodePoint = unsigned char (*)(char32_t, bool* mapped);
std::string CodePageToUtf8(std::string_view bytes, ToCodePoint from);
std::string Utf8ToCodePage(std::string_view utf8, FromCodePoint to, bool* lossless);
std::string CodePageToCodePage(std::string_view bytes, ToCodePoint from, FromCodePoint to,
                               bool* lossless);

unsigned char AnsiLowerChar(unsigned char c);
unsigned char AnsiUpperChar(unsigned char c);
std::string AnsiLowerCase(std::string_view s);
std::string AnsiUpperCase(std::string_view s);

}  // namespace rtl
