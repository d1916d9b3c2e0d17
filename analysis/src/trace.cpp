#include "tavlock/analysis/trace.h"

#include <stdexcept>

#include "tavlock/cipher.h"

namespace tavlock::analysis {
namespace {

constexpr std::size_t kOffset = AlphabetSize / 2 + 1;

// The cleaned key, cut to the letters a derivation can read: 26 of them, so
// that a 26-letter key and a longer one still give a single piece.
std::string BoundedKey(std::string_view key, std::size_t& letters) {
  std::string cleaned = CleanKey(key);
  letters = cleaned.size();
  if (cleaned.size() > AlphabetSize) cleaned.resize(AlphabetSize);
  for (char& ch : cleaned) ch = static_cast<char>(ch - 'a' + 'A');
  return cleaned;
}

bool IsLetter(char ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'); }

}  // namespace

std::string_view MixTrace::Piece(std::size_t i) const {
  const std::size_t start = i * piece_length;
  if (start >= AlphabetSize) return {};
  const std::size_t length = std::min(piece_length, AlphabetSize - start);
  return {chosen.data() + start, length};
}

MixTrace TraceMix(std::string_view key, const Alphabet& from) {
  MixTrace trace;
  trace.key = BoundedKey(key, trace.key_letters);
  if (trace.key.empty()) throw EmptyKeyError();
  trace.from = from;
  trace.piece_length = std::min(trace.key.size(), AlphabetSize);

  // The work string: the key, then every letter chosen.
  std::string work = trace.key;
  std::array<bool, AlphabetSize + 1> marked{};
  for (std::size_t i = 0; i < AlphabetSize; ++i) {
    MixTurn& turn = trace.turns[i];
    turn.driver = work[i];
    std::size_t pos = static_cast<std::size_t>(turn.driver - 'A' + 1) + kOffset;
    if (pos > AlphabetSize) pos -= AlphabetSize;
    turn.start = static_cast<std::uint8_t>(pos);
    while (marked[pos]) {
      turn.stepped[turn.stepped_count++] = static_cast<std::uint8_t>(pos);
      pos = pos % AlphabetSize + 1;
    }
    marked[pos] = true;
    turn.taken = static_cast<std::uint8_t>(pos);
    turn.letter = from[pos - 1];
    trace.chosen[i] = turn.letter;
    work += turn.letter;
  }

  std::string joined;
  for (std::size_t piece = trace.PieceCount(); piece-- > 0;) joined += trace.Piece(piece);
  trace.result = Alphabet(joined);

  NullAlphabetLog discard;
  if (MixAlphabet(key, from.view(), discard) != trace.result) {
    throw std::logic_error("the traced derivation disagrees with MixAlphabet");
  }
  return trace;
}

PassTracer::PassTracer(CipherDirection direction, std::string_view key, std::string_view prekey,
                       TraceSink& sink, bool mix_detail)
    : direction_(direction), sink_(sink), mix_detail_(mix_detail) {
  key_ = CleanKey(key);
  if (key_.empty()) throw EmptyKeyError();
  if (!CleanKey(prekey).empty()) Derive(Alphabet{}, CleanKey(prekey));
  index_ = 1;
  Derive(current_, key_);
}

void PassTracer::Derive(const Alphabet& from, std::string_view key) {
  AlphabetStep step;
  step.index = index_;
  step.from = from;
  MixTrace trace;
  if (mix_detail_) {
    trace = TraceMix(key, from);
    step.alphabet = trace.result;
    step.mix = &trace;
  } else {
    NullAlphabetLog discard;
    step.alphabet = MixAlphabet(key, from.view(), discard);
  }
  current_ = step.alphabet;
  sink_.OnAlphabet(step);
}

void PassTracer::Feed(std::string_view piece) {
  for (const char ch : piece) {
    if (!IsLetter(ch)) continue;
    const unsigned lower_case = static_cast<unsigned char>(ch) & 32u;
    const unsigned number = static_cast<unsigned char>(ch) & 31u;
    LetterStep step;
    step.count = ++count_;
    step.period = index_;
    step.j = ++j_;
    step.shift = current_[j_ - 1];
    step.shift_value = static_cast<unsigned>(step.shift - 'A');
    step.in = ch;
    unsigned out_number = 0;
    if (direction_ == CipherDirection::Encipher) {
      step.position = (26 + number - step.shift_value - 1) % 26 + 1;
      out_number = static_cast<unsigned>(current_[step.position - 1] - 'A' + 1);
    } else {
      step.position =
          static_cast<unsigned>(current_.view().find(static_cast<char>('@' + number))) + 1;
      out_number = (step.position + step.shift_value - 1) % 26 + 1;
    }
    step.out = static_cast<char>(('@' + out_number) | lower_case);
    sink_.OnLetter(step);
    if (j_ == RekeyPeriod) {
      j_ = 0;
      ++index_;
      Derive(current_, key_);
    }
  }
}

}  // namespace tavlock::analysis
