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

// Each letter of the sixteen alphabets as an entry that a turn takes whole:
// the positions at or after its start position (bits 0 to 25, as
// FromStartByValue has them) and its letter, less "A", in bits 27 to 31. A
// lane's entry is gathered by its position: the gather is AVX2's one lookup
// by a lane's own index. Reading the start positions from bit slices of
// each alphabet by the position's bit instead (20 steps a lookup) cost more:
// analysis_bench speed, "KeyMixer::MixColumns" on AVX2 (AMD EPYC), 0.88
// against 1 for the gathers' rate in the same run.
class Letters {
 public:
  explicit Letters(const char* from) {
    const __m256i all = _mm256_set1_epi32(static_cast<int>(AllPositions));
    for (std::size_t at = 0; at < Count; at += Lanes::Width) {
      const __m256i letter = _mm256_sub_epi32(Lanes::LoadBytes(from + at), _mm256_set1_epi32('A'));
      // StartPosition: the letter plus 14, wrapped round 26.
      __m256i start = _mm256_add_epi32(letter, _mm256_set1_epi32(AlphabetSize / 2 + 1));
      start = _mm256_min_epu32(start, _mm256_sub_epi32(start, _mm256_set1_epi32(AlphabetSize)));
      const __m256i from_start = _mm256_and_si256(_mm256_sllv_epi32(all, start), all);
      Lanes::Store(entries_.data() + at,
                   _mm256_or_si256(from_start, _mm256_slli_epi32(letter, 27)));
    }
  }
  __m256i At(std::size_t group, __m256i taken) const {
    // Lane n of the group reads entry 26 (8 group + n) + position.
    const __m256i first =
        _mm256_add_epi32(_mm256_setr_epi32(0, 26, 52, 78, 104, 130, 156, 182),
                         _mm256_set1_epi32(static_cast<int>(Lanes::Width * AlphabetSize * group)));
    return _mm256_i32gather_epi32(reinterpret_cast<const int*>(entries_.data()),
                                  _mm256_add_epi32(first, Lanes::BitNumber(taken)), 4);
  }
  static __m256i FromStart(__m256i entry) { return entry; }  // the marks read bits 0 to 25
  static void Store(char* at, __m256i entry) {
    Lanes::StoreBytes(at, _mm256_add_epi32(_mm256_srli_epi32(entry, 27), _mm256_set1_epi32('A')));
  }

 private:
  static constexpr std::size_t Count = KeyMixer::Columns * AlphabetSize;
  alignas(32) std::array<std::uint32_t, Count> entries_;
};

}  // namespace

void MixColumnsAvx2(const KeySchedule& schedule, const ColumnSchedule& columns, const char* from,
                    KeyMixer::MixedColumns& out) {
  MixInLanes<Lanes, Letters>(schedule, columns, from, out);
}

}  // namespace tavlock
#endif
