// Whether this build has the vector path (vector_rows.h): on x86 for the
// machines with AVX2, checked at run time, and on WebAssembly when the
// module is built for SIMD (the page's is, web/wasm). Build with
// -DTAVLOCK_PORTABLE_PASS to run the portable path everywhere; both give the
// same results.
#pragma once

#if defined(TAVLOCK_PORTABLE_PASS)
#define TAVLOCK_VECTOR_PASS 0
#elif (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#define TAVLOCK_VECTOR_PASS 1
#elif defined(__wasm_simd128__)
#define TAVLOCK_VECTOR_PASS 1
#else
#define TAVLOCK_VECTOR_PASS 0
#endif

#if TAVLOCK_VECTOR_PASS
#include "vector_rows.h"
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
