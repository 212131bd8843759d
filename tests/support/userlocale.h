// The decimal separator that the user's locale (the environment's LC_ALL,
// LC_NUMERIC or LANG) gives, read apart from the program's own settings: a
// comma under it_IT.UTF-8, a full stop under C.
#pragma once

#include <locale>
#include <stdexcept>
#include <string>

inline char UsersDecimalSeparator() {
  try {
    return std::use_facet<std::numpunct<char>>(std::locale("")).decimal_point();
  } catch (const std::runtime_error&) {
    return '.';  // a locale that is not there: the program keeps C's
  }
}

// A number written with a full stop, as the user's locale writes it.
inline std::string InUsersLocale(std::string number) {
  for (char& c : number)
    if (c == '.') c = UsersDecimalSeparator();
  return number;
}
