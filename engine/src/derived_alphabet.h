// Where the engine writes the letters of an Alphabet it derives.
#pragma once

#include <type_traits>

#include "tavlock/alphabet.h"

namespace tavlock {

static_assert(std::is_trivially_copyable_v<Alphabet> && std::is_standard_layout_v<Alphabet> &&
                  sizeof(Alphabet) == AlphabetSize,
              "an Alphabet is its 26 letters and nothing else");

// The 26 letters of `alphabet`, for a derivation to write in place. A
// derivation only rearranges the letters of an alphabet checked on the way
// in, so what it writes is a permutation of A to Z again. Writing in place
// rather than into a buffer copied afterwards spares reading back, as one
// wide load, bytes just stored one by one: that load waits for the stores
// (BM_KeyScheduleMix/key:26 went from 27 to 44 ns per call with the copy).
inline char* LettersOf(Alphabet& alphabet) { return reinterpret_cast<char*>(&alphabet); }

}  // namespace tavlock
