#include "failures.h"

#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "tavlock/cli/command_line.h"
#include "tavlock/cli/printable.h"
#include "text_join.h"

namespace tavlock::cli {

void ThrowSystemError(std::string_view what, int error) {
  // std::strerror may share one buffer between threads; the category's
  // message is a string of its own.
  std::string message = Printable(what);
  message.append(": ").append(std::system_category().message(error));
  throw RunFailure(message);
}

void ReportError(std::string_view message) {
  const std::string line = Cat({ProgramName, ": ", message, "\n"});
  // write(2) itself, across short writes and EINTR, so that the failures
  // stand below the file I/O that throws them.
  std::string_view rest = line;
  while (!rest.empty()) {
    const ssize_t n = write(STDERR_FILENO, rest.data(), rest.size());
    if (n > 0) {
      rest.remove_prefix(static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      return;
    }
  }
}

}  // namespace tavlock::cli
