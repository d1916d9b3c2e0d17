#include "command_options.h"

#include <utility>

#include "failures.h"
#include "key_input.h"
#include "text_join.h"

namespace tavlock::cli {

std::string ResolveKey(const Command& command) {
  if (command.key) return *command.key;
  if (command.key_file) return ReadKeyFile(*command.key_file);
  if (std::optional<std::string> typed = PromptForKey()) return std::move(*typed);
  throw UsageFailure(
      "no key given and no terminal to ask for one: use --key-file FILE or --key TEXT");
}

std::string ResolvePrekey(const Command& command) {
  if (command.prekey) return *command.prekey;
  if (command.prekey_file) return ReadKeyFile(*command.prekey_file, "pre-key");
  return {};
}

std::uint64_t CountOption(const std::optional<std::uint64_t>& value, std::uint64_t fallback,
                          std::string_view option, std::uint64_t most) {
  if (!value) return fallback;
  if (*value < 1 || *value > most) {
    throw UsageFailure(
        Cat({"option ", option, " needs a number from 1 to ", std::to_string(most)}));
  }
  return *value;
}

}  // namespace tavlock::cli
