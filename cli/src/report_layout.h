// The layout of the study commands' reports: every line within the width
// of the terminal (80 columns, or the terminal's width when standard output
// is a wider terminal), long values wrapped, excerpts of a text cut to fit.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tavlock::cli {

inline constexpr std::size_t kReportWidth = 80;

// The columns a report may fill: kReportWidth, or the width of the
// terminal that standard output is when the report goes there (no
// `output_file`, or "-") and the terminal is wider.
std::size_t ReportWidth(const std::optional<std::string>& output_file = std::nullopt);

// The columns `text` takes on a terminal: a UTF-8 character takes one,
// East Asian wide characters and emoji two, combining marks none. `text`
// holds no control characters (Printable has escaped them, and its escapes
// count as written); any byte that is not UTF-8 counts as one.
std::size_t Columns(std::string_view text);

// `text` (printable, as above) cut to at most `width` columns, ending in
// "..." when cut, or when `more` says that the text goes on.
std::string FitColumns(std::string_view text, std::size_t width, bool more = false);

// The start of a plain text on one line, as the attack reports show it:
// line breaks and tabs as blanks, control bytes escaped so that the text
// cannot steer the terminal, cut to `width` columns with "..." when there is
// more (`more`: the text goes on past `text`).
std::string OneLineExcerpt(std::string_view text, std::size_t width, bool more);

// `text` wrapped at blanks into lines of at most `width` columns, the first
// after `first`, the others after `rest`, each ending in a line break. A
// word longer than a line is cut where the line ends.
std::string Wrapped(std::string_view text, std::size_t width, std::string_view first,
                    std::string_view rest);

// A paragraph of a report: `text` wrapped as above, the lines after the
// first indented by `indent` blanks; nothing for an empty text.
std::string Wrap(std::string_view text, std::size_t width, std::size_t indent = 0);

// The start of a text in at most `lines` lines of at most `width` columns
// after `indent`, ending in "..." when there is more. Line breaks and tabs
// become blanks, and runs of blanks one; control bytes are escaped, so that
// the text cannot steer the terminal. A text in groups of five letters (as
// format writes it) is shown without its groups.
std::string Excerpt(std::string_view text, std::size_t width, std::size_t lines,
                    std::string_view indent = "");

// Whether `text` is in groups of five letters, as format writes it: upper-
// case letters, blanks and line breaks only, each run of letters five long
// but the last. (Looks at its first few kilobytes.)
bool IsGrouped(std::string_view text);

}  // namespace tavlock::cli
