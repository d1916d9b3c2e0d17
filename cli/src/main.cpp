// tavlock-cli: the cipher as a command-line filter.
#include <fcntl.h>
#include <unistd.h>

#include <string_view>
#include <vector>

#include "tavlock/cli/runner.h"

namespace {

// A file opened while one of the standard descriptors is closed would take
// its number, and output meant for standard output would land in it. Park
// /dev/null there, opened the wrong way round, so using it still fails.
void OccupyClosedStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) == -1) {
      const int parked = open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
      if (parked >= 0 && parked != fd) close(parked);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  OccupyClosedStandardDescriptors();
  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return tavlock::cli::RunCommandLine(args);
}
