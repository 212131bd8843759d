// The vocabulary collation: the order of the forms files and of the
// vocabulary file, by which the binary searches move. Accented vowels group
// with their plain vowel, a word sorts before its extensions, and characters
// outside the alphabet sort before every letter. It is not a total order:
// different strings can each be not before the other.
#pragma once

#include <string_view>

namespace zvk {

// The accent classes, in code page 1252, always tried in this order; a
// character's class index is its place in its class, from 1.
inline constexpr std::string_view AccentClasses[6] = {
    "a\xE0\xE1\xE2\xE3\xE4\xE5",  // a à á â ã ä å
    "e\xE8\xE9\xEA\xEB",          // e è é ê ë
    "i\xEC\xED\xEE\xEF",          // i ì í î ï
    "o\xF2\xF3\xF4\xF5\xF6",      // o ò ó ô õ ö
    "u\xF9\xFA\xFB\xFC",          // u ù ú û ü
    "y\xFD\xFF",                  // y ý ÿ
};

// The 51 letters; a character's alphabet position is its place here, from 1,
// and 0 for every character not in it.
inline constexpr std::string_view CollationAlphabet =
    "\xE0\xE1\xE2\xE3\xE4\xE5"
    "abcd"
    "\xE8\xE9\xEA\xEB"
    "efgh"
    "\xEC\xED\xEE\xEF"
    "ijklmn"
    "\xF2\xF3\xF4\xF5\xF6"
    "opqrst"
    "\xF9\xFA\xFB\xFC"
    "uvwx"
    "\xFD\xFF"
    "yz";
static_assert(CollationAlphabet.size() == 51);

// The accent class (1 to 6) of a byte and its index in it; 0 when none.
int AccentClassOf(unsigned char c);
int AccentIndexOf(unsigned char c);
// The alphabet position of a byte, 0 outside the alphabet.
int AlphabetPosition(unsigned char c);

// True when A sorts before B.
bool SortsBefore(std::string_view a, std::string_view b);

}  // namespace zvk
