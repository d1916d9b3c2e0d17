// The fuzz targets' one assertion: a broken check prints where and what, then
// aborts, which libFuzzer reports as a crash and keeps the input that did it.
#pragma once

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition)                                             \
  do {                                                                    \
    if (!(condition)) tavlock_fuzz::Fail(#condition, __FILE__, __LINE__); \
  } while (false)

namespace tavlock_fuzz {

[[noreturn]] inline void Fail(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, condition);
  std::abort();
}

}  // namespace tavlock_fuzz
