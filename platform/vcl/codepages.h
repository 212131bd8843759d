// Texts of the controls between their code pages and Qt's strings: code page
// 1252 for every text, and the OEM (DOS) code page 437, which the "Terminal"
// face draws.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace vcl {

char32_t OemToCodePoint(unsigned char b);
std::string OemToUtf8(std::string_view bytes);
// UTF-8 to code page 437; characters it lacks become "?".
std::string Utf8ToOem(std::string_view utf8);

QString QStringFromCp1252(std::string_view cp1252);
// Characters code page 1252 lacks become "?".
std::string Cp1252FromQString(const QString& s);
QString QStringFromOem(std::string_view oem);

// True for the faces that draw the OEM code page.
bool IsOemFace(std::string_view faceName);

}  // namespace vcl
