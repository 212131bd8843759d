// Reading the source tables of a lexicon: UTF-8 text, one record a line,
// fields separated by one TAB, converted to code page 1252.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace lexc {

// A refusal, with a message that names the file, the line and the record.
struct Refusal : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Row {
  std::string file;                 // e.g. "forms.tsv"
  int line = 0;                     // from 1
  std::string text;                 // the line as given (UTF-8)
  std::vector<std::string> fields;  // converted to code page 1252

  [[noreturn]] void Refuse(const std::string& why) const;
  // Field i as a text of at most `max` characters (code page 1252 bytes).
  std::string Text(std::size_t i, std::size_t max, const char* what, bool mayBeEmpty = false) const;
  // Field i as a whole number from lo to hi.
  long Number(std::size_t i, long lo, long hi, const char* what) const;
  // Field i as a level code: "F", "U" or "D".
  std::string Level(std::size_t i) const;
};

// Reads `folder`/`name`; every record must have `fields` fields. A missing
// file is refused unless `optional`, when it gives no rows.
std::vector<Row> ReadTable(const std::string& folder, const std::string& name,
                           std::size_t fields, bool optional = false);

}  // namespace lexc
