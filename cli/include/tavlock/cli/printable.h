// Outside text (a file name, an argument) made safe for a one-line message.
#pragma once

#include <string>
#include <string_view>

namespace tavlock::cli {

// Control characters would break the line or drive the user's terminal, so
// C0 and C1 controls (U+0000 to U+001F, U+007F to U+009F) and every byte that
// is not part of well-formed UTF-8 are shown as \x escapes of their bytes;
// every other character passes as it is.
std::string Printable(std::string_view text);

}  // namespace tavlock::cli
