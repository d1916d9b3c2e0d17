// Which instruction sets this build holds column paths for: the x86 ones
// on x86 with GCC or clang (each in a file built for its own set, with
// -mavx2 or -mavx512f...: engine/CMakeLists.txt), the WebAssembly one in a
// module built for SIMD; none in a build held to the portable pass
// (-DTAVLOCK_PORTABLE_PASS), whose tests and benchmarks compare the two.
#pragma once

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__) && \
    !defined(TAVLOCK_PORTABLE_PASS)
#define TAVLOCK_LANES_X86 1
#else
#define TAVLOCK_LANES_X86 0
#endif

#if defined(__wasm_simd128__) && !defined(TAVLOCK_PORTABLE_PASS)
#define TAVLOCK_LANES_WASM 1
#else
#define TAVLOCK_LANES_WASM 0
#endif
