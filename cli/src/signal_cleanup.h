// What a fatal signal must undo before the process dies of it: temporary
// output files, and the terminal's echo during the key prompt.
#pragma once

#include <termios.h>

namespace tavlock::cli {

// Removes the file at `path` should a signal end the run; `path` must stay
// valid until ForgetOnSignal(path).
void RemoveOnSignal(const char* path);
void ForgetOnSignal(const char* path);

// Restores the terminal's settings when a signal ends the run while they are
// changed; RestoreTerminalOnSignal(-1, ...) forgets them again.
void RestoreTerminalOnSignal(int fd, const termios& settings);

}  // namespace tavlock::cli
