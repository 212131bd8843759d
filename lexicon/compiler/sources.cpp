/*
 * Turns a tab-separated table into checked rows and gives its callers typed access to the fields.
 * ReadTable loads the whole file, splits it into lines, and converts and counts the fields of each
 * record before it keeps the row. Text, Number and Level then validate one field at a time. Faults
 * in a record go through Row::Refuse, so reading stops at the first one and no partial table is
 * returned.
 */
#include "sources.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include "rtl/cp1252.h"

namespace lexc {

void Row::Refuse(const std::string& why) const {
  std::string shown = text;
  for (char& c : shown)
    if (c == '\t') c = '|';
  throw Refusal(file + ":" + std::to_string(line) + ": record \"" + shown + "\": " + why);
}

// The index is not checked here: it must be below the field count that ReadTable enforced. The
// length is that of the converted field, so "perché" counts 6, not its 7 UTF-8 bytes.
std::string Row::Text(std::size_t i, std::size_t max, const char* what, bool mayBeEmpty) const {
  const std::string& s = fields[i];
  if (s.empty() && !mayBeEmpty) Refuse(std::string(what) + " is empty");
  if (s.size() > max)
    Refuse(std::string(what) + " has " + std::to_string(s.size()) + " characters, more than " +
           std::to_string(max));
  return s;
}

long Row::Number(std::size_t i, long lo, long hi, const char* what) const {
  const std::string& s = fields[i];
  long v = 0;
  // from_chars takes neither leading blanks nor a plus sign, and reports overflow through ec.
  // Comparing `end` with the end of the field refuses trailing text such as "12a".
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size())
    Refuse(std::string(what) + " \"" + rtl::Cp1252ToUtf8(s) + "\" is not a whole number");
  if (v < lo || v > hi)
    Refuse(std::string(what) + " " + std::to_string(v) + " is outside " + std::to_string(lo) +
           "-" + std::to_string(hi));
  return v;
}

std::string Row::Level(std::size_t i) const {
  const std::string& s = fields[i];
  if (s != "F" && s != "U" && s != "D")
    Refuse("level \"" + rtl::Cp1252ToUtf8(s) + "\" is none of F, U, D");
  return s;
}

namespace {

// Splits a table's text into lines. A line ends at LF, at CR LF, or at a CR
// alone, as editors of every platform write them.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
    // CR LF is one line end; counted as two it would add an empty line and shift the later line
    // numbers in messages.
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
  return lines;
}

}  // namespace

std::vector<Row> ReadTable(const std::string& folder, const std::string& name,
                           std::size_t fields, bool optional) {
  const std::string path = folder + "/" + name;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (optional) return {};
    throw Refusal(path + ": cannot be read");
  }
  std::stringstream text;
  text << in.rdbuf();
  if (in.bad()) throw Refusal(path + ": cannot be read");
  std::vector<Row> rows;
  int number = 0;
  for (std::string& line : SplitLines(text.str())) {
    ++number;
    // The UTF-8 byte order mark goes first, or a "#" after it would not be seen as a comment.
    if (number == 1 && line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
    if (line.empty() || line.front() == '#') continue;
    Row row;
    row.file = name;
    row.line = number;
    // Set before the fields are converted, because Refuse prints it.
    row.text = line;
    std::size_t start = 0;
    for (;;) {
      const std::size_t tab = line.find('\t', start);
      const std::string utf8 = line.substr(start, tab == std::string::npos ? tab : tab - start);
      bool lossless = false;
      row.fields.push_back(rtl::Utf8ToCp1252(utf8, &lossless));
      if (!lossless) row.Refuse("holds a character outside code page 1252");
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    if (row.fields.size() != fields)
      row.Refuse("has " + std::to_string(row.fields.size()) + " fields, not " +
                 std::to_string(fields));
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace lexc
