// Writes what the build generates from tavlock-cli's tables into files:
//   tavlock-cli-usage synopsis FILE     the man page's SYNOPSIS lines (roff)
//   tavlock-cli-usage completion FILE   the bash completion script
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "tavlock/cli/usage_text.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: tavlock-cli-usage synopsis|completion FILE\n", stderr);
    return 2;
  }
  const std::string_view what = argv[1];
  std::string text;
  if (what == "synopsis") {
    text = tavlock::cli::ManSynopsis();
  } else if (what == "completion") {
    text = tavlock::cli::BashCompletion();
  } else {
    std::fprintf(stderr, "tavlock-cli-usage: unknown output '%s'\n", argv[1]);
    return 2;
  }
  std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
  file << text;
  file.close();
  if (!file) {
    std::fprintf(stderr, "tavlock-cli-usage: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
