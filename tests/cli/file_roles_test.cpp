// Every file a run reads, by every route its output can take, for every
// command that reads it: the run is refused before it reads or writes
// anything, the file named, and every file is left byte for byte as it was.
// Only a cipher pass or the groups may replace the text they read, as they
// always have, and devices are written as a shell writes them.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "process.h"
#include "terminal_run.h"
#include "tool_test.h"

namespace {

namespace fs = std::filesystem;
using clitest::ExpectOneLineError;
using clitest::PrintTo;
using clitest::ProcessOptions;
using clitest::ProcessResult;

// The files a run may read, each in its role, as messages name it.
enum class Role { Text, KeyFile, PrekeyFile, KeyList, PrekeyList, CribFile, Part };

struct RoleFile {
  Role role;
  const char* label;  // for the case's name
  const char* file;
  const char* described;
};

constexpr RoleFile kRoleFiles[] = {
    {Role::Text, "Text", "text.txt", "the input file"},
    {Role::KeyFile, "KeyFile", "key.txt", "the key file"},
    {Role::PrekeyFile, "PrekeyFile", "pre.txt", "the pre-key file"},
    {Role::KeyList, "KeyList", "keys.txt", "the key list"},
    {Role::PrekeyList, "PrekeyList", "prekeys.txt", "the pre-key list"},
    {Role::CribFile, "CribFile", "crib.txt", "the crib file"},
    {Role::Part, "Part", "part1.json", "a part's results"},
};

// What a command may do with the text it reads.
enum class OverText {
  Never,         // a report in place of its own input is a mistake
  ByPath,        // -o may replace it: the groups are written once it is read
  ByDescriptor,  // and a cipher pass may rewrite it through a descriptor from its start
};

struct CommandCase {
  const char* label;
  const char* args;  // each of its files read from the folder
  std::vector<Role> reads;
  bool has_output;       // takes -o
  bool has_log;          // takes --log
  const char* output;    // what -o writes, as messages name it
  const char* standard;  // what goes to standard output
  OverText over_text;
};

// encrypt and decrypt read and write alike.
CommandCase CipherPass(const char* label, const char* args) {
  return {label,
          args,
          {Role::Text, Role::KeyFile, Role::PrekeyFile},
          true,
          true,
          "the output",
          "the output",
          OverText::ByDescriptor};
}

const std::vector<CommandCase>& Commands() {
  static const std::vector<CommandCase> commands = {
      CipherPass("Encrypt", "encrypt --key-file key.txt --prekey-file pre.txt text.txt"),
      CipherPass("Decrypt", "decrypt --key-file key.txt --prekey-file pre.txt text.txt"),
      {"Format",
       "format text.txt",
       {Role::Text},
       true,
       false,
       "the output",
       "the output",
       OverText::ByPath},
      {"Alphabet",
       "alphabet --prekey-file pre.txt",
       {Role::PrekeyFile},
       false,
       true,
       "",
       "the output",
       OverText::Never},
      {"Trace",
       "trace --key-file key.txt --prekey-file pre.txt text.txt",
       {Role::Text, Role::KeyFile, Role::PrekeyFile},
       true,
       false,
       "the output",
       "the output",
       OverText::Never},
      {"Stats",
       "stats text.txt",
       {Role::Text},
       true,
       false,
       "the output",
       "the output",
       OverText::Never},
      {"Crib",
       "crib --crib-file crib.txt --keys keys.txt --prekeys prekeys.txt text.txt",
       {Role::Text, Role::CribFile, Role::KeyList, Role::PrekeyList},
       true,
       false,
       "the output",
       "the report",
       OverText::Never},
      {"Crack",
       "crack --keys keys.txt --prekeys prekeys.txt text.txt",
       {Role::Text, Role::KeyList, Role::PrekeyList},
       true,
       false,
       "the plain text file",
       "the report",
       OverText::Never},
      {"Merge",
       "crack --merge part1.json part2.json",
       {Role::Part},
       false,
       false,
       "",
       "the report",
       OverText::Never},
      {"Assess",
       "assess --key-file key.txt --prekey-file pre.txt --keys keys.txt --prekeys prekeys.txt "
       "text.txt",
       {Role::Text, Role::KeyFile, Role::PrekeyFile, Role::KeyList, Role::PrekeyList},
       false,
       false,
       "",
       "the report",
       OverText::Never},
  };
  return commands;
}

// How the output reaches a file: a path the tool opens, a descriptor the
// shell opened (or a path naming one), or standard error.
enum class Via { Path, Descriptor, StandardError };
// Which of the run's outputs goes there.
enum class Writer { Output, Log, Standard };

struct RouteCase {
  const char* label;
  const char* form;  // FILE stands for the file read
  Via via;
  Writer writer;
  bool truncates;   // the shell empties the file before the tool starts
  bool from_start;  // written from the file's start, not appended
  bool needs_output;
  bool needs_log;
};

constexpr RouteCase kRoutes[] = {
    {"OutputOption", "-o FILE", Via::Path, Writer::Output, false, true, true, false},
    {"OutputThroughALink", "-o link", Via::Path, Writer::Output, false, true, true, false},
    {"OutputThroughAHardLink", "-o hard", Via::Path, Writer::Output, false, true, true, false},
    {"LogOption", "--log ./FILE", Via::Path, Writer::Log, false, true, false, true},
    {"StdoutTruncated", "> FILE", Via::Descriptor, Writer::Standard, true, true, false, false},
    {"StdoutAppended", ">> FILE", Via::Descriptor, Writer::Standard, false, false, false, false},
    {"StdoutReadWrite", "1<> FILE", Via::Descriptor, Writer::Standard, false, true, false, false},
    // The report, where there is one, goes to standard output as well, and
    // is named first.
    {"DevStdoutAppended", "-o /dev/stdout >> FILE", Via::Descriptor, Writer::Standard, false, false,
     true, false},
    {"OpenDescriptorOutput", "-o /dev/fd/3 3<> FILE", Via::Descriptor, Writer::Output, false, true,
     true, false},
    {"ProcSelfFdOutput", "-o /proc/self/fd/4 4>> FILE", Via::Descriptor, Writer::Output, false,
     false, true, false},
    {"OpenDescriptorLog", "--log /dev/fd/3 3>> FILE", Via::Descriptor, Writer::Log, false, false,
     false, true},
    {"LogOnDevStdout", "--log /dev/stdout -o out.txt 1<> FILE", Via::Descriptor, Writer::Log, false,
     true, true, true},
    {"StderrAppended", "2>> FILE", Via::StandardError, Writer::Standard, false, false, false,
     false},
    {"StderrReadWrite", "2<> FILE", Via::StandardError, Writer::Standard, false, true, false,
     false},
    {"LogOnDevStderr", "--log /dev/stderr 2<> FILE", Via::StandardError, Writer::Log, false, true,
     false, true},
};

struct OverCase {
  std::string name;
  const CommandCase* command;
  const RoleFile* role;
  const RouteCase* route;
};

std::vector<OverCase> AllCases() {
  std::vector<OverCase> cases;
  for (const CommandCase& command : Commands()) {
    for (const RoleFile& role : kRoleFiles) {
      if (std::find(command.reads.begin(), command.reads.end(), role.role) == command.reads.end()) {
        continue;
      }
      for (const RouteCase& route : kRoutes) {
        if ((route.needs_output && !command.has_output) || (route.needs_log && !command.has_log)) {
          continue;
        }
        cases.push_back({std::string(command.label) + "_" + role.label + "_" + route.label,
                         &command, &role, &route});
      }
    }
  }
  return cases;
}

// What the run must do.
struct Outcome {
  int status = 0;
  std::optional<std::string> message;  // the one line on standard error; none when valid
  bool replaces_text = false;          // valid, and the text now holds the output
};

Outcome Expected(const OverCase& c) {
  const RouteCase& route = *c.route;
  const CommandCase& command = *c.command;
  // Standard error onto the file: the refusal cannot be told without
  // changing it.
  if (route.via == Via::StandardError) return {1, std::string(), false};
  const std::string writer = route.writer == Writer::Log        ? "the log"
                             : route.writer == Writer::Standard ? command.standard
                                                                : command.output;
  if (c.role->role == Role::Text) {
    if (route.via == Via::Path) {
      if (route.writer != Writer::Log && command.over_text != OverText::Never) return {0, {}, true};
      return {2, writer + " cannot be written over the input file", false};
    }
    if (route.writer != Writer::Log && route.from_start &&
        command.over_text == OverText::ByDescriptor) {
      return {0, {}, true};
    }
    return {1, std::string(c.role->file) + ": input file is output file", false};
  }
  if (route.via == Via::Path) {
    return {2, writer + " cannot be written over " + c.role->described, false};
  }
  return {
      1, std::string(c.role->file) + ": " + writer + " cannot be written over " + c.role->described,
      false};
}

class FileRolesTest : public clitest::ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    Write("plain.txt", clitest::kLighthouse);
    Write("key.txt", "mintgrove\n");
    Write("pre.txt", "harbour\n");
    Write("keys.txt", "anchor\nlantern\nmintgrove\n");
    Write("prekeys.txt", "beacon\nharbour\n");
    Write("crib.txt", "The lighthouse keeper kept a careful log\n");
    ASSERT_TRUE(
        Tool("encrypt --key-file key.txt --prekey-file pre.txt -o text.txt plain.txt").Exited(0));
    for (const char* part : {"1", "2"}) {
      ASSERT_TRUE(Tool(std::string("crack --keys keys.txt --prekeys prekeys.txt --node ") + part +
                       "/2 --json text.txt > part" + part + ".json")
                      .Exited(0));
    }
    for (const char* name : {"plain.txt", "text.txt", "key.txt", "pre.txt", "keys.txt",
                             "prekeys.txt", "crib.txt", "part1.json", "part2.json"}) {
      before_[name] = Read(name).value_or("");
    }
  }

  // The tool run by sh in the test's folder, with real redirections.
  ProcessResult Tool(const std::string& command_line) const {
    ProcessOptions options;
    options.working_directory = dir_.string();
    options.timeout = std::chrono::seconds(30);
    return clitest::RunProcess("/bin/sh", {"-c", "\"$0\" " + command_line, TAVLOCK_CLI_PATH},
                               options);
  }

  std::map<std::string, std::string> before_;
};

class OverAFileRead : public FileRolesTest, public ::testing::WithParamInterface<OverCase> {};

std::string WithFile(std::string text, const std::string& file) {
  if (const std::size_t at = text.find("FILE"); at != std::string::npos) text.replace(at, 4, file);
  return text;
}

TEST_P(OverAFileRead, IsRefusedBeforeAnyWorkAndLeavesEveryFile) {
  const OverCase& c = GetParam();
  const std::string file = c.role->file;
  const Outcome expected = Expected(c);
  // What the command writes when it may write over its text.
  std::string written;
  if (expected.replaces_text && !c.route->truncates) written = Tool(c.command->args).out;

  const std::string route = WithFile(c.route->form, file);
  std::string setup;
  if (route.find("link") != std::string::npos) setup = "ln -s " + file + " link && ";
  if (route.find("hard") != std::string::npos) setup = "ln " + file + " hard && ";
  ProcessOptions options;
  options.working_directory = dir_.string();
  options.timeout = std::chrono::seconds(30);
  const ProcessResult result = clitest::RunProcess(
      "/bin/sh", {"-c", setup + "\"$0\" " + c.command->args + " " + route, TAVLOCK_CLI_PATH},
      options);

  if (!expected.message) {
    EXPECT_TRUE(result.Exited(0)) << result.exit_code << " " << result.err;
  } else if (expected.message->empty()) {
    EXPECT_TRUE(result.Exited(expected.status)) << result.exit_code << " " << result.err;
    EXPECT_EQ(result.out, "");
  } else {
    ExpectOneLineError(result, expected.status);
    EXPECT_EQ(result.err, "tavlock-cli: " + *expected.message + "\n");
  }
  // A hard link is replaced by a file of its own: the text keeps its name.
  const bool hard_link = route.find("hard") != std::string::npos;
  if (hard_link && expected.replaces_text) {
    EXPECT_EQ(Read("hard"), written);
  }
  for (const auto& [name, content] : before_) {
    if (name == file && expected.replaces_text && !hard_link) {
      EXPECT_EQ(Read(name), written) << name << " holds the output";
    } else if (name == file && c.route->truncates) {
      EXPECT_EQ(Read(name), "") << name << " was emptied by the shell";
    } else {
      EXPECT_EQ(Read(name), content) << name << " was changed";
    }
  }
  for (const auto& entry : fs::directory_iterator(dir_)) {
    EXPECT_FALSE(entry.path().filename().string().starts_with(".tavlock")) << entry.path();
  }
}

INSTANTIATE_TEST_SUITE_P(RolesRoutesCommands, OverAFileRead, ::testing::ValuesIn(AllCases()),
                         [](const auto& info) { return info.param.name; });

// What stays valid: files read twice, devices, and files the run does not
// read.
struct ValidCase {
  const char* name;
  const char* command_line;
  int status;             // crack says so when no pair reads as English
  const char* unchanged;  // a file the run reads, left as it was
};

class StaysValid : public FileRolesTest, public ::testing::WithParamInterface<ValidCase> {};

TEST_P(StaysValid, Runs) {
  const ProcessResult result = Tool(GetParam().command_line);
  EXPECT_TRUE(result.Exited(GetParam().status)) << result.exit_code << " " << result.err;
  if (GetParam().status != 0) {
    EXPECT_TRUE(result.err.starts_with("tavlock-cli: no pair reads as English")) << result.err;
  }
  EXPECT_EQ(Read(GetParam().unchanged), before_[GetParam().unchanged]);
}

INSTANTIATE_TEST_SUITE_P(
    FileRoles, StaysValid,
    ::testing::Values(
        // Read twice, written never.
        ValidCase{"KeyFileIsAlsoTheRedirectedStandardInput", "encrypt --key-file key.txt < key.txt",
                  0, "key.txt"},
        ValidCase{"KeyAndPrekeyListsAreOneFile",
                  "crack --keys keys.txt --prekeys keys.txt text.txt > out.txt", 1, "keys.txt"},
        ValidCase{"APartOnStandardInput", "crack --merge part1.json - < part2.json > out.txt", 0,
                  "part2.json"},
        // Devices are written as the shell writes them.
        ValidCase{"LogAndTextBothDevNull", "encrypt -k abc --log /dev/null /dev/null", 0,
                  "key.txt"},
        ValidCase{"TextAndReportBothDevNull", "stats /dev/null > /dev/null", 0, "text.txt"},
        // Standard output and error on files the run does not read.
        ValidCase{"StdoutOntoAFileTheRunDoesNotRead", "encrypt -k mintgrove text.txt >> key.txt", 0,
                  "text.txt"},
        ValidCase{"StderrOntoAFileTheRunDoesNotRead",
                  "crack --keys keys.txt --prekeys prekeys.txt text.txt > out.txt 2>> key.txt", 0,
                  "keys.txt"}),
    [](const auto& info) { return std::string(info.param.name); });

// On a terminal, the log may share standard error with the messages.
TEST_F(FileRolesTest, LogOnAnInteractiveStandardError) {
  const std::string log = Tool("encrypt -k abc --log /dev/stdout -o /dev/null plain.txt").out;
  ASSERT_FALSE(log.empty());
  clitest::TerminalRun run({"encrypt", "-k", "abc", "--log", "/dev/stderr", "plain.txt"},
                           {.working_directory = dir_.string()});
  ASSERT_TRUE(run.started());
  run.ReadToEnd(std::chrono::seconds(20));
  const std::optional<int> status = run.Wait(std::chrono::seconds(10));
  ASSERT_TRUE(status) << run.shown();
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << run.shown();
  EXPECT_NE(run.shown().find(log.substr(0, 26)), std::string::npos) << run.shown();
  EXPECT_EQ(run.shown().find("tavlock-cli:"), std::string::npos) << run.shown();
}

}  // namespace
