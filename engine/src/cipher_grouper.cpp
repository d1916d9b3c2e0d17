#include "tavlock/cipher_grouper.h"

#include "ascii.h"

namespace tavlock {

CipherGrouper::CipherGrouper(std::string_view line_break) : line_break_(line_break) {}

template <typename CharT>
void CipherGrouper::FeedUnits(std::basic_string_view<CharT> piece, std::basic_string<CharT>& out) {
  std::size_t letters = 0;
  for (const CharT ch : piece) letters += detail::IsAsciiLetter(detail::Code(ch));
  // Room for the letters, a blank per group and a break per line, each
  // rounded up for the partial group and line already open.
  out.reserve(out.size() + letters + letters / GroupSize + 1 +
              (letters / LineLetters + 1) * line_break_.size());

  for (const CharT ch : piece) {
    const unsigned code = detail::Code(ch);
    if (!detail::IsAsciiLetter(code)) continue;
    out.push_back(static_cast<CharT>(code & ~0x20u));  // ASCII upper case
    ++count_;
    if (count_ % GroupSize == 0) out.push_back(CharT{' '});
    if (count_ == LineLetters) {
      count_ = 0;
      for (const char brk : line_break_) out.push_back(static_cast<CharT>(brk));
    }
  }
}

void CipherGrouper::Feed(std::string_view piece, std::string& out) { FeedUnits(piece, out); }
void CipherGrouper::Feed(std::u16string_view piece, std::u16string& out) { FeedUnits(piece, out); }

}  // namespace tavlock
