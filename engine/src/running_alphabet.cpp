#include "tavlock/running_alphabet.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <optional>

#include "ascii.h"
#include "derivation.h"
#include "key_schedule.h"
#include "vector_pass.h"

namespace tavlock {
namespace {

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

// An alphabet with the lookup tables its letters are transformed with, each
// padded to whole 16-byte rows.
struct AlphabetTables {
  // G of the derivation that gave this alphabet: its letters in the order
  // the turns chose them.
  alignas(16) std::array<char, 32> chosen{};
  alignas(16) std::array<char, 32> letters{};  // [26, 32) stay 0
  // Letter values, 1 for "A" to 26 for "Z": values[pos] is
  // letters[pos] & 31.
  alignas(16) std::array<std::uint8_t, 32> values{};
  // Deciphering looks letters up by value: positions[value] is the
  // zero-based position of the letter of that value.
  alignas(16) std::array<std::uint8_t, 32> positions{};
  // The shift entries: shifts[j] is the value of the letter that shifts the
  // j-th letter counted from the period's start (the shift plus one) for j
  // below 25, and past that the next alphabet's letters themselves, so that
  // the letters of a row, from any point inside the period on, find their
  // shifts in one run of entries. An entry above 31 is therefore a letter
  // of the next alphabet, its code 65 to 90, whose low five bits are again
  // the shift plus one.
  alignas(16) std::array<std::uint8_t, 64> shifts{};
};

// Deciphering's table, from the letter values: a scatter no vector step
// does, so one store per letter, unrolled.
inline void FillPositions(AlphabetTables& tables) {
#if defined(__GNUC__)
#pragma GCC unroll 26
#endif
  for (std::size_t pos = 0; pos < AlphabetSize; ++pos) {
    tables.positions[tables.values[pos]] = static_cast<std::uint8_t>(pos);
  }
}

// The steps of a period's end that a processor can do a better way, done
// one letter at a time: what every processor runs.
struct ScalarSteps {
  static constexpr bool DefersLog = false;
  // An alphabet's letters in position order, where they lie.
  using Letters = const char*;

  // The letters in position order from G: the pieces joined last first.
  static Letters Arrange(const char* chosen, const std::uint8_t* turn_at, char* letters) {
    for (std::size_t pos = 0; pos < AlphabetSize; ++pos) letters[pos] = chosen[turn_at[pos]];
    return letters;
  }
  static Letters Take(const Alphabet& alphabet, char* letters) {
    std::memcpy(letters, alphabet.view().data(), AlphabetSize);
    return letters;
  }
  // The lookup tables of `tables`, from its letters and `next`, the letters
  // of the alphabet after it.
  static void FillTables(AlphabetTables& tables, Letters next, bool decipher) {
    for (std::size_t pos = 0; pos < tables.values.size(); ++pos) {
      tables.values[pos] = static_cast<std::uint8_t>(tables.letters[pos] & 31);
    }
    if (decipher) FillPositions(tables);
    std::memcpy(tables.shifts.data(), tables.values.data(), RekeyPeriod);
    std::memcpy(tables.shifts.data() + RekeyPeriod, next, AlphabetSize);
  }
  // Begins the derivation from the alphabet whose G is `before` into
  // `chosen`.
  static Progress BeginDerivation(const KeySchedule& schedule, const char* before, char* chosen) {
    return Begin<Order::ByTurn>(schedule, before, chosen).Where();
  }
};

#if TAVLOCK_VECTOR_PASS
namespace v = detail::vector;

// With a one-letter key the whole derivation is taken at once (see
// Turns::FinishOneLetterKey), out of the row loop: inlined there, its code
// would crowd the loop's registers.
[[gnu::noinline]] TAVLOCK_VECTOR_TARGET Progress BeginOneLetterKey(const KeySchedule& schedule,
                                                                   const char* before,
                                                                   char* chosen) {
  return Begin<Order::ByTurn>(schedule, before, chosen).Where();
}

// The same steps by 16-byte rows, built for the processors the vector path
// runs on. They keep an alphabet's letters in registers on their way from
// one step to the next: reading bytes back as a 16-byte row right after
// storing them would wait for the stores.
struct VectorSteps {
  // The log hears of each alphabet a few periods late, but in order and
  // before the pass's call returns: a call out of the row loop costs as
  // much as a row, and now only every few periods.
  static constexpr bool DefersLog = true;
  struct Letters {
    v::Row16 low;   // letters 0 to 15
    v::Row16 high;  // letters 16 to 25, then 0
  };

  TAVLOCK_VECTOR_TARGET static Letters Arrange(const char* chosen, const std::uint8_t* turn_at,
                                               char* letters) {
    // A 32-entry lookup of G by turn_at, whose 0xFF padding reads as 0.
    const auto by_turn = v::LoadTable<16>(chosen);
    const Letters arranged{v::Lookup(by_turn, v::Split(v::Load16(turn_at))),
                           v::Lookup(by_turn, v::Split(v::Load16(turn_at + 16)))};
    v::Store(letters, arranged.low);
    v::Store(letters + 16, arranged.high);
    return arranged;
  }
  TAVLOCK_VECTOR_TARGET static Letters Take(const Alphabet& alphabet, char* letters) {
    const char* const from = alphabet.view().data();
    // A row loaded from letter 16 on would read past the 26 letters; the
    // row loaded from letter 10 on ends with letters 16 to 25, and shifted
    // down by 6 bytes it holds them first, zeros after.
    const Letters taken{v::Load16(from), v::ShiftDown<6>(v::Load16(from + 10))};
    v::Store(letters, taken.low);
    v::Store(letters + 16, taken.high);
    return taken;
  }
  TAVLOCK_VECTOR_TARGET static void FillTables(AlphabetTables& tables, const Letters& next,
                                               bool decipher) {
    // The letters were stored a period ago: reading them back costs nothing.
    const v::Row16 thirty_one = v::Splat<v::Row16>(31);
    const v::Row16 values_low = v::And(v::Load16(tables.letters.data()), thirty_one);
    const v::Row16 values_high = v::And(v::Load16(tables.letters.data() + 16), thirty_one);
    v::Store(tables.values.data(), values_low);
    v::Store(tables.values.data() + 16, values_high);
    if (decipher) FillPositions(tables);
    // The shift entries: 25 values, then the next letters; each store
    // writes over the padding of the one before.
    v::Store(tables.shifts.data(), values_low);
    v::Store(tables.shifts.data() + 16, values_high);
    v::Store(tables.shifts.data() + RekeyPeriod, next.low);
    v::Store(tables.shifts.data() + RekeyPeriod + 16, next.high);
  }
  TAVLOCK_VECTOR_TARGET static Progress BeginDerivation(const KeySchedule& schedule,
                                                        const char* before, char* chosen) {
    if (schedule.length() == 1) return BeginOneLetterKey(schedule, before, chosen);
    // The fixed turns copy letters from fixed places of G before: one
    // lookup of it by key_turns, whose 0xFF padding leaves 0 in the places
    // of the later turns, which overwrite them.
    const auto by_turn = v::LoadTable<16>(before);
    v::Store(chosen, v::Lookup(by_turn, v::Split(v::Load16(schedule.key_turns().data()))));
    v::Store(chosen + 16,
             v::Lookup(by_turn, v::Split(v::Load16(schedule.key_turns().data() + 16))));
    return {schedule.fixed_turns(), schedule.unmarked_after_key()};
  }
};
#endif

}  // namespace

class RunningAlphabet::State {
 public:
  template <typename KeyView>
  State(CipherDirection direction, KeyView key, std::string_view prekey_alphabet, AlphabetLog& log)
      : direction_(direction), schedule_(std::in_place, key), log_(log), vector_(UseVectorPath()) {
    Start(prekey_alphabet);
  }
  State(CipherDirection direction, AlphabetSource& source, AlphabetLog& log)
      : direction_(direction), source_(&source), log_(log), vector_(UseVectorPath()) {
    StartFromSource();
  }

  template <typename CharT>
  void TransformUnits(const CharT* in, std::size_t size, CharT* out);

  std::uint64_t LettersHandled() const { return periods_ * RekeyPeriod + period_count_; }
  std::string_view CurrentAlphabet() const { return {Slot(0).letters.data(), AlphabetSize}; }

 private:
  // Alphabets are derived ahead of use: the sequence of alphabets does not
  // depend on the text, and a derivation is a long chain of dependent steps,
  // best spread over the letters transformed meanwhile. Each alphabet moves
  // through the ring one stage a period, its tables made from letters written
  // a period before (reading bytes back as a 16-byte row right after storing
  // them one by one has to wait for the stores). By places after the current
  // alphabet, the stages are:
  //   0, 1  the current and the next alphabet, with all their tables;
  //   2     letters in position order;
  //   3     G only, as derived;
  //   4     being derived, a few turns at a time.
  // A pass fed by a source takes each alphabet from it into stage 2 and
  // leaves stages 3 and 4 unused. The log still hears of each alphabet only
  // when the pass reaches it.
  static constexpr std::size_t RingSize = 5;
  // The ring's tables by stage.
  using Stages = std::array<AlphabetTables*, RingSize>;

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
  // The end of a period, once the derivation in progress is done: every
  // alphabet moves on by one stage, and each stage's work is done on the
  // alphabet that reached it. Both paths end their periods here, each with
  // its own Steps; `stage` is the caller's view of the ring.
  template <typename Steps, bool Derives>
  TAVLOCK_ALWAYS_INLINE void EndPeriod(Stages& stage);
  // The portable path's end of a period.
  void NextPeriod();
  void FlushLog();
  // The tables of the alphabet `ahead` places on, from its letters and
  // those of the one after it.
  void FillTables(std::size_t ahead);
  Stages CurrentStages() {
    Stages stage;
    for (std::size_t ahead = 0; ahead < RingSize; ++ahead) stage[ahead] = &Slot(ahead);
    return stage;
  }
  AlphabetTables& Slot(std::size_t ahead) {
    const std::size_t at = current_ + ahead;
    return ring_[at < RingSize ? at : at - RingSize];
  }
  const AlphabetTables& Slot(std::size_t ahead) const {
    const std::size_t at = current_ + ahead;
    return ring_[at < RingSize ? at : at - RingSize];
  }

  CipherDirection direction_;
  std::optional<KeySchedule> schedule_;  // empty when a source gives the alphabets
  AlphabetSource* source_ = nullptr;
  AlphabetLog& log_;
  bool vector_;  // whether this machine runs the vector path
  std::array<AlphabetTables, RingSize> ring_{};
  std::size_t current_ = 0;       // ring_[current_] holds the current alphabet
  Progress progress_;             // of the derivation into Slot(4), if any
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
  const KeySchedule& schedule = *schedule_;
  Derive(schedule, prekey.view().data(), Slot(0).letters.data());
  log_.Append(CurrentAlphabet());
  Derive(schedule, Slot(0).letters.data(), Slot(1).letters.data());
  Derive(schedule, Slot(1).letters.data(), Slot(2).letters.data());
  Begin<Order::ByPosition>(schedule, Slot(2).letters.data(), Slot(3).chosen.data()).Finish();
  FillTables(0);
  FillTables(1);
  progress_ = ScalarSteps::BeginDerivation(schedule, Slot(3).chosen.data(), Slot(4).chosen.data());
}

// The same for a pass fed by a source, which fills stages 0 to 2 only.
void RunningAlphabet::State::StartFromSource() {
  ScalarSteps::Take(source_->Next(), Slot(0).letters.data());
  log_.Append(CurrentAlphabet());
  ScalarSteps::Take(source_->Next(), Slot(1).letters.data());
  ScalarSteps::Take(source_->Next(), Slot(2).letters.data());
  FillTables(0);
  FillTables(1);
}

void RunningAlphabet::State::FillTables(std::size_t ahead) {
  ScalarSteps::FillTables(Slot(ahead), Slot(ahead + 1).letters.data(),
                          direction_ == CipherDirection::Decipher);
}

void RunningAlphabet::State::FlushLog() {
  const std::size_t pending = pending_count_;
  pending_count_ = 0;  // first: should the log throw, nothing is handed over twice
  for (std::size_t i = 0; i < pending; ++i) log_.Append({pending_[i].data(), AlphabetSize});
}

template <typename Steps, bool Derives>
void RunningAlphabet::State::EndPeriod(Stages& stage) {
  AlphabetTables* const done = stage[0];
  for (std::size_t ahead = 0; ahead + 1 < RingSize; ++ahead) stage[ahead] = stage[ahead + 1];
  stage[RingSize - 1] = done;
  current_ = current_ + 1 < RingSize ? current_ + 1 : 0;
  ++periods_;
  // Stage 0: the current alphabet, handed to the log.
  if constexpr (Steps::DefersLog) {
    std::memcpy(pending_[pending_count_].data(), stage[0]->letters.data(), pending_[0].size());
    if (++pending_count_ == pending_.size()) FlushLog();
  } else {
    log_.Append(CurrentAlphabet());
  }
  // Stage 2: the letters in position order, from G or from the source.
  typename Steps::Letters after;
  if constexpr (Derives) {
    after = Steps::Arrange(stage[2]->chosen.data(), schedule_->turn_at().data(),
                           stage[2]->letters.data());
  } else {
    after = Steps::Take(source_->Next(), stage[2]->letters.data());
  }
  // Stage 1: the tables.
  Steps::FillTables(*stage[1], after, direction_ == CipherDirection::Decipher);
  // Stage 4: the next derivation begins, from G of stage 3.
  if constexpr (Derives) {
    progress_ =
        Steps::BeginDerivation(*schedule_, stage[3]->chosen.data(), stage[4]->chosen.data());
  }
}

void RunningAlphabet::State::NextPeriod() {
  Stages stage = CurrentStages();
  if (source_) {
    EndPeriod<ScalarSteps, false>(stage);
  } else {
    Resume<Order::ByTurn>(*schedule_, progress_, stage[3]->chosen.data(), stage[4]->chosen.data())
        .Finish();
    EndPeriod<ScalarSteps, true>(stage);
  }
}

// Every unit goes through the same arithmetic, letter or not, and the letter
// mask keeps the result for letters only: prose mixes letters and blanks too
// irregularly for a branch to predict well.
template <typename CharT>
void RunningAlphabet::State::TransformPortable(const CharT* in, std::size_t size, CharT* out) {
  const bool encipher = direction_ == CipherDirection::Encipher;
  std::size_t count = period_count_;
  const AlphabetTables* period = &Slot(0);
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
      number = period->values[static_cast<unsigned>(back < 0 ? back + 26 : back)];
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

// The portable pass's loop, a row of units at a time: the same lookups, by
// shuffles of 32-entry tables, for every unit of the row at once. Against
// the portable pass (BM_TransformEncipher, engine_bench against
// engine_bench_portable, same run): 140 against 760 us per 256 KiB with a
// 26-letter key, 389 against 970 with 9 letters, 923 against 1545 with one.
// On x86 built for AVX2 (the declaration carries no target; only this
// definition exists), byte texts by rows of 32 (vector_rows.h's
// TransformBytes). In the page's WebAssembly, with SIMD, byte texts by rows
// of 16; against the portable pass there (bench/web/pass_bench.mjs, same
// run): 300 against 1135 us per 256 KiB with 26 letters, 603 against 1397
// with 9, 1175 against 1947 with one. UTF-16 texts go by rows of 16
// everywhere. Each row also takes a few turns of the derivation in
// progress: its steps and the row's are independent, and interleaved in the
// instruction stream the processor runs them side by side. Everything the
// loop carries (tables, counts, the derivation's state, the ring's stages)
// stays in locals. A pass fed by a source takes no turns: it takes each
// alphabet from the source when a period ends.
template <CipherDirection Direction, bool Derives, typename CharT>
TAVLOCK_VECTOR_TARGET std::size_t RunningAlphabet::State::TransformRows(const CharT* in,
                                                                        std::size_t size,
                                                                        CharT* out) {
  constexpr bool encipher = Direction == CipherDirection::Encipher;
  constexpr std::size_t row_units = sizeof(CharT) == 1 ? v::ByteRowBytes : 16;
  Stages stage = CurrentStages();
  std::size_t count = period_count_;
  std::size_t k = 0;
  for (;;) {
    // Enciphering looks up letter values by position, deciphering positions
    // by value; the next alphabet's table serves the letters of a row past
    // the period's end.
    const auto current = v::LoadTable<v::ByteRowBytes>(encipher ? stage[0]->values.data()
                                                                : stage[0]->positions.data());
    const auto next = v::LoadTable<v::ByteRowBytes>(encipher ? stage[1]->values.data()
                                                             : stage[1]->positions.data());
    const std::uint8_t* const shifts = stage[0]->shifts.data();
    Turns<Order::ByTurn> turns{};
    if constexpr (Derives) {
      turns = Resume<Order::ByTurn>(*schedule_, progress_, stage[3]->chosen.data(),
                                    stage[4]->chosen.data());
    }
    while (k + row_units <= size && count < RekeyPeriod) {
      std::size_t done;
      if constexpr (sizeof(CharT) == 1) {
        done = v::TransformBytes<encipher>(in + k, out + k, current, next, shifts, count);
      } else {
        done = v::TransformUnits<encipher>(in + k, out + k, current, next, shifts, count);
      }
      k += done;
      if constexpr (Derives) {
        if (done > 16) {
          turns.Take<2 * TurnsPer16Units>();
        } else {
          turns.Take<TurnsPer16Units>();
        }
      }
    }
    if (count < RekeyPeriod) {
      if constexpr (Derives) progress_ = turns.Where();
      break;
    }
    if constexpr (Derives) turns.Finish();
    count -= RekeyPeriod;
    EndPeriod<VectorSteps, Derives>(stage);
  }
  period_count_ = count;
  FlushLog();
  return k;
}

template <typename CharT>
void RunningAlphabet::State::TransformVector(const CharT* in, std::size_t size, CharT* out) {
  constexpr std::size_t row_units = sizeof(CharT) == 1 ? v::ByteRowBytes : 16;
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
