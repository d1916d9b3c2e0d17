#include "tavlock/analysis/trace.h"

#include <stdexcept>

#include "tavlock/cipher.h"
#include "tavlock/cipher_rules.h"

namespace tavlock::analysis {
namespace {

// The cleaned key, cut to the letters a derivation can read: 26 of them, so
// that a 26-letter key and a longer one still give a single piece.
std::string BoundedKey(std::string_view key, std::size_t& letters) {
  std::string cleaned = CleanKey(key);
  letters = cleaned.size();
  cleaned.resize(LettersRead(cleaned.size()));
  for (char& ch : cleaned) ch = static_cast<char>(ch - 'a' + 'A');
  return cleaned;
}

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

  // The work string: the key, then every letter chosen. Positions are
  // shown counted from 1.
  std::string work = trace.key;
  Marks marks;
  for (std::size_t i = 0; i < AlphabetSize; ++i) {
    MixTurn& turn = trace.turns[i];
    turn.driver = work[i];
    const unsigned start = StartPosition(static_cast<unsigned>(turn.driver - 'A'));
    const unsigned taken = marks.Take(start);
    turn.start = static_cast<std::uint8_t>(start + 1);
    for (unsigned pos = start; pos != taken; pos = (pos + 1) % AlphabetSize) {
      turn.stepped[turn.stepped_count++] = static_cast<std::uint8_t>(pos + 1);
    }
    turn.taken = static_cast<std::uint8_t>(taken + 1);
    turn.letter = from[taken];
    trace.chosen[i] = turn.letter;
    work += turn.letter;
  }

  const std::array<std::uint8_t, AlphabetSize> turn_at = TurnAtPosition(trace.piece_length);
  std::array<char, AlphabetSize> joined{};
  for (std::size_t pos = 0; pos < AlphabetSize; ++pos) joined[pos] = trace.chosen[turn_at[pos]];
  trace.result = Alphabet(std::string_view(joined.data(), AlphabetSize));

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
  positions_ = PositionsOf(current_);
  sink_.OnAlphabet(step);
}

void PassTracer::Feed(std::string_view piece) {
  for (const char ch : piece) {
    const int number = LetterNumber(ch);
    if (number < 0) continue;
    const unsigned lower_case = static_cast<unsigned char>(ch) & 32u;
    LetterStep step;
    step.count = ++count_;
    step.period = index_;
    step.j = ++j_;
    step.shift = current_[j_ - 1];
    step.shift_value = ShiftAt(current_, j_ - 1);
    step.in = ch;
    unsigned out_number = 0;
    if (direction_ == CipherDirection::Encipher) {
      const unsigned position = CipherPosition(static_cast<unsigned>(number), step.shift_value);
      step.position = position + 1;
      out_number = static_cast<unsigned>(current_[position] - 'A');
    } else {
      const unsigned position = positions_[static_cast<std::size_t>(number)];
      step.position = position + 1;
      out_number = PlainNumber(position, step.shift_value);
    }
    step.out = static_cast<char>(UpperLetter(out_number) | lower_case);
    sink_.OnLetter(step);
    if (j_ == RekeyPeriod) {
      j_ = 0;
      ++index_;
      Derive(current_, key_);
    }
  }
}

}  // namespace tavlock::analysis
