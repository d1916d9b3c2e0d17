// Runs a parsed tavlock-cli command against the real files and terminal.
#pragma once

#include "tavlock/cli/command_line.h"

namespace tavlock::cli {

// Exit statuses.
inline constexpr int ExitSuccess = 0;
inline constexpr int ExitFailure = 1;  // unreadable input, unwritable output, a full disk
inline constexpr int ExitUsage = 2;

// Writes "tavlock-cli: <message>" and a line break to standard error.
void ReportError(std::string_view message);

// Runs the command and returns its exit status. Failures are reported on
// standard error; a closed standard output ends the run quietly.
int RunCommand(const Command& command);

}  // namespace tavlock::cli
