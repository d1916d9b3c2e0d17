// Inputs that the attacks need whole: the cipher text, a crib, a word list.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tavlock::cli {

// The whole content of a file, or of standard input for an absent name or
// "-". Throws RunFailure when it cannot be read.
std::string ReadWhole(const std::optional<std::string>& path);

// The lines of a candidate list, cleaned to their letters in lower case;
// lines without letters and repeats are left out. Throws RunFailure when the
// file cannot be read.
std::vector<std::string> ReadCandidateList(const std::string& path);

}  // namespace tavlock::cli
