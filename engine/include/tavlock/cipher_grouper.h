// Cipher text grouping, fed a text in pieces of any size.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tavlock {

// Rewrites a text as upper-case groups of five letters, each followed by a
// blank, five groups to a line. Everything that is not an ASCII letter is
// dropped. The count carries across pieces, so feeding a text in pieces gives
// exactly the output of feeding it whole.
class CipherGrouper {
 public:
  static constexpr std::size_t GroupSize = 5;
  static constexpr std::size_t LineLetters = 25;

  // `line_break` ends every full line: "\r\n" as the window's boxes hold
  // text, "\n" for Unix files. ASCII only.
  explicit CipherGrouper(std::string_view line_break = "\r\n");

  // Appends the grouped form of `piece` to `out`.
  void Feed(std::string_view piece, std::string& out);
  void Feed(std::u16string_view piece, std::u16string& out);

 private:
  template <typename CharT>
  void FeedUnits(std::basic_string_view<CharT> piece, std::basic_string<CharT>& out);

  std::string line_break_;
  std::size_t count_ = 0;  // letters on the current line, 0 to 24
};

}  // namespace tavlock
