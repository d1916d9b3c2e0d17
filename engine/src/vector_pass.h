// Whether this build has the vector path (vector_rows.h): x86 machines with
// AVX2, checked at run time. Build with -DTAVLOCK_PORTABLE_PASS to run the
// portable path everywhere; both give the same results.
#pragma once

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__) && \
    !defined(TAVLOCK_PORTABLE_PASS)
#define TAVLOCK_VECTOR_PASS 1
#include "vector_rows.h"
#else
#define TAVLOCK_VECTOR_PASS 0
#endif

namespace tavlock {

// Whether the vector path and the derivations built for it run here.
inline bool UseVectorPath() {
#if TAVLOCK_VECTOR_PASS
  return detail::vector::MachineRunsVectorPath();
#else
  return false;
#endif
}

}  // namespace tavlock
