// What the commands make of their options, beyond what the parser checks:
// the key and pre-key a run uses, and counts in range. Shared, so that every
// command that takes an option reads it the same way.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tavlock/cli/command_line.h"

namespace tavlock::cli {

// The key text of --key, of --key-file, or typed at the prompt. Throws
// UsageFailure when there is none and no terminal to ask for one.
std::string ResolveKey(const Command& command);

// The pre-key text of --prekey or --prekey-file; empty without either.
std::string ResolvePrekey(const Command& command);

// A count option's value, which must be at least 1 and at most `most`, or
// `fallback` without it. Throws UsageFailure naming the option as `option`.
std::uint64_t CountOption(const std::optional<std::uint64_t>& value, std::uint64_t fallback,
                          std::string_view option, std::uint64_t most);

}  // namespace tavlock::cli
