// The start of a deciphered text, as the attack reports show it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "tavlock/cli/printable.h"
#include "text_output.h"  // Utf8Length

namespace tavlock::cli {

// The text's first `bytes` bytes or so, cut where a character ends, with
// "..." when there is more. With `one_line`, line breaks and tabs become
// blanks; control bytes are escaped either way, so that a deciphered text
// cannot steer the terminal.
inline std::string PlainTextExcerpt(std::string_view text, std::size_t bytes = 240,
                                    bool one_line = false) {
  std::size_t end = 0;
  while (end < text.size() && end < bytes) {
    const auto code = static_cast<unsigned char>(text[end]);
    const std::size_t length = code < 0x80 ? 1 : Utf8Length(text.substr(end));
    end += length == 0 ? 1 : length;
  }
  std::string out;
  std::string_view piece;
  std::size_t line_start = 0;
  for (std::size_t i = 0; i <= end; ++i) {
    if (i < end && text[i] != '\n' && text[i] != '\r' && text[i] != '\t') continue;
    piece = text.substr(line_start, i - line_start);
    out += Printable(piece);
    if (i < end) out += one_line || text[i] != '\n' ? ' ' : '\n';
    line_start = i + 1;
  }
  if (end < text.size()) out += "...";
  return out;
}

}  // namespace tavlock::cli
