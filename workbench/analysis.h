// Helpers of the word and text analysis panels.
#pragma once

#include <string>
#include <string_view>

#include "vcl/plusmemo.h"

namespace zvk {

// The word panel's placeholder text.
inline constexpr const char* kWordPlaceholder = "<scrivi qui la parola da analizzare>";
// The typing pane's prompt line.
inline constexpr const char* kTypingPrompt = "Scrivi, copia o carica qui dentro il testo da analizzare";
// Paragraphs of a loaded file longer than this are cut into lines, so that
// each line keeps room for the three blanks the tokeniser appends.
inline constexpr std::size_t kLoadedLineLength = 252;

// S without its leading and trailing blanks (code 32 only).
std::string TrimBlanks(std::string_view s);

// The characters that bound a whole word in the result pane, typographic
// apostrophes, quotes and dashes and the ellipsis included.
const vcl::TCharSet& KeywordDelimiters();

// The bytes of a chosen text file as code page 1252: a file that is valid
// UTF-8 (with or without a byte-order mark) and not plain ASCII is decoded
// and converted, characters the code page lacks becoming "?"; any other file
// stands as it is.
std::string TextFileAsCp1252(std::string bytes);

}  // namespace zvk
