// The vector instructions a fast path can run on, for the callers that
// choose one (tests, benchmarks) or report which ran.
#pragma once

#include <string_view>

namespace tavlock {

enum class VectorSet {
  None,      // one item after another, on any processor
  Avx2,      // x86 with AVX2
  Avx512,    // x86 with AVX-512 (F, CD, BW and VBMI)
  WasmSimd,  // WebAssembly's 128-bit SIMD
};

// "none", "AVX2", "AVX-512" or "WebAssembly SIMD".
[[nodiscard]] constexpr std::string_view VectorSetName(VectorSet set) {
  switch (set) {
    case VectorSet::Avx2:
      return "AVX2";
    case VectorSet::Avx512:
      return "AVX-512";
    case VectorSet::WasmSimd:
      return "WebAssembly SIMD";
    case VectorSet::None:
      break;
  }
  return "none";
}

}  // namespace tavlock
