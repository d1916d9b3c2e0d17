// The word lists the attacks take their candidate keys and pre-keys from,
// each read with a bound.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "file_roles.h"

namespace tavlock::cli {

// The list crack and assess take without --keys (assess without --prekeys
// too): Debian's wamerican and its kin.
inline constexpr std::string_view kSystemWordList = "/usr/share/dict/words";

// An entry (a line, its line break not counted) longer than this is an
// error: no key needs it, and /dev/zero is one endless line.
inline constexpr std::size_t kLongestListEntry = 4096;
// A list that is not a regular file (a pipe, a device) may give at most
// this much: `yes` never ends.
inline constexpr std::size_t kLongestStreamedList = 64 * 1024 * 1024;

struct WordList {
  std::string name;                  // for messages: the path, or "standard input"
  std::vector<std::string> entries;  // cleaned, in list order, each once
};

// The entries of the list at `path` ("-" for standard input) in `role`,
// cleaned to their letters in lower case; lines without letters and
// repeats are left out. With `skip_possessives`, so is every entry that is
// another entry plus a possessive "'s" (the system list holds "Aaron" and
// "Aaron's"). Throws RunFailure when the list cannot be read, or an entry
// or a streamed list is longer than the limits above.
WordList ReadWordList(const std::string& path, FileRole role, bool skip_possessives = false);

// The list named by an option, or the system list without its possessives.
WordList ReadWordListOrSystem(const std::optional<std::string>& path, FileRole role);

}  // namespace tavlock::cli
