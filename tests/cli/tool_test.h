// What every test of the built tavlock-cli stands on: a folder of its own,
// files written and read there, the tool run in it, and the shape of a
// refusal.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "process.h"

namespace clitest {

using Args = std::vector<std::string>;

// The tool is run from its build folder (TAVLOCK_CLI_PATH, set by CMake),
// inside a new temporary folder that is removed afterwards.
class ToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tavlock-cli-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }

  void Write(const std::string& name, const std::string& content) const {
    std::ofstream file(PathOf(name), std::ios::binary);
    file << content;
    ASSERT_TRUE(file.good()) << name;
  }

  std::optional<std::string> Read(const std::string& name) const {
    std::ifstream file(PathOf(name), std::ios::binary);
    if (!file) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(file), {});
  }

  ProcessResult Run(const Args& args, ProcessOptions options = {}) const {
    options.working_directory = dir_.string();
    return RunProcess(TAVLOCK_CLI_PATH, args, options);
  }

  ProcessResult Run(const Args& args, const std::string& input) const {
    ProcessOptions options;
    options.input = input;
    return Run(args, options);
  }

  std::filesystem::path dir_;
};

// A refusal or failure: its status, nothing on standard output, and one line
// on standard error naming the program.
inline void ExpectOneLineError(const ProcessResult& result, int status) {
  EXPECT_TRUE(result.Exited(status))
      << "exit " << result.exit_code << ", signal " << result.signal << ", stderr: " << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_TRUE(result.err.starts_with("tavlock-cli: ")) << result.err;
  ASSERT_FALSE(result.err.empty());
  EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
}

// The English text the study commands' tests encipher and attack, written
// for them so that no model was built from it (650 bytes, 518 letters).
inline constexpr char kLighthouse[] =
    "The lighthouse keeper kept a careful log of every ship that passed the "
    "headland. On calm evenings he would climb the iron stairs, trim the wick "
    "and watch the fishing boats come home with the tide. His daughter learned "
    "to read the flags and the lamps of the larger vessels long before she "
    "could spell her own name, and by the time she was twelve she knew every "
    "skipper along the coast by the sound of his engine. When the great storm "
    "came in the autumn of that year, it was she who saw the small red light "
    "drifting towards the rocks, and she who rang the bell until the whole "
    "village was awake and running down to the harbour with ropes and lanterns.\n";

// A text's lines, without their LF.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// A text's ASCII letters.
inline std::string LettersOf(std::string_view text) {
  std::string letters;
  for (const char ch : text) {
    if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z')) letters += ch;
  }
  return letters;
}

// Every case table names its cases; failures show the name.
template <typename Case>
requires requires(const Case& c) { std::string_view(c.name); }
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

}  // namespace clitest
