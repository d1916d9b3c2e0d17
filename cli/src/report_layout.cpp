#include "report_layout.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <utility>

#include "tavlock/cli/printable.h"
#include "text_output.h"  // Utf8Length

namespace tavlock::cli {
namespace {

constexpr std::string_view kMore = "...";

// Code points that take two columns (East Asian Wide and Fullwidth, the
// emoji blocks) and those that take none (combining marks, zero-width
// characters): the ranges of Unicode 15 that hold most such characters.
constexpr std::array<std::pair<char32_t, char32_t>, 14> kWide{{
    {0x1100, 0x115f},
    {0x2e80, 0x303e},
    {0x3041, 0x33ff},
    {0x3400, 0x4dbf},
    {0x4e00, 0x9fff},
    {0xa000, 0xa4cf},
    {0xac00, 0xd7a3},
    {0xf900, 0xfaff},
    {0xfe30, 0xfe4f},
    {0xff00, 0xff60},
    {0xffe0, 0xffe6},
    {0x1f300, 0x1f64f},
    {0x1f900, 0x1f9ff},
    {0x20000, 0x3fffd},
}};
constexpr std::array<std::pair<char32_t, char32_t>, 7> kZeroWidth{{
    {0x0300, 0x036f},
    {0x0483, 0x0489},
    {0x0591, 0x05bd},
    {0x200b, 0x200f},
    {0x20d0, 0x20ff},
    {0xfe00, 0xfe0f},
    {0xfe20, 0xfe2f},
}};

template <std::size_t N>
bool In(const std::array<std::pair<char32_t, char32_t>, N>& ranges, char32_t code_point) {
  return std::any_of(ranges.begin(), ranges.end(), [&](const auto& range) {
    return code_point >= range.first && code_point <= range.second;
  });
}

// The character at the start of `text`: its length in bytes and columns.
std::pair<std::size_t, std::size_t> Character(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x80) return {1, 1};
  const std::size_t length = Utf8Length(text);
  if (length == 0) return {1, 1};
  char32_t code_point = lead & (length == 2 ? 0x1f : length == 3 ? 0x0f : 0x07);
  for (std::size_t i = 1; i < length; ++i) {
    code_point = code_point << 6 | (static_cast<unsigned char>(text[i]) & 0x3f);
  }
  if (In(kZeroWidth, code_point)) return {length, 0};
  return {length, In(kWide, code_point) ? 2 : 1};
}

// The bytes of `text` that fill at most `columns` columns, cut where a
// character starts (a combining mark stays with the character before it).
std::size_t BytesWithin(std::string_view text, std::size_t columns) {
  std::size_t used = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    const auto [bytes, width] = Character(text.substr(at));
    if (used + width > columns) break;
    used += width;
    at += bytes;
  }
  return at;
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
  std::size_t columns = 0;
  while (!text.empty()) {
    const auto [bytes, width] = Character(text);
    columns += width;
    text.remove_prefix(bytes);
  }
  return columns;
}

std::string FitColumns(std::string_view text, std::size_t width, bool more) {
  if (!more && Columns(text) <= width) return std::string(text);
  // Room for the "..." (or as much of it as fits).
  const std::size_t room = width > kMore.size() ? width - kMore.size() : 0;
  std::string out;
  std::size_t columns = 0;
  while (!text.empty()) {
    const auto [bytes, character_width] = Character(text);
    if (columns + character_width > room) break;
    out.append(text.substr(0, bytes));
    columns += character_width;
    text.remove_prefix(bytes);
  }
  // A combining mark belongs to the character before it.
  while (!text.empty() && Character(text).second == 0) {
    out.append(text.substr(0, Character(text).first));
    text.remove_prefix(Character(text).first);
  }
  out.append(kMore.substr(0, std::min(kMore.size(), width)));
  return out;
}

std::string OneLineExcerpt(std::string_view text, std::size_t width, bool more) {
  // Enough of the text for any excerpt: a character takes at most 4 bytes
  // and at least a column, but an escaped byte takes 4 columns.
  const std::string_view head = text.substr(0, std::min(text.size(), width * 4 + 4));
  std::string line;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= head.size(); ++i) {
    if (i < head.size() && head[i] != '\n' && head[i] != '\r' && head[i] != '\t') continue;
    line += Printable(head.substr(start, i - start));
    if (i < head.size()) line += ' ';
    start = i + 1;
  }
  // A character cut at the end of `head` shows as escaped bytes, which the
  // cut below takes off again, as it does everything past the width.
  return FitColumns(line, width, more || head.size() < text.size());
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

std::string Wrap(std::string_view text, std::size_t width, std::size_t indent) {
  if (text.find_first_not_of(' ') == std::string_view::npos) return {};
  return Wrapped(text, width, "", std::string(indent, ' '));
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
