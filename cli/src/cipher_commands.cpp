// tavlock-cli's cipher commands: encrypt, decrypt, format and alphabet.
#include <sched.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "alphabet_pipeline.h"
#include "command_options.h"
#include "commands.h"
#include "file_io.h"
#include "file_roles.h"
#include "tavlock/cipher.h"
#include "text_join.h"

namespace tavlock::cli {
namespace {

// Letters of the longest cleaned key whose alphabets a thread of their own
// derives (see StartPipeline).
constexpr std::size_t kLongestPipelinedKey = 16;

// Collects the log's lines between writes; emptied after every chunk, so it
// holds at most one chunk's alphabets.
class LogLines final : public AlphabetLog {
 public:
  void Append(std::string_view alphabet) override {
    text_ += alphabet;
    text_ += '\n';
  }
  void WriteTo(OutputFile& file) {
    file.Write(text_);
    text_.clear();
  }

 private:
  std::string text_;
};

// The log file, when --log asks for one. The lines are gathered before any
// file is opened, so that a refused key leaves no file behind.
class Log {
 public:
  explicit Log(const Command& command) : wanted_(command.log_file.has_value()) {}

  AlphabetLog& sink() { return wanted_ ? static_cast<AlphabetLog&>(lines_) : discard_; }
  void Open(const Command& command) {
    if (wanted_) file_.emplace(command.log_file);
  }
  void Flush() {
    if (file_) lines_.WriteTo(*file_);
  }
  void Close() {
    Flush();
    if (file_) file_->Close();
  }
  void Publish() {
    if (file_) file_->Publish();
  }

 private:
  bool wanted_;
  LogLines lines_;
  NullAlphabetLog discard_;
  std::optional<OutputFile> file_;
};

// The pre-key alphabet, as the window's pre-key box derives it: the plain
// alphabet for a pre-key without letters, else one mix of the plain alphabet.
Alphabet PrekeyAlphabet(const Command& command, AlphabetLog& log) {
  return PreKeyAlphabet(ResolvePrekey(command), log);
}

// The processors this process may run on: the machine's, unless its
// affinity (taskset, a container's CPU set) allows fewer.
unsigned UsableProcessors() {
#if defined(__linux__)
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
    return static_cast<unsigned>(CPU_COUNT(&allowed));
  }
#endif
  return std::thread::hardware_concurrency();
}

// A producer thread for the pass's alphabets, where it pays. Every
// derivation waits on the one before, and with a short key its turns also
// wait on one another, so deriving is what bounds the pass; on a thread of
// its own it runs while the pass transforms letters, reads and writes. With
// a longer key most turns depend on the key alone, and the pass derives its
// alphabets about as fast itself as a thread could hand them over (measured
// with scripts/bench-cli.sh). On a single processor the two threads would
// only take turns. Should no thread start, the pass derives its alphabets
// itself. Throws EmptyKeyError as the pass would.
std::unique_ptr<AlphabetPipeline> StartPipeline(const std::string& key,
                                                const Alphabet& prekey_alphabet) {
  if (UsableProcessors() <= 1) return nullptr;
  AlphabetChain chain(key, prekey_alphabet.view());
  if (chain.KeyLength() > kLongestPipelinedKey) return nullptr;
  try {
    return std::make_unique<AlphabetPipeline>(std::move(chain));
  } catch (const std::system_error&) {
    return nullptr;
  }
}

struct Buffer {
  Buffer() : data(new char[kChunkSize]) {}
  std::unique_ptr<char[]> data;
};

void RunCipher(const Command& command, CipherDirection direction) {
  CheckFiles(RunFiles()
                 .Reads(FileRole::KeyFile, command.key_file)
                 .Reads(FileRole::PrekeyFile, command.prekey_file)
                 .Reads(FileRole::Input, command.input_file.value_or("-"))
                 .Writes(FileRole::Log, command.log_file)
                 .Writes(FileRole::Output, command.output_file.value_or("-"))
                 .OutputKeepsPace()
                 .OutputMayReplaceInput());
  const std::string key = ResolveKey(command);
  Log log(command);
  const Alphabet prekey_alphabet = PrekeyAlphabet(command, log.sink());
  // A key without letters is refused here, before any file is opened.
  const std::unique_ptr<AlphabetPipeline> pipeline = StartPipeline(key, prekey_alphabet);
  std::optional<RunningAlphabet> pass;
  if (pipeline) {
    pass.emplace(direction, *pipeline, log.sink());
  } else {
    pass.emplace(direction, key, prekey_alphabet.view(), log.sink());
  }

  InputFile input(command.input_file);
  OutputFile output(command.output_file);
  RefuseInPlaceOverInput(output, input);
  log.Open(command);
  const Buffer buffer;
  char* const data = buffer.data.get();
  while (const std::size_t n = input.Read(data, kChunkSize)) {
    pass->Transform({data, n}, data);
    // The log first: should it fail, no output has gone out yet.
    log.Flush();
    output.Write({data, n});
  }
  log.Close();
  output.Close();
  // The log is published once the output is safely in place.
  output.Publish();
  log.Publish();
}

}  // namespace

void RunEncrypt(const Command& command) { RunCipher(command, CipherDirection::Encipher); }

void RunDecrypt(const Command& command) { RunCipher(command, CipherDirection::Decipher); }

void RunFormat(const Command& command) {
  CheckFiles(RunFiles()
                 .Reads(FileRole::Input, command.input_file.value_or("-"))
                 .Writes(FileRole::Output, command.output_file.value_or("-"))
                 .OutputMayReplaceInput());
  InputFile input(command.input_file);
  OutputFile output(command.output_file);
  RefuseInPlaceOverInput(output, input);
  CipherGrouper grouper(command.crlf ? "\r\n" : "\n");
  const Buffer buffer;
  char* const data = buffer.data.get();
  std::string grouped;
  // A chunk of letters grows by a blank per five and a line break per 25.
  grouped.reserve(kChunkSize + kChunkSize / 2);
  while (const std::size_t n = input.Read(data, kChunkSize)) {
    grouped.clear();
    grouper.Feed(std::string_view(data, n), grouped);
    output.Write(grouped);
  }
  output.Close();
  output.Publish();
}

void RunAlphabet(const Command& command) {
  CheckFiles(RunFiles()
                 .Reads(FileRole::PrekeyFile, command.prekey_file)
                 .Writes(FileRole::Log, command.log_file)
                 .Writes(FileRole::Output, "-"));
  Log log(command);
  const Alphabet alphabet = PrekeyAlphabet(command, log.sink());
  OutputFile output(std::nullopt);
  log.Open(command);
  // The log is written whole first, so that a log that fails leaves
  // standard output untouched.
  log.Close();
  output.Write(Cat({alphabet.str(), "\n"}));
  output.Close();
  log.Publish();
}

}  // namespace tavlock::cli
