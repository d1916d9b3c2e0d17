// KeyMixer::MixColumns on AVX2, two groups of eight lanes. Built with
// -mavx2 (engine/CMakeLists.txt); run only where RunsColumns says so.
#include "lane_sets.h"
#include "mix_columns.h"

#if TAVLOCK_LANES_X86
#include "derivation.h"
#include "lanes_avx2.h"
#include "mix_columns_lanes.h"

namespace tavlock {
namespace {

using Lanes = lanes::Avx2;

// A lane's letter is gathered by its position: the gather is AVX2's one
// lookup by a lane's own index. It reads four bytes a lane: the first group
// the four from the letter on, the second the four up to it, so that
// neither reads outside the sixteen alphabets. An entry is the letter's
// code. Reading the start positions from bit slices of each alphabet by the
// position's bit instead (20 steps a lookup) cost more: analysis_bench
// speed, "KeyMixer::MixColumns" on AVX2 (AMD EPYC), 0.88 against 1 for the
// gathers' rate in the same run; so did gathering from a table of each
// letter's positions from its start, made on every call (0.94), and eight
// loads by the positions stored (0.95).
class Letters {
 public:
  explicit Letters(const char* from) : from_(from) {}
  __m256i At(std::size_t group, __m256i taken) const {
    // Lane n of the group reads byte 26 (8 group + n) + position.
    const __m256i first =
        _mm256_add_epi32(_mm256_setr_epi32(0, 26, 52, 78, 104, 130, 156, 182),
                         _mm256_set1_epi32(static_cast<int>(Lanes::Width * AlphabetSize * group) -
                                           (group == 0 ? 0 : 3)));
    const __m256i bytes = _mm256_i32gather_epi32(
        reinterpret_cast<const int*>(from_), _mm256_add_epi32(first, Lanes::BitNumber(taken)), 1);
    return group == 0 ? _mm256_and_si256(bytes, _mm256_set1_epi32(0xFF))
                      : _mm256_srli_epi32(bytes, 24);
  }
  // The same position in every lane: eight loads cost less than a gather
  // (analysis_bench speed, "KeyMixer::MixColumns": 1.47 against 1.36 x
  // KeyMixer::Mix alphabets/s, same run).
  __m256i AtEvery(std::size_t group, std::size_t position) const {
    const char* const at = from_ + Lanes::Width * AlphabetSize * group + position;
    const auto letter = [at](std::size_t n) {
      return static_cast<unsigned char>(at[AlphabetSize * n]);
    };
    return _mm256_setr_epi32(letter(0), letter(1), letter(2), letter(3), letter(4), letter(5),
                             letter(6), letter(7));
  }
  static __m256i FromStart(__m256i entry) {
    // StartPosition: the letter (less "A") plus 14, wrapped round 26.
    __m256i start = _mm256_sub_epi32(entry, _mm256_set1_epi32('A' - (AlphabetSize / 2 + 1)));
    start = _mm256_min_epu32(start, _mm256_sub_epi32(start, _mm256_set1_epi32(AlphabetSize)));
    const __m256i all = _mm256_set1_epi32(static_cast<int>(AllPositions));
    return _mm256_and_si256(_mm256_sllv_epi32(all, start), all);
  }
  // Both groups' letters packed to bytes at once.
  static void Store(char* at, const __m256i (&entries)[2]) {
    const __m256i words = _mm256_packus_epi32(entries[0], entries[1]);
    // Four letters in each of four dwords: the first group's first and last
    // four, then the second's.
    const __m256i bytes = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(words, words),
                                                      _mm256_setr_epi32(0, 4, 1, 5, 0, 0, 0, 0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at), _mm256_castsi256_si128(bytes));
  }

 private:
  const char* from_;
};

}  // namespace

void MixColumnsAvx2(const KeySchedule& schedule, const ColumnSchedule& columns, const char* from,
                    KeyMixer::MixedColumns& out) {
  MixInLanes<Lanes, Letters>(schedule, columns, from, out);
}

}  // namespace tavlock
#endif
