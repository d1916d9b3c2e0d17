// The texts of the last pass a worker's module made (cipher_binding.cpp),
// kept for the calls that study that pass (study_binding.cpp): the letters
// by period and the charts would otherwise have the page send the texts
// back, megabytes each, for every page of letters and every chart. The
// worker's script knows which pass they belong to.
#pragma once

#include <string>

namespace tavlock::web {

// As the analysis library reads them (LetterBytes); their room is kept from
// one pass to the next.
struct PassTexts {
  std::string input;
  std::string output;
};

inline PassTexts& LastPass() {
  static PassTexts texts;
  return texts;
}

}  // namespace tavlock::web
