#include "tavlock/cipher_grouper.h"

#include "ascii.h"

namespace tavlock {

CipherGrouper::CipherGrouper(std::string_view line_break) : line_break_(line_break) {}

// Two steps per block of the piece: the letters are packed, upper-cased,
// into a small buffer without a branch per unit (prose mixes letters and the
// rest too irregularly for one to predict well), then laid out in groups.
// The output is sized exactly up front and written through a pointer.
template <typename CharT>
void CipherGrouper::FeedUnits(std::basic_string_view<CharT> piece, std::basic_string<CharT>& out) {
  std::size_t letters = 0;
  for (const CharT ch : piece) letters += detail::IsAsciiLetter(detail::Code(ch));
  if (letters == 0) return;
  const std::size_t before = count_;
  const std::size_t after = count_ + letters;
  const std::size_t blanks = after / GroupSize - before / GroupSize;
  const std::size_t breaks = after / LineLetters - before / LineLetters;
  const std::size_t start = out.size();
  out.resize(start + letters + blanks + breaks * line_break_.size());
  CharT* to = out.data() + start;

  constexpr std::size_t Block = 512;
  CharT packed[Block];
  std::size_t in_group = count_ % GroupSize;  // letters in the open group
  std::size_t groups = count_ / GroupSize;    // full groups on the line
  for (std::size_t begin = 0; begin < piece.size(); begin += Block) {
    const std::size_t end = piece.size() - begin < Block ? piece.size() : begin + Block;
    std::size_t n = 0;
    for (std::size_t k = begin; k < end; ++k) {
      const unsigned code = detail::Code(piece[k]);
      packed[n] = static_cast<CharT>(code & ~0x20u);  // ASCII upper case, kept if a letter
      n += detail::IsAsciiLetter(code);
    }
    for (std::size_t i = 0; i < n; ++i) {
      *to++ = packed[i];
      if (++in_group < GroupSize) continue;
      in_group = 0;
      *to++ = CharT{' '};
      if (++groups < LineLetters / GroupSize) continue;
      groups = 0;
      for (const char brk : line_break_) *to++ = static_cast<CharT>(brk);
    }
  }
  count_ = groups * GroupSize + in_group;
}

void CipherGrouper::Feed(std::string_view piece, std::string& out) { FeedUnits(piece, out); }
void CipherGrouper::Feed(std::u16string_view piece, std::u16string& out) { FeedUnits(piece, out); }

}  // namespace tavlock
