// Runs a tavlock-cli command line against the real files and terminal.
#pragma once

#include <span>
#include <string_view>

namespace tavlock::cli {

// Exit statuses.
inline constexpr int ExitSuccess = 0;
inline constexpr int ExitFailure = 1;  // unreadable input, unwritable output, a full disk
inline constexpr int ExitUsage = 2;

// Parses the arguments after the program name and runs the command; returns
// its exit status. Failures, usage errors among them, are reported on
// standard error; a closed standard output ends the run quietly.
int RunCommandLine(std::span<const std::string_view> args);

}  // namespace tavlock::cli
