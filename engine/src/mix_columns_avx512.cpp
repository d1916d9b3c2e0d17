// KeyMixer::MixColumns on AVX-512, one group of sixteen lanes. Built with
// -mavx512f -mavx512cd -mavx512bw -mavx512vbmi (engine/CMakeLists.txt); run
// only where RunsColumns says so.
#include "lane_sets.h"
#include "mix_columns.h"

#if TAVLOCK_LANES_X86
#include "derivation.h"
#include "lanes_avx512.h"
#include "mix_columns_lanes.h"

namespace tavlock {
namespace {

using Lanes = lanes::Avx512;

// The sixteen alphabets as the tables of four two-table byte lookups:
// low[g] and high[g] hold the 104 letters of lanes 4g to 4g + 3. An entry
// is a letter's code in the low byte of its lane.
class Letters {
 public:
  explicit Letters(const char* from)
      : from_start_low_(_mm512_loadu_si512(FromStartByValue.data())),
        from_start_high_(_mm512_loadu_si512(FromStartByValue.data() + 16)) {
    for (std::size_t group = 0; group < 4; ++group) {
      const char* const four = from + 4 * AlphabetSize * group;
      low_[group] = _mm512_loadu_si512(four);
      // The group's last 40 bytes; the load reads nothing past them.
      high_[group] = _mm512_maskz_loadu_epi8((1ull << (4 * AlphabetSize - 64)) - 1, four + 64);
    }
  }
  // Each group of four lanes looks its letter up in its 128 bytes by one
  // two-table byte permute, into the low byte of each lane.
  __m512i At(std::size_t /*group: one of sixteen lanes*/, __m512i taken) const {
    // Lane n reads byte 26 (n mod 4) + position of its group's tables.
    const __m512i index = _mm512_add_epi32(
        Lanes::BitNumber(taken),
        _mm512_setr_epi32(0, 26, 52, 78, 0, 26, 52, 78, 0, 26, 52, 78, 0, 26, 52, 78));
    constexpr std::uint64_t Group = 0x1111;  // the low byte of each of a group's four lanes
    __m512i letters = _mm512_maskz_permutex2var_epi8(Group, low_[0], index, high_[0]);
    for (std::size_t group = 1; group < 4; ++group) {
      letters = _mm512_or_si512(
          letters,
          _mm512_maskz_permutex2var_epi8(Group << (16 * group), low_[group], index, high_[group]));
    }
    return letters;
  }
  __m512i AtEvery(std::size_t group, std::size_t position) const {
    return At(group, _mm512_set1_epi32(static_cast<int>(1u << position)));
  }
  // FromStartByValue, by a letter code's low five bits.
  __m512i FromStart(__m512i entry) const {
    return _mm512_permutex2var_epi32(from_start_low_, entry, from_start_high_);
  }
  static void Store(char* at, const __m512i (&entries)[1]) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at), _mm512_cvtepi32_epi8(entries[0]));
  }

 private:
  __m512i from_start_low_;
  __m512i from_start_high_;
  __m512i low_[4];
  __m512i high_[4];
};

}  // namespace

void MixColumnsAvx512(const KeySchedule& schedule, const ColumnSchedule& columns, const char* from,
                      KeyMixer::MixedColumns& out) {
  MixInLanes<Lanes, Letters>(schedule, columns, from, out);
}

}  // namespace tavlock
#endif
