#include "tavlock/running_alphabet.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <optional>

#include "ascii.h"
#include "key_schedule.h"
#include "key_schedule_turns.h"
#include "vector_pass.h"

namespace tavlock {
namespace {

using detail::Order;

// All ones for the 52 ASCII letters, zero for every other byte value. A mask
// rather than a flag, so that the pass below selects without branching.
constexpr std::array<std::uint8_t, 256> LetterMask = [] {
  std::array<std::uint8_t, 256> masks{};
  for (unsigned code = 0; code < masks.size(); ++code) {
    masks[code] = detail::IsAsciiLetter(code) ? 0xFF : 0;
  }
  return masks;
}();

template <typename CharT>
inline unsigned LetterMaskOf(unsigned code) {
  if constexpr (sizeof(CharT) == 1) {
    return LetterMask[code];
  } else {
    return LetterMask[code < LetterMask.size() ? code : 0];
  }
}

#if TAVLOCK_VECTOR_PASS
using detail::vector::MachineRuns;
#else
constexpr bool MachineRuns() { return false; }
#endif

}  // namespace

class RunningAlphabet::State {
 public:
  template <typename KeyView>
  State(CipherDirection direction, KeyView key, std::string_view prekey_alphabet, AlphabetLog& log)
      : direction_(direction), schedule_(std::in_place, key), log_(log), vector_(MachineRuns()) {
    Start(prekey_alphabet);
  }
  State(CipherDirection direction, AlphabetSource& source, AlphabetLog& log)
      : direction_(direction), source_(&source), log_(log), vector_(MachineRuns()) {
    StartFromSource();
  }

  template <typename CharT>
  void TransformUnits(const CharT* in, std::size_t size, CharT* out);

  std::uint64_t LettersHandled() const { return periods_ * RekeyPeriod + period_count_; }
  std::string_view CurrentAlphabet() const { return {Slot(0).letters.data(), AlphabetSize}; }

 private:
  // An alphabet with the lookup tables its letters are transformed with,
  // each padded to whole 16-byte rows.
  struct Period {
    // The letters in the order the derivation chose them (see KeySchedule).
    alignas(16) std::array<char, 32> work{};
    alignas(16) std::array<char, 32> letters{};  // [26, 32) stay 0
    // Letter numbers, 1 for "A" to 26 for "Z": numbers[pos] is
    // letters[pos] & 31.
    alignas(16) std::array<std::uint8_t, 32> numbers{};
    // Deciphering looks letters up by number: positions[n] is the zero-based
    // position of letter number n.
    alignas(16) std::array<std::uint8_t, 32> positions{};
    // shifts[j] is the number of the letter that shifts the j-th letter
    // counted from the period's start (the shift plus one) for j below 25,
    // and past that the next alphabet's letters themselves, so that the
    // letters of a row, from any point inside the period on, find their
    // shifts in one run of entries.
    alignas(16) std::array<std::uint8_t, 64> shifts{};
  };
  // Alphabets are derived ahead of use: the sequence of alphabets does not
  // depend on the text, and a derivation is a long chain of dependent steps,
  // best spread over the letters transformed meanwhile. Each alphabet moves
  // through the ring one stage a period, its tables made from letters written
  // a period before (reading bytes back as a 16-byte row right after storing
  // them one by one has to wait for the stores). By places after the current
  // alphabet, the stages are:
  //   0, 1  the current and the next alphabet, with all their tables;
  //   2     letters in position order;
  //   3     letters in turn order, as derived;
  //   4     being derived, a few turns at a time.
  // A pass fed by a source takes each alphabet from it into stage 2 and
  // leaves stages 3 and 4 unused. The log still hears of each alphabet only
  // when the pass reaches it.
  static constexpr std::size_t RingSize = 5;

  template <typename CharT>
  void TransformPortable(const CharT* in, std::size_t size, CharT* out);
  template <typename CharT>
  void TransformVector(const CharT* in, std::size_t size, CharT* out);
  // The vector path's loop over whole rows; returns the units done.
  // `Derives` is false for a pass fed by a source.
  template <CipherDirection Direction, bool Derives, typename CharT>
  std::size_t TransformRows(const CharT* in, std::size_t size, CharT* out);
  void Start(std::string_view prekey_alphabet);
  void StartFromSource();
  // Moves every alphabet on by one stage once a period's letters are done.
  void NextPeriod();
  void Rotate();
  void FlushLog();
  // The tables of the alphabet `ahead` places on, from its letters and
  // those of the one after it.
  void FillTables(std::size_t ahead);
  void FillPositions(Period& period) const;
  void TakeFromSource(Period& period);
  void BeginDerivation();
  Period& Slot(std::size_t ahead) {
    const std::size_t at = current_ + ahead;
    return ring_[at < RingSize ? at : at - RingSize];
  }
  const Period& Slot(std::size_t ahead) const {
    const std::size_t at = current_ + ahead;
    return ring_[at < RingSize ? at : at - RingSize];
  }

  CipherDirection direction_;
  std::optional<KeySchedule> schedule_;  // empty when a source gives the alphabets
  AlphabetSource* source_ = nullptr;
  AlphabetLog& log_;
  bool vector_;  // whether this machine runs the vector path
  std::array<Period, RingSize> ring_{};
  std::size_t current_ = 0;       // ring_[current_] holds the current alphabet
  detail::Progress progress_;     // of the derivation into Slot(4), if any
  std::size_t period_count_ = 0;  // letters since the last re-mix, 0 to 24
  std::uint64_t periods_ = 0;     // periods completed
  // Alphabets the vector path has reached but not yet handed to the log.
  std::array<std::array<char, 32>, 8> pending_{};
  std::size_t pending_count_ = 0;
};

// Fills every stage of the ring at once, as the stages would stand at the
// start of a period.
void RunningAlphabet::State::Start(std::string_view prekey_alphabet) {
  const Alphabet prekey(prekey_alphabet);  // throws before anything is logged
  schedule_->Mix(prekey.view().data(), Slot(0).letters.data());
  log_.Append(CurrentAlphabet());
  schedule_->Mix(Slot(0).letters.data(), Slot(1).letters.data());
  schedule_->Mix(Slot(1).letters.data(), Slot(2).letters.data());
  schedule_->Begin<Order::ByPosition>(Slot(2).letters.data(), Slot(3).work.data()).Finish();
  FillTables(0);
  FillTables(1);
  BeginDerivation();
}

// The same for a pass fed by a source, which fills stages 0 to 2 only.
void RunningAlphabet::State::StartFromSource() {
  TakeFromSource(Slot(0));
  log_.Append(CurrentAlphabet());
  TakeFromSource(Slot(1));
  TakeFromSource(Slot(2));
  FillTables(0);
  FillTables(1);
}

void RunningAlphabet::State::TakeFromSource(Period& period) {
  const Alphabet alphabet = source_->Next();
  std::memcpy(period.letters.data(), alphabet.view().data(), AlphabetSize);
}

void RunningAlphabet::State::FillTables(std::size_t ahead) {
  Period& period = Slot(ahead);
  for (std::size_t pos = 0; pos < period.numbers.size(); ++pos) {
    period.numbers[pos] = static_cast<std::uint8_t>(period.letters[pos] & 31);
  }
  FillPositions(period);
  std::memcpy(period.shifts.data(), period.numbers.data(), RekeyPeriod);
  std::memcpy(period.shifts.data() + RekeyPeriod, Slot(ahead + 1).letters.data(), AlphabetSize);
}

// Moves every alphabet on by one stage, once the derivation in progress is
// done.
void RunningAlphabet::State::Rotate() {
  current_ = current_ + 1 < RingSize ? current_ + 1 : 0;
  ++periods_;
}

void RunningAlphabet::State::FlushLog() {
  const std::size_t pending = pending_count_;
  pending_count_ = 0;  // first: should the log throw, nothing is handed over twice
  for (std::size_t i = 0; i < pending; ++i) log_.Append({pending_[i].data(), AlphabetSize});
}

// Deciphering's table, from the letter numbers: a scatter no vector step
// does, so one store per letter, unrolled.
void RunningAlphabet::State::FillPositions(Period& period) const {
  if (direction_ != CipherDirection::Decipher) return;
#if defined(__GNUC__)
#pragma GCC unroll 26
#endif
  for (std::size_t pos = 0; pos < AlphabetSize; ++pos) {
    period.positions[period.numbers[pos]] = static_cast<std::uint8_t>(pos);
  }
}

void RunningAlphabet::State::BeginDerivation() {
  progress_ = schedule_->Begin<Order::ByTurn>(Slot(3).work.data(), Slot(4).work.data()).Where();
}

void RunningAlphabet::State::NextPeriod() {
  if (!source_) {
    schedule_->Resume<Order::ByTurn>(progress_, Slot(3).work.data(), Slot(4).work.data()).Finish();
  }
  Rotate();
  log_.Append(CurrentAlphabet());
  if (source_) {
    TakeFromSource(Slot(2));
  } else {
    Period& after = Slot(2);
    for (std::size_t pos = 0; pos < AlphabetSize; ++pos) {
      after.letters[pos] = after.work[schedule_->turn_at()[pos]];
    }
  }
  FillTables(1);
  if (!source_) BeginDerivation();
}

// Every unit goes through the same arithmetic, letter or not, and the letter
// mask keeps the result for letters only: prose mixes letters and blanks too
// irregularly for a branch to predict well.
template <typename CharT>
void RunningAlphabet::State::TransformPortable(const CharT* in, std::size_t size, CharT* out) {
  const bool encipher = direction_ == CipherDirection::Encipher;
  std::size_t count = period_count_;
  const Period* period = &Slot(0);
  for (std::size_t k = 0; k < size; ++k) {
    const unsigned code = detail::Code(in[k]);
    const unsigned mask = LetterMaskOf<CharT>(code);
    const unsigned low = code & 31u;  // a letter's number; the case is in the rest
    // The j-th letter of a period is shifted by the j-th letter of the
    // alphabet; `shift` is that shift plus one.
    const unsigned shift = period->shifts[count];
    unsigned number;
    if (encipher) {
      // The letter found shift places back from the plain letter's position.
      const int back = static_cast<int>(low) - static_cast<int>(shift);
      number = period->numbers[static_cast<unsigned>(back < 0 ? back + 26 : back)];
    } else {
      // The plain letter shift places on from the cipher letter's position.
      const unsigned sum = period->positions[low] + shift;
      number = sum > AlphabetSize ? sum - static_cast<unsigned>(AlphabetSize) : sum;
    }
    out[k] = static_cast<CharT>(code ^ ((low ^ number) & mask));
    count += mask & 1u;
    if (count == RekeyPeriod) {
      NextPeriod();
      period = &Slot(0);
      count = 0;
    }
  }
  period_count_ = count;
}

#if TAVLOCK_VECTOR_PASS

namespace {

// Turns of the derivation in progress taken per 16 units of text. A period
// spans about 32 bytes of prose; the turns its rows take cover most of a
// derivation, the rest is taken when the period ends.
constexpr std::size_t TurnsPer16Units = 8;

}  // namespace

// Built for AVX2 (the declaration in the header carries no target; only this
// definition exists). Byte texts go by rows of 32: a period of prose spans
// about one. A row whose letters would reach a third alphabet (past the
// next) goes by its first 16 bytes alone, which hold at most 16 letters.
// UTF-16 texts go by rows of 16.
// Each row also takes a few turns of the derivation in progress: its steps
// and the row's are independent, and interleaved in the instruction stream
// the processor runs them side by side. Everything the loop carries (tables,
// counts, the derivation's state, the ring's stages) stays in locals. A pass
// fed by a source takes no turns: it takes each alphabet from the source
// when a period ends.
template <CipherDirection Direction, bool Derives, typename CharT>
TAVLOCK_VECTOR_TARGET std::size_t RunningAlphabet::State::TransformRows(const CharT* in,
                                                                        std::size_t size,
                                                                        CharT* out) {
  namespace v = detail::vector;
  constexpr bool encipher = Direction == CipherDirection::Encipher;
  constexpr std::size_t row_units = sizeof(CharT) == 1 ? 32 : 16;
  Period* stage[RingSize];
  for (std::size_t ahead = 0; ahead < RingSize; ++ahead) stage[ahead] = &Slot(ahead);
  std::size_t count = period_count_;
  std::size_t k = 0;
  for (;;) {
    const auto current =
        v::LoadTable<32>(encipher ? stage[0]->numbers.data() : stage[0]->positions.data());
    const auto next =
        v::LoadTable<32>(encipher ? stage[1]->numbers.data() : stage[1]->positions.data());
    const std::uint8_t* const shifts = stage[0]->shifts.data();
    detail::Turns<Order::ByTurn> turns{};
    if constexpr (Derives) {
      turns =
          schedule_->Resume<Order::ByTurn>(progress_, stage[3]->work.data(), stage[4]->work.data());
    }
    while (k + row_units <= size && count < RekeyPeriod) {
      if constexpr (sizeof(CharT) == 1) {
        const __m256i units = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + k));
        const __m256i letters = v::LetterLanes(units);
        const unsigned lanes = v::LaneBits(letters);
        const std::size_t row_letters = static_cast<std::size_t>(std::popcount(lanes));
        if (count + row_letters <= 2 * RekeyPeriod) {
          v::Store(out + k,
                   v::TransformRow<encipher>(units, letters, current, next, shifts + count));
          count += row_letters;
          k += 32;
          if constexpr (Derives) turns.Take<2 * TurnsPer16Units>();
        } else {
          const __m128i half = _mm256_castsi256_si128(units);
          const __m128i half_letters = _mm256_castsi256_si128(letters);
          v::Store(out + k, v::TransformRow<encipher>(half, half_letters, v::Narrow(current),
                                                      v::Narrow(next), shifts + count));
          count += static_cast<std::size_t>(std::popcount(lanes & 0xFFFFu));
          k += 16;
          if constexpr (Derives) turns.Take<TurnsPer16Units>();
        }
      } else {
        const __m128i units = v::Narrow16(in + k);
        const __m128i letters = v::LetterLanes(units);
        v::Widen16(out + k, in + k,
                   v::TransformRow<encipher>(units, letters, v::Narrow(current), v::Narrow(next),
                                             shifts + count),
                   letters);
        count += static_cast<std::size_t>(std::popcount(v::LaneBits(letters)));
        k += 16;
        if constexpr (Derives) turns.Take<TurnsPer16Units>();
      }
    }
    if (count < RekeyPeriod) {
      if constexpr (Derives) progress_ = turns.Where();
      break;
    }
    // The period is over: every alphabet moves on by one stage, as in
    // NextPeriod, with the tables made by vector steps.
    if constexpr (Derives) turns.Finish();
    count -= RekeyPeriod;
    Period* const done = stage[0];
    for (std::size_t ahead = 0; ahead + 1 < RingSize; ++ahead) stage[ahead] = stage[ahead + 1];
    stage[RingSize - 1] = done;
    Rotate();
    // The log hears of the new alphabet a few periods late, but in order
    // and before the call returns: a call out of this loop costs as much as
    // a row, and now only every few periods.
    v::Store(pending_[pending_count_].data(), v::Load16(stage[0]->letters.data()));
    v::Store(pending_[pending_count_].data() + 16, v::Load16(stage[0]->letters.data() + 16));
    if (++pending_count_ == pending_.size()) FlushLog();
    Period& following = *stage[1];
    Period& after = *stage[2];
    __m128i letters_low;
    __m128i letters_high;
    if constexpr (Derives) {
      const auto work = v::LoadTable<16>(after.work.data());
      letters_low = v::Lookup(work, v::Split(v::Load16(schedule_->turn_at().data())));
      letters_high = v::Lookup(work, v::Split(v::Load16(schedule_->turn_at().data() + 16)));
      v::Store(after.letters.data(), letters_low);
      v::Store(after.letters.data() + 16, letters_high);
    } else {
      // Straight into registers: reading the letters back from the ring
      // right after storing them would wait for the stores.
      const Alphabet alphabet = source_->Next();
      const char* const letters = alphabet.view().data();
      letters_low = v::Load16(letters);
      letters_high = _mm_srli_si128(v::Load16(letters + 10), 6);  // letters 16 to 25, then 0
      v::Store(after.letters.data(), letters_low);
      v::Store(after.letters.data() + 16, letters_high);
    }
    const __m128i thirty_one = _mm_set1_epi8(31);
    const __m128i numbers_low = v::And(v::Load16(following.letters.data()), thirty_one);
    const __m128i numbers_high = v::And(v::Load16(following.letters.data() + 16), thirty_one);
    v::Store(following.numbers.data(), numbers_low);
    v::Store(following.numbers.data() + 16, numbers_high);
    FillPositions(following);
    // The shift row: 25 numbers, then the letters after them; each store
    // writes over the padding of the one before.
    v::Store(following.shifts.data(), numbers_low);
    v::Store(following.shifts.data() + 16, numbers_high);
    v::Store(following.shifts.data() + RekeyPeriod, letters_low);
    v::Store(following.shifts.data() + RekeyPeriod + 16, letters_high);
    // The next derivation begins. Its turns that depend on the key alone
    // pick fixed places of the one just finished: one shuffle of its work
    // string, whose lanes past those turns come out 0 for the later turns to
    // fill. With a one-letter key, Begin takes the whole derivation.
    if constexpr (Derives) {
      const KeySchedule& schedule = *schedule_;
      if (schedule.length() == 1) {
        progress_ =
            schedule.Begin<Order::ByTurn>(stage[3]->work.data(), stage[4]->work.data()).Where();
      } else {
        const auto derived = v::LoadTable<16>(stage[3]->work.data());
        v::Store(stage[4]->work.data(),
                 v::Lookup(derived, v::Split(v::Load16(schedule.key_turns().data()))));
        v::Store(stage[4]->work.data() + 16,
                 v::Lookup(derived, v::Split(v::Load16(schedule.key_turns().data() + 16))));
        progress_ = {schedule.fixed_turns(), schedule.free_after_key()};
      }
    }
  }
  period_count_ = count;
  FlushLog();
  return k;
}

template <typename CharT>
void RunningAlphabet::State::TransformVector(const CharT* in, std::size_t size, CharT* out) {
  constexpr std::size_t row_units = sizeof(CharT) == 1 ? 32 : 16;
  const bool encipher = direction_ == CipherDirection::Encipher;
  auto transform_rows = [&](const CharT* from, std::size_t units, CharT* to) {
    if (source_) {
      return encipher ? TransformRows<CipherDirection::Encipher, false>(from, units, to)
                      : TransformRows<CipherDirection::Decipher, false>(from, units, to);
    }
    return encipher ? TransformRows<CipherDirection::Encipher, true>(from, units, to)
                    : TransformRows<CipherDirection::Decipher, true>(from, units, to);
  };
  const std::size_t done = transform_rows(in, size, out);
  // Less than a row is left. It goes through a zero-padded copy (0 is not a
  // letter), with room for a second row should the first go by its half.
  if (const std::size_t rest = size - done) {
    CharT row[2 * row_units] = {};
    std::memcpy(row, in + done, rest * sizeof(CharT));
    for (std::size_t k = 0; k < rest;) k += transform_rows(row + k, row_units, row + k);
    std::memcpy(out + done, row, rest * sizeof(CharT));
  }
}

#else

template <typename CharT>
void RunningAlphabet::State::TransformVector(const CharT* in, std::size_t size, CharT* out) {
  TransformPortable(in, size, out);
}

#endif  // TAVLOCK_VECTOR_PASS

template <typename CharT>
void RunningAlphabet::State::TransformUnits(const CharT* in, std::size_t size, CharT* out) {
  if (vector_) {
    TransformVector(in, size, out);
  } else {
    TransformPortable(in, size, out);
  }
}

RunningAlphabet::RunningAlphabet(CipherDirection direction, std::string_view key,
                                 std::string_view prekey_alphabet, AlphabetLog& log)
    : state_(std::make_unique<State>(direction, key, prekey_alphabet, log)) {}

RunningAlphabet::RunningAlphabet(CipherDirection direction, std::u16string_view key,
                                 std::string_view prekey_alphabet, AlphabetLog& log)
    : state_(std::make_unique<State>(direction, key, prekey_alphabet, log)) {}

RunningAlphabet::RunningAlphabet(CipherDirection direction, AlphabetSource& source,
                                 AlphabetLog& log)
    : state_(std::make_unique<State>(direction, source, log)) {}

RunningAlphabet::RunningAlphabet(RunningAlphabet&&) noexcept = default;
RunningAlphabet& RunningAlphabet::operator=(RunningAlphabet&&) noexcept = default;
RunningAlphabet::~RunningAlphabet() = default;

std::uint64_t RunningAlphabet::LettersHandled() const { return state_->LettersHandled(); }

std::string_view RunningAlphabet::CurrentAlphabet() const { return state_->CurrentAlphabet(); }

void RunningAlphabet::Transform(std::string_view piece, char* out) {
  state_->TransformUnits(piece.data(), piece.size(), out);
}

void RunningAlphabet::Transform(std::u16string_view piece, char16_t* out) {
  state_->TransformUnits(piece.data(), piece.size(), out);
}

std::string RunningAlphabet::Feed(std::string_view piece) {
  std::string out(piece.size(), '\0');
  Transform(piece, out.data());
  return out;
}

std::u16string RunningAlphabet::Feed(std::u16string_view piece) {
  std::u16string out(piece.size(), u'\0');
  Transform(piece, out.data());
  return out;
}

}  // namespace tavlock
