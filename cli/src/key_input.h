// Where tavlock-cli's keys come from: a key file, or the terminal.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tavlock::cli {

// The cleaned letters of a file's whole content, read in pieces. A derivation
// only ever reads a key's first 26 letters, so a long key is kept only up to
// a bound well past that, and reading stops there: the alphabets are the
// same, memory stays flat. A file that is not a regular one (a pipe,
// /dev/zero) is read up to 1 MiB; past that the run fails, naming it as
// `kind` ("key", "pre-key").
std::string ReadKeyFile(const std::string& path, std::string_view kind = "key");

// Asks "Key: " on the terminal with echo off and reads one line; the result
// is its cleaned letters, bounded as above. Nothing when there is no terminal.
std::optional<std::string> PromptForKey();

}  // namespace tavlock::cli
