// The column paths of the page's WebAssembly (WebAssembly SIMD) against the
// one-by-one path, on the cases of tests/analysis/column_cases.h: built in
// the page's WebAssembly tree and run under node by CTest (web.columns).
// Prints each check and "N passed, N failed"; exits 1 on any failure.
#include <cstdio>
#include <string>

#include "column_cases.h"

namespace {

using tavlock::KeyMixer;
using tavlock::VectorSet;

int passed = 0;
int failed = 0;

void Check(bool ok, const std::string& what) {
  std::printf("%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
  ++(ok ? passed : failed);
}

}  // namespace

int main() {
  const VectorSet set = KeyMixer::ColumnVectorSet();
  Check(set == VectorSet::WasmSimd,
        "the module derives columns on " + std::string(tavlock::VectorSetName(set)));
  const std::string mix = column_cases::CompareMix(VectorSet::WasmSimd, column_cases::Trials(7));
  Check(mix.empty(), "MixColumns gives what Mix gives" + (mix.empty() ? "" : ": not for " + mix));
  unsigned seed = 11;
  for (const column_cases::Text& text : column_cases::Texts()) {
    const column_cases::Outcome outcome = column_cases::Compare(
        column_cases::CipherOf(text), VectorSet::WasmSimd, column_cases::Trials(seed++));
    Check(outcome.differ == 0,
          std::string(text.name) + ": every pair judged as one by one" +
              (outcome.differ == 0 ? "" : ", not " + outcome.first_difference));
    Check(outcome.read_on > 0, std::string(text.name) + ": some pairs read on");
  }
  std::printf("%d passed, %d failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}
