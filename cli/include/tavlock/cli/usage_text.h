// What tavlock-cli tells about its own command line, generated from its
// option and command tables: --help, --version, the man page's synopsis and
// the bash completion script.
#pragma once

#include <string>

namespace tavlock::cli {

std::string HelpText();
std::string VersionText();

// The SYNOPSIS section's lines in roff, one command to a line.
std::string ManSynopsis();

// A bash script that, sourced, completes tavlock-cli's commands, options and
// the files its options and operand name.
std::string BashCompletion();

}  // namespace tavlock::cli
