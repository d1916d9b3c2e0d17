// Output assembled in a bounded buffer for tavlock-cli's reports, and the
// small pieces of JSON they write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "file_io.h"

namespace tavlock::cli {

// Gathers text and hands it to the output file a buffer at a time, so that a
// report of any length takes the same memory.
class TextOutput {
 public:
  explicit TextOutput(const std::optional<std::string>& path) : file_(path) {
    text_.reserve(kFlushAt + 4096);
  }

  std::string& text() { return text_; }
  TextOutput& operator<<(std::string_view piece) {
    text_ += piece;
    return *this;
  }
  TextOutput& operator<<(char ch) {
    text_ += ch;
    return *this;
  }
  // Writes the buffer out once it is full.
  void Spill() {
    if (text_.size() >= kFlushAt) Flush();
  }
  void Flush() {
    file_.Write(text_);
    text_.clear();
  }
  // Writes the rest, closes and replaces the file.
  void Finish() {
    Flush();
    file_.Close();
    file_.Publish();
  }

 private:
  static constexpr std::size_t kFlushAt = std::size_t{64} * 1024;
  OutputFile file_;
  std::string text_;
};

inline std::string Number(std::uint64_t value) { return std::to_string(value); }

// A number with its thousands marked, as a report prints a count: 88,344.
inline std::string Count(std::uint64_t value) {
  const std::string digits = std::to_string(value);
  std::string out;
  out.reserve(digits.size() + digits.size() / 3);
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// A number with `decimals` digits after the point (printf's %.*f).
inline std::string Fixed(double value, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  return buffer;
}

// `text` right-aligned in `width` columns (ASCII text).
inline std::string Right(std::string_view text, std::size_t width) {
  std::string out;
  if (text.size() < width) out.assign(width - text.size(), ' ');
  out += text;
  return out;
}

// The length of the valid UTF-8 sequence at the start of `text`, or 0.
inline std::size_t Utf8Length(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned lead = byte(0);
  std::size_t length = 0;
  unsigned min = 0;
  unsigned value = 0;
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2, min = 0x80, value = lead & 0x1f;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3, min = 0x800, value = lead & 0x0f;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4, min = 0x10000, value = lead & 0x07;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xc0) != 0x80) return 0;
    value = value << 6 | (byte(i) & 0x3f);
  }
  if (value < min || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff)) return 0;
  return length;
}

// JSON strings of any length, escaped piece by piece as a text streams.
// JSON is UTF-8, and a string carries the text's characters: `"` and `\`
// escaped, line feed, carriage return and tab as \n, \r and \t, the other
// control bytes (U+0000 to U+001F, and DEL) as \u00XX (\u0000 for NUL), a valid
// UTF-8 character as it is, and each byte that is not part of one as
// U+FFFD (escaped \ufffd), as a UTF-8 decoder replaces it. A character cut
// between two pieces is held back until the next one completes it.
class JsonEscaper {
 public:
  // Appends the escaped piece to `out`; with `last`, a character left
  // incomplete at its end counts as bytes that are not UTF-8.
  void Feed(std::string_view piece, std::string& out, bool last = false) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string joined;
    if (!held_.empty()) {
      joined = held_;
      joined.append(piece);
      held_.clear();
      piece = joined;
    }
    for (std::size_t i = 0; i < piece.size();) {
      const char ch = piece[i];
      const auto code = static_cast<unsigned char>(ch);
      if (code >= 0x80) {
        const std::size_t length = Utf8Length(piece.substr(i));
        if (length == 0 && !last && CouldBeCut(piece.substr(i))) {
          held_.assign(piece.substr(i));
          return;
        }
        if (length == 0) {
          out += "\\ufffd";
          ++i;
        } else {
          out += piece.substr(i, length);
          i += length;
        }
        continue;
      }
      if (ch == '"' || ch == '\\') {
        out += '\\';
        out += ch;
      } else if (ch == '\n') {
        out += "\\n";
      } else if (ch == '\r') {
        out += "\\r";
      } else if (ch == '\t') {
        out += "\\t";
      } else if (code < 0x20 || code == 0x7f) {
        out += "\\u00";
        out += kHex[code >> 4];
        out += kHex[code & 0xf];
      } else {
        out += ch;
      }
      ++i;
    }
  }

 private:
  // Whether `tail` is the start of a UTF-8 character whose other bytes
  // have not come yet.
  static bool CouldBeCut(std::string_view tail) {
    const auto lead = static_cast<unsigned char>(tail[0]);
    const std::size_t length = lead >= 0xf0 && lead <= 0xf4   ? 4
                               : lead >= 0xe0 && lead <= 0xef ? 3
                               : lead >= 0xc2 && lead <= 0xdf ? 2
                                                              : 0;
    if (tail.size() >= length) return false;
    for (std::size_t i = 1; i < tail.size(); ++i) {
      if ((static_cast<unsigned char>(tail[i]) & 0xc0) != 0x80) return false;
    }
    return true;
  }

  std::string held_;
};

// `text` as a JSON string, quotes included, escaped as JsonEscaper does.
inline std::string JsonString(std::string_view text) {
  std::string out = "\"";
  JsonEscaper().Feed(text, out, true);
  out += '"';
  return out;
}

}  // namespace tavlock::cli
