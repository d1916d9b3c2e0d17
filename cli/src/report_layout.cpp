#include "report_layout.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>

#include "tavlock/cli/printable.h"

namespace tavlock::cli {
namespace {

bool IsContinuation(char ch) { return (static_cast<unsigned char>(ch) & 0xc0) == 0x80; }

// The bytes of `text` that fill at most `columns` columns, cut where a
// character starts.
std::size_t BytesWithin(std::string_view text, std::size_t columns) {
  std::size_t used = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (IsContinuation(text[i])) continue;
    if (used == columns) return i;
    ++used;
  }
  return text.size();
}

}  // namespace

std::size_t ReportWidth(const std::optional<std::string>& output_file) {
  if (output_file && *output_file != "-") return kReportWidth;
  winsize size{};
  if (isatty(STDOUT_FILENO) != 1 || ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) {
    return kReportWidth;
  }
  return std::max<std::size_t>(kReportWidth, size.ws_col);
}

std::size_t Columns(std::string_view text) {
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char ch) { return !IsContinuation(ch); }));
}

std::string Wrapped(std::string_view text, std::size_t width, std::string_view first,
                    std::string_view rest) {
  std::string out;
  std::string line(first);
  std::size_t line_columns = Columns(first);
  bool line_has_words = false;
  const auto end_line = [&] {
    out.append(line).push_back('\n');
    line.assign(rest);
    line_columns = Columns(rest);
    line_has_words = false;
  };
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t end = std::min(text.find(' ', pos), text.size());
    std::string_view word = text.substr(pos, end - pos);
    pos = end + 1;
    if (word.empty()) continue;
    std::size_t word_columns = Columns(word);
    if (line_has_words && line_columns + 1 + word_columns > width) end_line();
    // A word wider than a whole line is cut at the line's end.
    while (line_columns + (line_has_words ? 1 : 0) + word_columns > width &&
           line_columns + (line_has_words ? 1 : 0) < width) {
      if (line_has_words) {
        line += ' ';
        ++line_columns;
      }
      const std::size_t room = width - line_columns;
      const std::size_t bytes = BytesWithin(word, room);
      line.append(word.substr(0, bytes));
      line_columns += room;
      word.remove_prefix(bytes);
      word_columns -= room;
      line_has_words = true;
      end_line();
    }
    if (word.empty()) continue;
    if (line_has_words) {
      line += ' ';
      ++line_columns;
    }
    line.append(word);
    line_columns += word_columns;
    line_has_words = true;
  }
  if (line_has_words || out.empty()) end_line();
  return out;
}

bool IsGrouped(std::string_view text) {
  text = text.substr(0, 4096);
  std::size_t run = 0;
  std::size_t runs = 0;
  for (const char ch : text) {
    if (ch >= 'A' && ch <= 'Z') {
      if (++run > 5) return false;
      continue;
    }
    if (ch != ' ' && ch != '\n' && ch != '\r') return false;
    if (run != 0 && run != 5) return false;
    if (run == 5) ++runs;
    run = 0;
  }
  return runs >= 1 && (runs >= 2 || run > 0);
}

std::string Excerpt(std::string_view text, std::size_t width, std::size_t lines,
                    std::string_view indent) {
  // Enough of the text for the lines, however many bytes a character takes.
  const std::size_t wanted = width * lines * 4 + 4;
  std::string flat;
  const bool grouped = IsGrouped(text);
  std::size_t used = 0;
  for (; used < text.size() && flat.size() < wanted; ++used) {
    const char ch = text[used];
    if (ch == '\n' || ch == '\r' || ch == '\t' || ch == ' ') {
      if (!grouped && !flat.empty() && flat.back() != ' ') flat += ' ';
    } else {
      flat += ch;
    }
  }
  const bool more = text.find_first_not_of(" \t\r\n", used) != std::string_view::npos;
  while (flat.ends_with(' ')) flat.pop_back();
  const std::string shown = Printable(flat);

  // Filled line by line; the last line leaves room for "...".
  const std::size_t room = width > Columns(indent) ? width - Columns(indent) : 1;
  std::string out;
  std::string_view rest = shown;
  for (std::size_t line = 0; line < lines && !rest.empty(); ++line) {
    const bool last = line + 1 == lines;
    std::size_t bytes = BytesWithin(rest, room);
    const bool fits = bytes == rest.size() && !(last && more && Columns(rest) + 3 > room);
    if (!fits) {
      bytes = BytesWithin(rest, last ? room - std::min<std::size_t>(room, 3) : room);
      // Break at the last blank when there is one, so words stay whole.
      const std::size_t blank = rest.substr(0, bytes + 1).rfind(' ');
      if (!grouped && blank != std::string_view::npos && blank > 0) bytes = blank;
    }
    std::string_view piece = rest.substr(0, bytes);
    rest.remove_prefix(bytes);
    while (rest.starts_with(' ')) rest.remove_prefix(1);
    out.append(indent).append(piece);
    if (last && (!rest.empty() || more)) out += "...";
    out += '\n';
  }
  if (out.empty()) out.append(indent).append("(no text)\n");
  return out;
}

}  // namespace tavlock::cli
