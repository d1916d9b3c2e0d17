/*
 * Keeps one prepared key and derives alphabets from it, singly or a batch of Columns at a time. A
 * batch goes to a vector path when one is built in and can run, and otherwise through the single
 * derivation, column by column. The prepared state is only read after construction.
 */
#include "tavlock/key_mixer.h"

#include "derived_alphabet.h"
#include "lane_sets.h"
#include "mix_columns.h"
#include "prepared_key.h"

namespace tavlock {

// The key's schedule and its length's derivation, made once. BM_KeyMixerMixEach
// (one mixer, 256 unrelated alphabets) against BM_MixAlphabet in the same
// run: 27.5 against 109 ns per alphabet with a 9-letter key, 11.6 against
// 148 with 26 letters.
class KeyMixer::State : public PreparedKey {
 public:
  // The base is constructed before the member, so schedule() is ready when `columns` is made from
  // it.
  explicit State(std::string_view key) : PreparedKey(key), columns(schedule()) {}
  ColumnSchedule columns;
};

KeyMixer::KeyMixer(std::string_view key) : state_(std::make_unique<State>(key)) {}

// A move takes the state along and leaves the source without any; it must be assigned to again
// before it mixes.
KeyMixer::KeyMixer(KeyMixer&&) noexcept = default;
KeyMixer& KeyMixer::operator=(KeyMixer&&) noexcept = default;
// Defaulted here, where State is complete, because unique_ptr needs the full type to delete it.
KeyMixer::~KeyMixer() = default;

Alphabet KeyMixer::Mix(const Alphabet& from) const {
  Alphabet to;
  state_->Mix(from.view().data(), LettersOf(to));
  return to;
}

Alphabet KeyMixer::Mix(const Alphabet& from,
                       std::array<std::uint8_t, AlphabetSize>& positions) const {
  Alphabet to;
  state_->Mix(from.view().data(), LettersOf(to), positions.data());
  return to;
}

void KeyMixer::MixColumns(std::span<const Alphabet, Columns> from, MixedColumns& out) const {
  MixColumns(from, out, tavlock::ColumnVectorSet());
}

void KeyMixer::MixColumns(std::span<const Alphabet, Columns> from, MixedColumns& out,
                          VectorSet set) const {
  MixColumnsPath path = nullptr;
#if TAVLOCK_LANES_X86
  if (set == VectorSet::Avx512) path = MixColumnsAvx512;
  if (set == VectorSet::Avx2) path = MixColumnsAvx2;
#endif
#if TAVLOCK_LANES_WASM
  if (set == VectorSet::WasmSimd) path = MixColumnsWasmSimd;
#endif
  // A set without a path in this build, or one RunsColumns turns down, is not an error: it falls
  // through to the loop below.
  if (path != nullptr && tavlock::RunsColumns(set)) {
    // One pointer covers the whole span: an Alphabet is exactly its 26 letters, so alphabet n
    // starts 26 * n bytes in.
    path(state_->schedule(), state_->columns, from.data()->view().data(), out);
    return;
  }
  // The bits are only ORed in below, so whatever an earlier batch left in `out` must be cleared
  // first.
  for (std::array<std::uint32_t, Columns>& slice : out.place_bits) slice.fill(0);
  std::array<std::uint8_t, AlphabetSize> positions;
  for (std::size_t n = 0; n < Columns; ++n) {
    Alphabet to;
    state_->Mix(from[n].view().data(), LettersOf(to), positions.data());
    for (std::size_t place = 0; place < AlphabetSize; ++place) out.letters[place][n] = to[place];
    for (std::size_t q = 0; q < AlphabetSize; ++q) {
      const unsigned place = positions[static_cast<std::size_t>(from[n][q] - 'A')];
      for (std::size_t b = 0; b < PlaceBits; ++b) {
        // Bit q of slice b tells whether bit b is set in the place where the source's letter q
        // lands. If letter 3 lands at place 18 (binary 10010), bit 3 is set in slices 1 and 4.
        out.place_bits[b][n] |= ((place >> b) & 1u) << q;
      }
    }
  }
}

Alphabet KeyMixer::MixedColumns::Column(std::size_t n) const {
  // The letters of a derivation: a permutation of A to Z, not checked again.
  Alphabet alphabet;
  char* const to = LettersOf(alphabet);
  // `letters` is stored by place and then by column, so one alphabet is picked out across the
  // rows.
  for (std::size_t place = 0; place < AlphabetSize; ++place) to[place] = letters[place][n];
  return alphabet;
}

// The qualifier is needed: unqualified, the name would find this member and call itself without
// end.
VectorSet KeyMixer::ColumnVectorSet() { return tavlock::ColumnVectorSet(); }
bool KeyMixer::RunsColumns(VectorSet set) { return tavlock::RunsColumns(set); }
bool KeyMixer::ColumnsInVectors() { return ColumnVectorSet() != VectorSet::None; }

}  // namespace tavlock
