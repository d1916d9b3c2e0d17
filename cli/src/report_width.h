// How wide the study commands' reports may be.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tavlock::cli {

// 80 columns, or the terminal's width when standard output is a terminal
// wider than that.
std::size_t ReportWidth();

// The columns `text` takes on a terminal: a UTF-8 character takes one,
// East Asian wide characters and emoji two, combining marks none. `text`
// holds no control characters (Printable has escaped them); any byte that
// is not UTF-8 counts as one.
std::size_t Columns(std::string_view text);

// `text` (printable, as above) cut to at most `width` columns, ending in
// "..." when cut, or when `more` says that the text goes on.
std::string FitColumns(std::string_view text, std::size_t width, bool more = false);

// The start of a plain text on one line, as the attack reports show it:
// line breaks and tabs as blanks, control bytes escaped so that the text
// cannot steer the terminal, cut to `width` columns with "..." when there is
// more (`more`: the text goes on past `text`).
std::string OneLineExcerpt(std::string_view text, std::size_t width, bool more);

// `text` (printable, single-spaced words) wrapped into lines of at most
// `width` columns, each ending in a line break; the lines after the first
// start with `indent` blanks. A word longer than a line stands alone.
std::string Wrap(std::string_view text, std::size_t width, std::size_t indent = 0);

// A count with its thousands grouped: 10,000,000.
std::string Grouped(std::uint64_t value);

}  // namespace tavlock::cli
