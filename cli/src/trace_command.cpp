// tavlock-cli trace: every step of a pass, as a table or as JSON Lines.
#include <memory>

#include "command_options.h"
#include "commands.h"
#include "file_io.h"
#include "tavlock/analysis/trace.h"
#include "tavlock/cipher.h"
#include "text_output.h"

namespace tavlock::cli {
namespace {

std::string Letter(char ch) { return std::string(1, ch); }

using analysis::AlphabetStep;
using analysis::LetterStep;

// Where the alphabet came from, in words.
std::string Origin(const AlphabetStep& step, bool after_prekey) {
  if (step.index == 0) return "the pre-key mixed into the plain alphabet";
  if (step.index == 1) {
    return after_prekey ? "the key mixed into the pre-key alphabet"
                        : "the key mixed into the plain alphabet (no pre-key)";
  }
  return "the key mixed into alphabet " + Number(step.index - 1);
}

class TableTrace final : public analysis::TraceSink {
 public:
  TableTrace(TextOutput& out, CipherDirection direction) : out_(out), direction_(direction) {
    if (direction_ == CipherDirection::Encipher) {
      out_ << "Enciphering. Each letter is shifted by the j-th letter of the period's alphabet\n"
              "(A = 0 to Z = 25): position = the plain letter's number (A = 1) minus the\n"
              "shift, counted round 1 to 26; the alphabet's letter at that position is\n"
              "written, in the plain letter's case.\n";
    } else {
      out_ << "Deciphering. Each letter is shifted by the j-th letter of the period's alphabet\n"
              "(A = 0 to Z = 25): position = where the cipher letter stands in the alphabet;\n"
              "that position plus the shift, counted round 1 to 26, is the number of the\n"
              "plain letter (A = 1), written in the cipher letter's case.\n";
    }
  }

  void OnAlphabet(const AlphabetStep& step) override {
    out_ << '\n';
    if (step.index == 0) {
      after_prekey_ = true;
      out_ << "Pre-key alphabet (alphabet 0): " << Origin(step, true) << '\n';
    } else {
      out_ << "Alphabet " << Number(step.index) << ": " << Origin(step, after_prekey_) << '\n';
    }
    if (step.mix != nullptr) Mix(*step.mix);
    out_ << "  position  00000000011111111112222222\n"
            "            12345678901234567890123456\n"
            "  alphabet  "
         << step.alphabet.view() << '\n';
    header_due_ = step.index > 0;
    out_.Spill();
  }

  void OnLetter(const LetterStep& step) override {
    if (header_due_) {
      out_ << "\nPeriod " << Number(step.period) << " (alphabet " << Number(step.period)
           << ")\n    letter   j  shift    in  position  out\n";
      header_due_ = false;
    }
    std::string& text = out_.text();
    text += Right(Number(step.count), 10);
    text += Right(Number(step.j), 4);
    text += "  ";
    text += step.shift;
    text += " = ";
    text += Right(Number(step.shift_value), 2);
    text += Right(Letter(step.in), 6);
    text += Right(Number(step.position), 10);
    text += Right(Letter(step.out), 5);
    text += '\n';
    out_.Spill();
  }

 private:
  void Mix(const analysis::MixTrace& mix) {
    out_ << "  derived from  " << mix.from.view() << "\n  with the key  " << mix.key;
    if (mix.key_letters > mix.key.size()) {
      out_ << " (" << Number(mix.key_letters) << " letters; a derivation reads 26)";
    } else {
      out_ << " (" << Number(mix.key_letters) << (mix.key_letters == 1 ? " letter)" : " letters)");
    }
    out_ << "\n  Each turn reads a letter (the key's, then those appended); its value + 14,\n"
            "  less 26 past 26, is where it starts; marked positions are stepped over; the\n"
            "  position taken is marked and its letter appended.\n"
            "    turn  reads  start  stepped over                      taken  appends\n";
    for (std::size_t i = 0; i < AlphabetSize; ++i) {
      const analysis::MixTurn& turn = mix.turns[i];
      std::string stepped;
      for (std::size_t k = 0; k < turn.stepped_count; ++k) {
        if (k > 0) stepped += ' ';
        stepped += Number(turn.stepped[k]);
      }
      if (stepped.size() > 32) stepped = stepped.substr(0, 29) + "...";
      std::string& text = out_.text();
      text += Right(Number(i + 1), 8);
      text += "  ";
      text += turn.driver;
      text += Right(Number(static_cast<unsigned>(turn.driver - 'A' + 1)), 3);
      text += Right(Number(turn.start), 7);
      text += "  ";
      text += stepped;
      text += std::string(34 - stepped.size(), ' ');
      text += Right(Number(turn.taken), 5);
      text += "  ";
      text += turn.letter;
      text += '\n';
    }
    out_ << "  pieces of " << Number(mix.piece_length) << ":";
    for (std::size_t i = 0; i < mix.PieceCount(); ++i) out_ << ' ' << mix.Piece(i);
    out_ << "\n  joined last piece first:";
    for (std::size_t i = mix.PieceCount(); i-- > 0;) out_ << ' ' << mix.Piece(i);
    out_ << '\n';
  }

  TextOutput& out_;
  CipherDirection direction_;
  bool header_due_ = false;
  bool after_prekey_ = false;
};

class JsonTrace final : public analysis::TraceSink {
 public:
  explicit JsonTrace(TextOutput& out) : out_(out) {}

  void OnAlphabet(const AlphabetStep& step) override {
    out_ << R"({"event":"alphabet","index":)" << Number(step.index) << R"(,"key":)"
         << (step.index == 0 ? R"("prekey")" : R"("key")") << R"(,"from":")" << step.from.view()
         << R"(","alphabet":")" << step.alphabet.view() << '"';
    if (step.mix != nullptr) Mix(*step.mix);
    out_ << "}\n";
    out_.Spill();
  }

  void OnLetter(const LetterStep& step) override {
    std::string& text = out_.text();
    text += R"({"event":"letter","count":)";
    text += Number(step.count);
    text += R"(,"period":)";
    text += Number(step.period);
    text += R"(,"j":)";
    text += Number(step.j);
    text += R"(,"shift":")";
    text += step.shift;
    text += R"(","shift_value":)";
    text += Number(step.shift_value);
    text += R"(,"in":")";
    text += step.in;
    text += R"(","position":)";
    text += Number(step.position);
    text += R"(,"out":")";
    text += step.out;
    text += "\"}\n";
    out_.Spill();
  }

 private:
  void Mix(const analysis::MixTrace& mix) {
    out_ << R"(,"mix_key":")" << mix.key << R"(","turns":[)";
    for (std::size_t i = 0; i < AlphabetSize; ++i) {
      const analysis::MixTurn& turn = mix.turns[i];
      if (i > 0) out_ << ',';
      out_ << R"({"turn":)" << Number(i + 1) << R"(,"driver":")" << turn.driver << R"(","start":)"
           << Number(turn.start) << R"(,"stepped":[)";
      for (std::size_t k = 0; k < turn.stepped_count; ++k) {
        if (k > 0) out_ << ',';
        out_ << Number(turn.stepped[k]);
      }
      out_ << R"(],"taken":)" << Number(turn.taken) << R"(,"letter":")" << turn.letter << "\"}";
    }
    out_ << R"(],"pieces":[)";
    for (std::size_t i = 0; i < mix.PieceCount(); ++i) {
      if (i > 0) out_ << ',';
      out_ << '"' << mix.Piece(i) << '"';
    }
    out_ << ']';
  }

  TextOutput& out_;
};

}  // namespace

void RunTrace(const Command& command) {
  const std::string key = ResolveKey(command);
  const std::string prekey = ResolvePrekey(command);
  const CipherDirection direction =
      command.decrypt ? CipherDirection::Decipher : CipherDirection::Encipher;
  // A key without letters is refused here, before any file is opened.
  if (CleanKey(key).empty()) throw EmptyKeyError();

  InputFile input(command.input_file);
  TextOutput out(command.output_file);
  std::unique_ptr<analysis::TraceSink> sink;
  if (command.json) {
    sink = std::make_unique<JsonTrace>(out);
  } else {
    sink = std::make_unique<TableTrace>(out, direction);
  }
  analysis::PassTracer tracer(direction, key, prekey, *sink, command.mix);
  const std::unique_ptr<char[]> buffer(new char[kStudyChunkSize]);
  while (const std::size_t n = input.Read(buffer.get(), kStudyChunkSize)) {
    tracer.Feed({buffer.get(), n});
  }
  out.Finish();
}

}  // namespace tavlock::cli
