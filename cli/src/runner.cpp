/*
 * Parses the arguments, runs the handler the command table gives for the parsed action, and turns
 * the outcome into an exit status: bad usage and an empty key give ExitUsage, the other failures
 * caught here give ExitFailure.
 */
#include "tavlock/cli/runner.h"

#include <new>
#include <variant>

#include "command_table.h"
#include "failures.h"
#include "tavlock/cipher.h"
#include "tavlock/cli/command_line.h"

namespace tavlock::cli {
namespace {

int RunCommand(const Command& command) {
  try {
    table::HandlerOf(command.action)(command);
    return ExitSuccess;
  } catch (const UsageFailure& failure) {
    ReportError(failure.what());
    return ExitUsage;
  } catch (const EmptyKeyError& error) {
    ReportError(error.what());
    return ExitUsage;
  } catch (const RunFailure& failure) {
    ReportError(failure.what());
    return ExitFailure;
  } catch (const BrokenPipe&) {
    // Prints no message: the exit status alone tells of this failure and the next.
    return ExitFailure;
  } catch (const UntoldFailure&) {
    return ExitFailure;
  } catch (const std::bad_alloc&) {
    ReportError("out of memory");
    return ExitFailure;
  }
}

}  // namespace

int RunCommandLine(std::span<const std::string_view> args) {
  const ParseResult parsed = ParseCommandLine(args);
  if (const auto* error = std::get_if<UsageError>(&parsed)) {
    ReportError(error->message);
    return ExitUsage;
  }
  return RunCommand(std::get<Command>(parsed));
}

}  // namespace tavlock::cli
