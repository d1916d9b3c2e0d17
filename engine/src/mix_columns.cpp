#include "mix_columns.h"

#include <array>
#include <cstring>

#include "derivation.h"

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__) && \
    !defined(TAVLOCK_PORTABLE_PASS)
#include <immintrin.h>
#define TAVLOCK_COLUMNS_AVX512 1
#define TAVLOCK_COLUMNS_TARGET __attribute__((target("avx512f,avx512cd,avx512bw,avx512vbmi")))
#else
#define TAVLOCK_COLUMNS_AVX512 0
#endif

namespace tavlock {

ColumnSchedule::ColumnSchedule(const KeySchedule& schedule) {
  for (std::size_t place = 0; place < AlphabetSize; ++place) {
    place_of_turn[schedule.turn_at()[place]] = static_cast<std::uint8_t>(place);
  }
  for (std::size_t b = 0; b < KeyMixer::PlaceBits; ++b) {
    for (std::size_t turn = 0; turn < schedule.fixed_turns(); ++turn) {
      fixed_place_bits[b] |= ((place_of_turn[turn] >> b) & 1u) << schedule.key_positions()[turn];
    }
  }
}

bool MachineMixesColumns() {
#if TAVLOCK_COLUMNS_AVX512
  // Asked once per sixteen derivations: the processor is probed once.
  static const bool runs = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512cd") &&
           __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi");
  }();
  return runs;
#else
  return false;
#endif
}

#if TAVLOCK_COLUMNS_AVX512
namespace {

constexpr std::size_t Columns = KeyMixer::Columns;
static_assert(Columns == 16, "one 32-bit lane of a 512-bit vector per column");

// The sixteen alphabets as the tables of four two-table byte lookups:
// low[g] and high[g] hold the 104 letters of lanes 4g to 4g + 3.
struct Tables {
  __m512i low[4];
  __m512i high[4];
};

// The letter at `position` of each lane's alphabet: each group of four
// lanes looks it up in its 128 bytes by one two-table byte permute, in the
// low byte of each lane.
TAVLOCK_COLUMNS_TARGET inline __m512i LetterAt(const Tables& tables, __m512i position) {
  // Lane n reads byte 26 (n mod 4) + position of its group's tables.
  const __m512i index = _mm512_add_epi32(
      position, _mm512_setr_epi32(0, 26, 52, 78, 0, 26, 52, 78, 0, 26, 52, 78, 0, 26, 52, 78));
  // The low byte of each of a group's four lanes.
  constexpr std::uint64_t Group = 0x1111;
  __m512i letters = _mm512_maskz_permutex2var_epi8(Group, tables.low[0], index, tables.high[0]);
  letters = _mm512_or_si512(letters, _mm512_maskz_permutex2var_epi8(Group << 16, tables.low[1],
                                                                    index, tables.high[1]));
  letters = _mm512_or_si512(letters, _mm512_maskz_permutex2var_epi8(Group << 32, tables.low[2],
                                                                    index, tables.high[2]));
  return _mm512_or_si512(letters, _mm512_maskz_permutex2var_epi8(Group << 48, tables.low[3],
                                                                 index, tables.high[3]));
}

// The derivation of derivation.h, turn by turn, in sixteen lanes at once:
// the marks, the start positions and the search for the first clear mark
// are the same bit operations in every lane, and the letter at the position
// found is looked up in each lane's own alphabet. A turn of one derivation
// costs about as many instructions as a turn of sixteen here, so the
// derivations of a dictionary attack's pairs cost a fraction of one
// KeyMixer::Mix each: analysis_bench speed, "KeyMixer::MixColumns", 2.0 to
// 2.7 x KeyMixer::Mix alphabets per second in the same run.
TAVLOCK_COLUMNS_TARGET void Mix16(const KeySchedule& schedule, const ColumnSchedule& columns,
                                  const char* from, KeyMixer::MixedColumns& out) {
  Tables tables;
  for (std::size_t group = 0; group < 4; ++group) {
    const char* const four = from + 4 * AlphabetSize * group;
    tables.low[group] = _mm512_loadu_si512(four);
    // The group's last 40 bytes; the load reads nothing past them.
    tables.high[group] = _mm512_maskz_loadu_epi8((1ull << (4 * AlphabetSize - 64)) - 1, four + 64);
  }
  // FromStartByValue, by a letter code's low five bits.
  const __m512i from_start_low = _mm512_loadu_si512(FromStartByValue.data());
  const __m512i from_start_high = _mm512_loadu_si512(FromStartByValue.data() + 16);

  const std::size_t length = schedule.length();
  const std::size_t fixed = schedule.fixed_turns();
  __m512i chosen[AlphabetSize];  // G, turn by turn, a letter in each lane's low byte
  for (std::size_t turn = 0; turn < fixed; ++turn) {
    chosen[turn] = LetterAt(tables, _mm512_set1_epi32(schedule.key_positions()[turn]));
  }
  // Each turn marks one position of the alphabet derived from; its letter
  // lands at the turn's place. place_bits[b] collects the positions whose
  // letter's place has bit b set.
  const std::array<std::uint8_t, AlphabetSize>& place_of_turn = columns.place_of_turn;
  __m512i place_bits[KeyMixer::PlaceBits];
  for (std::size_t b = 0; b < KeyMixer::PlaceBits; ++b) {
    place_bits[b] = _mm512_set1_epi32(static_cast<int>(columns.fixed_place_bits[b]));
  }
  __m512i unmarked = _mm512_set1_epi32(static_cast<int>(schedule.unmarked_after_key()));
  const __m512i zero = _mm512_setzero_si512();
  const __m512i top_bit = _mm512_set1_epi32(31);
  for (std::size_t turn = fixed; turn < AlphabetSize; ++turn) {
    const __m512i from_start =
        _mm512_permutex2var_epi32(from_start_low, chosen[turn - length], from_start_high);
    const __m512i at_or_after = _mm512_and_si512(unmarked, from_start);
    const __mmask16 any = _mm512_test_epi32_mask(at_or_after, at_or_after);
    const __m512i candidates = _mm512_mask_blend_epi32(any, unmarked, at_or_after);
    const __m512i taken = _mm512_and_si512(candidates, _mm512_sub_epi32(zero, candidates));
    unmarked = _mm512_xor_si512(unmarked, taken);
    // Unrolled, so that the slices stay in registers from turn to turn.
    const unsigned place = place_of_turn[turn];
#if defined(__GNUC__)
#pragma GCC unroll 5
#endif
    for (std::size_t b = 0; b < KeyMixer::PlaceBits; ++b) {
      const auto lanes = static_cast<__mmask16>(0u - ((place >> b) & 1u));
      place_bits[b] = _mm512_mask_or_epi32(place_bits[b], lanes, place_bits[b], taken);
    }
    chosen[turn] = LetterAt(tables, _mm512_sub_epi32(top_bit, _mm512_lzcnt_epi32(taken)));
  }

  // Each turn's letters to their place.
  const std::array<std::uint8_t, 32>& turn_at = schedule.turn_at();
  for (std::size_t place = 0; place < AlphabetSize; ++place) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out.letters[place].data()),
                     _mm512_mask_cvtepi32_epi8(_mm_setzero_si128(), 0xFFFF,
                                               chosen[turn_at[place]]));
  }
  for (std::size_t b = 0; b < KeyMixer::PlaceBits; ++b) {
    _mm512_storeu_si512(out.place_bits[b].data(), place_bits[b]);
  }
}

}  // namespace
#endif

bool MixColumnsInVectors(const KeySchedule& schedule, const ColumnSchedule& columns,
                         const char* from, KeyMixer::MixedColumns& out) {
#if TAVLOCK_COLUMNS_AVX512
  if (!MachineMixesColumns()) return false;
  Mix16(schedule, columns, from, out);
  return true;
#else
  (void)schedule;
  (void)columns;
  (void)from;
  (void)out;
  return false;
#endif
}

}  // namespace tavlock
