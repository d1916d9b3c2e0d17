// What tavlock-cli tells about its own command line, generated from its
// option and command tables: --help, --version, the man page's synopsis and
// the bash completion script.
#pragma once

#include <string>

#include "tavlock/cli/command_line.h"

namespace tavlock::cli {

std::string HelpText();
// `COMMAND --help`: the command's usage (each of its forms), what it does,
// and the options it takes.
std::string CommandHelpText(Action command);
std::string VersionText();

// The SYNOPSIS section's lines in roff, one command to a line.
std::string ManSynopsis();

// A bash script that, sourced, completes tavlock-cli's commands, options and
// the files its options and operand name.
std::string BashCompletion();

}  // namespace tavlock::cli
