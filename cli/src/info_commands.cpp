// tavlock-cli --help and --version.
#include <optional>
#include <string>

#include "commands.h"
#include "file_io.h"
#include "tavlock/cli/usage_text.h"

namespace tavlock::cli {
namespace {

// An absent name selects standard output, so there is no temporary file to publish. Close() still
// matters: it reports a failure the kernel kept until then.
void Print(const std::string& text) {
  OutputFile output(std::nullopt);
  output.Write(text);
  output.Close();
}

}  // namespace

void RunHelp(const Command& command) {
  Print(command.help_for ? CommandHelpText(*command.help_for) : HelpText());
}

void RunVersion(const Command&) { Print(VersionText()); }

}  // namespace tavlock::cli
