// The ways a tavlock-cli run can end early, and how they are told: every
// command throws these, and RunCommand reports them with ReportError.
#pragma once

#include <stdexcept>
#include <string_view>

namespace tavlock::cli {

// Ends a run with exit status 1 and the message.
class RunFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A usage error only the run can find (no key, the log over the output): exit
// status 2, raised before any output is opened.
class UsageFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The reader of an output has gone away: the run ends quietly.
class BrokenPipe {};

// A refusal that cannot be told: standard error leads into a file the run
// reads, which the message would change. Exit status 1, nothing written.
class UntoldFailure {};

// Throws RunFailure with "what: <the system's message for error>".
[[noreturn]] void ThrowSystemError(std::string_view what, int error);

// Writes "tavlock-cli: <message>" and a line break to standard error; a
// write that fails is given up, there being nowhere left to report to.
void ReportError(std::string_view message);

}  // namespace tavlock::cli
