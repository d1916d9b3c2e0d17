// tavlock-cli trace: every step of a pass, as a table or as JSON Lines, for
// the whole text or for the letters a lesson needs.
#include <limits>
#include <memory>

#include "command_options.h"
#include "commands.h"
#include "failures.h"
#include "file_io.h"
#include "file_roles.h"
#include "tavlock/analysis/trace.h"
#include "tavlock/cipher.h"
#include "text_join.h"
#include "text_output.h"

namespace tavlock::cli {
namespace {

using analysis::AlphabetStep;
using analysis::LetterStep;

// The stepped-over positions of a turn, cut to this many columns.
constexpr std::size_t kSteppedColumns = 32;
// The highest period whose letters can be numbered.
constexpr std::uint64_t kLastPeriod = std::numeric_limits<std::uint64_t>::max() / RekeyPeriod;

std::string Letter(char ch) { return std::string(1, ch); }

std::string Letters(std::uint64_t count) {
  return Cat({Number(count), count == 1 ? " letter" : " letters"});
}

// A letter's number in A to Z, A = 1.
unsigned ValueOf(char letter) { return static_cast<unsigned>((letter & ~32) - 'A' + 1); }

// Where the alphabet came from, in words.
std::string Origin(const AlphabetStep& step, bool after_prekey) {
  if (step.index == 0) return "the pre-key mixed into the plain alphabet";
  // Alphabet 1 has two possible sources; from alphabet 2 on, each comes from the one before it.
  if (step.index == 1) {
    return after_prekey ? "the key mixed into the pre-key alphabet"
                        : "the key mixed into the plain alphabet (no pre-key)";
  }
  return Cat({"the key mixed into alphabet ", Number(step.index - 1)});
}

// The letters a trace shows, counting from 1: every one, or those of
// --letters and --period.
struct Selection {
  // Both ends are included, and an absent last means to the end of the text. first must be at
  // least 1, since FirstPeriod subtracts 1 from it.
  NumberRange letters;
  // True only while neither --letters nor --period was given; the legend, the closing note and the
  // past-the-end failure depend on it.
  bool whole = true;

  std::uint64_t FirstPeriod() const { return (letters.first - 1) / RekeyPeriod + 1; }
  bool ShowsPeriod(std::uint64_t period) const {
    // Letters 30 to 60 touch periods 29 / 25 + 1 = 2 to 59 / 25 + 1 = 3, so a period counts even
    // when only part of it is selected.
    return period >= FirstPeriod() &&
           (!letters.last || period <= (*letters.last - 1) / RekeyPeriod + 1);
  }
  // Alphabet 0, the pre-key alphabet, is where period 1's alphabet comes from.
  bool ShowsAlphabet(std::uint64_t index) const { return ShowsPeriod(index == 0 ? 1 : index); }
  std::string Text() const {
    if (!letters.last) return Cat({"letters ", Number(letters.first), " to the end"});
    if (*letters.last == letters.first) return Cat({"letter ", Number(letters.first)});
    return Cat({"letters ", Number(letters.first), " to ", Number(*letters.last)});
  }
};

// Intersects --letters with --period. Either may be absent; when both are given and share no
// letter, it throws instead of returning an empty range.
Selection SelectionOf(const Command& command) {
  Selection selection;
  if (command.letters) {
    selection.letters = *command.letters;
    selection.whole = false;
  }
  if (command.period) {
    const std::uint64_t period = *command.period;
    // Checked before the arithmetic: 0 would wrap in period - 1, and a period above kLastPeriod
    // would overflow in period * RekeyPeriod.
    if (period < 1 || period > kLastPeriod) {
      throw UsageFailure(Cat({"option --period needs a number from 1 to ", Number(kLastPeriod)}));
    }
    // Period 3 holds letters 2 * 25 + 1 = 51 to 3 * 25 = 75.
    const NumberRange in_period{(period - 1) * RekeyPeriod + 1, period * RekeyPeriod};
    NumberRange& letters = selection.letters;
    // The ranges miss each other when one starts after the other ends. This is tested before
    // selection.letters is narrowed, so the message still names the letters as asked for.
    if (!selection.whole &&
        (letters.first > *in_period.last || (letters.last && *letters.last < in_period.first))) {
      throw UsageFailure(Cat({"period ", Number(period), " holds letters ", Number(in_period.first),
                              " to ", Number(*in_period.last), ", none of ", selection.Text()}));
    }
    // Letters 60 to 90 with period 3 become 60 to 75. An open range takes the period's end, so
    // with --period last is always set and RunTrace can stop reading early.
    letters.first = std::max(letters.first, in_period.first);
    letters.last = letters.last ? std::min(*letters.last, *in_period.last) : *in_period.last;
    selection.whole = false;
  }
  return selection;
}

// Passes on the steps of the letters selected and of the alphabets they
// use.
class SelectedSteps final : public analysis::TraceSink {
 public:
  // Both references are kept, so the sink and the selection must outlive this object.
  SelectedSteps(analysis::TraceSink& sink, const Selection& selection)
      : sink_(sink), selection_(selection) {}

  void OnAlphabet(const AlphabetStep& step) override {
    if (selection_.ShowsAlphabet(step.index)) sink_.OnAlphabet(step);
  }
  void OnLetter(const LetterStep& step) override {
    if (!selection_.letters.Contains(step.count)) return;
    sink_.OnLetter(step);
    ++shown_;
  }
  std::uint64_t shown() const { return shown_; }

 private:
  analysis::TraceSink& sink_;
  const Selection& selection_;
  std::uint64_t shown_ = 0;
};

// Writes the steps as text for a reader: the legend once, a block for each alphabet, then a
// heading and one row per letter. It relies on steps arriving in text order, since its flags
// remember only what came last.
class TableTrace final : public analysis::TraceSink {
 public:
  TableTrace(TextOutput& out, CipherDirection direction, const Selection& selection)
      : out_(out), direction_(direction), selection_(selection) {}

  void OnAlphabet(const AlphabetStep& step) override {
    Legend();
    out_ << '\n';
    if (step.index == 0) {
      // Remembered for alphabet 1, whose origin depends on it. ShowsAlphabet treats alphabet 0
      // like alphabet 1, so a selection never shows alphabet 1 while hiding the pre-key alphabet
      // before it.
      after_prekey_ = true;
      out_ << "Pre-key alphabet (alphabet 0): " << Origin(step, true) << '\n';
    } else {
      out_ << "Alphabet " << Number(step.index) << ": " << Origin(step, after_prekey_) << '\n';
    }
    if (step.mix != nullptr) Mix(*step.mix);
    // The ruler is read downwards, tens over units: the 14th column shows 1 above 4.
    out_ << "  position  00000000011111111112222222\n"
            "            12345678901234567890123456\n"
            "  alphabet  "
         << step.alphabet.view() << '\n';
    header_due_ = step.index > 0;
    out_.Spill();
  }

  void OnLetter(const LetterStep& step) override {
    Legend();
    // period_ starts at 0 and periods count from 1, so the first letter shown gets a heading even
    // if no alphabet came before it.
    if (header_due_ || step.period != period_) {
      out_ << "\nPeriod " << Number(step.period) << " (alphabet " << Number(step.period)
           << ")\n    letter   j  shift      in  position  out\n";
      header_due_ = false;
      period_ = step.period;
    }
    std::string& text = out_.text();
    text += Right(Number(step.count), 10);
    text += Right(Number(step.j), 4);
    text += "  ";
    text += step.shift;
    // "(25)" takes four characters, so a width of 5 keeps a blank after the shift letter; a shift
    // of D is followed by (3).
    text += Right(Cat({"(", Number(step.shift_value), ")"}), 5);
    text += Right(Letter(step.in), 6);
    text += Right(Number(step.position), 10);
    text += Right(Letter(step.out), 5);
    text += '\n';
    out_.Spill();
  }

  // After the last step: where the text ended, when it ended before the
  // letters asked for.
  void Finish(std::uint64_t letters) {
    const std::optional<std::uint64_t>& last = selection_.letters.last;
    if (!selection_.whole && last && letters < *last) {
      out_ << "\nThe text ends at letter " << Number(letters) << ".\n";
    }
  }

 private:
  void Legend() {
    if (legend_done_) return;
    legend_done_ = true;
    if (direction_ == CipherDirection::Encipher) {
      out_ << "Enciphering, letter by letter.\n";
    } else {
      out_ << "Deciphering, letter by letter.\n";
    }
    out_ << "Letters of the text, periods (25 letters each), places j in a period and\n"
            "positions in an alphabet all count from 1, and a letter's number is its place\n"
            "in A to Z (A = 1). The shift is the j-th letter of the period's alphabet, as a\n"
            "distance: its number minus 1, shown in brackets (A moves 0, Z moves 25).\n";
    // Plain C (3) with shift F (5) gives 3 - 5 = -2, counted round to position 24.
    if (direction_ == CipherDirection::Encipher) {
      out_ << "The position is the plain letter's number minus the shift, counted round 1 to\n"
              "26; the alphabet's letter at that position is written, in the plain letter's\n"
              "case.\n";
    } else {
      // The reverse of enciphering: position 24 with shift 5 gives 29, less 26 is 3, the letter C.
      out_ << "The position is where the cipher letter stands in the alphabet; that position\n"
              "plus the shift, counted round 1 to 26, is the number of the plain letter,\n"
              "written in the cipher letter's case.\n";
    }
    if (!selection_.whole) {
      out_ << "Shown: " << selection_.Text() << " of the text, and the alphabets they use.\n";
    }
  }

  void Mix(const analysis::MixTrace& mix) {
    out_ << "  derived from  " << mix.from.view() << "\n  with the key  " << mix.key;
    // mix.key holds only the letters the derivation reads, while key_letters counts the whole key;
    // they differ only for a key of more than 26 letters.
    if (mix.key_letters > mix.key.size()) {
      out_ << "\n                (the first 26 of its " << Number(mix.key_letters)
           << " letters: a derivation reads no more)";
    } else {
      out_ << " (" << Letters(mix.key_letters) << ')';
    }
    // A turn that reads T (20) starts at 34 - 26 = 8; one that reads C (3) starts at 17.
    out_ << "\n  Each turn reads a letter (the key's, then those appended); its number + 14,\n"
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
      // Eleven two-digit positions fill 32 columns exactly; a twelfth makes 35, which is cut to 29
      // plus the dots. The cut may split a number; JsonTrace writes the full list.
      if (stepped.size() > kSteppedColumns) {
        stepped.resize(kSteppedColumns - 3);
        stepped += "...";
      }
      std::string& text = out_.text();
      text += Right(Number(i + 1), 8);
      text += "  ";
      text += turn.driver;
      text += Right(Number(ValueOf(turn.driver)), 3);
      text += Right(Number(turn.start), 7);
      text += "  ";
      text += stepped;
      // After the cut, stepped is at most kSteppedColumns long, so this unsigned difference stays
      // at 2 or more.
      text += std::string(kSteppedColumns + 2 - stepped.size(), ' ');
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
  const Selection& selection_;
  bool legend_done_ = false;
  bool header_due_ = false;
  bool after_prekey_ = false;
  std::uint64_t period_ = 0;
};

// Writes one JSON object per line and step, with no legend or headings, so each line carries its
// own index or period. Strings are written without escaping, which holds only while they are plain
// letters.
class JsonTrace final : public analysis::TraceSink {
 public:
  explicit JsonTrace(TextOutput& out) : out_(out) {}

  void OnAlphabet(const AlphabetStep& step) override {
    out_ << R"({"event":"alphabet","index":)" << Number(step.index) << R"(,"key":)"
         << (step.index == 0 ? R"("prekey")" : R"("key")") << R"(,"from":")" << step.from.view()
         << R"(","alphabet":")" << step.alphabet.view() << '"';
    // Mix adds members to the object still open here, which is why its output starts with a comma
    // and the brace is closed after it.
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
    text += R"(","shift_distance":)";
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

// Steps flow from the tracer through SelectedSteps to the table or JSON sink and on to out. Each
// link refers to the next, so they are declared in the reverse order and outlive their users.
void RunTrace(const Command& command) {
  CheckFiles(RunFiles()
                 .Reads(FileRole::KeyFile, command.key_file)
                 .Reads(FileRole::PrekeyFile, command.prekey_file)
                 .Reads(FileRole::Input, command.input_file.value_or("-"))
                 .Writes(FileRole::Output, command.output_file.value_or("-")));
  const Selection selection = SelectionOf(command);
  const std::string key = ResolveKey(command);
  const std::string prekey = ResolvePrekey(command);
  const CipherDirection direction =
      command.decrypt ? CipherDirection::Decipher : CipherDirection::Encipher;
  // A key without letters is refused here, before any file is opened.
  if (CleanKey(key).empty()) throw EmptyKeyError();

  InputFile input(command.input_file);
  TextOutput out(command.output_file);
  // Only one of the two is created. table keeps its own type because Finish is called on it after
  // the pass, and stays null for JSON.
  std::unique_ptr<TableTrace> table;
  std::unique_ptr<JsonTrace> json;
  analysis::TraceSink* sink = nullptr;
  if (command.json) {
    json = std::make_unique<JsonTrace>(out);
    sink = json.get();
  } else {
    table = std::make_unique<TableTrace>(out, direction, selection);
    sink = table.get();
  }
  SelectedSteps selected(*sink, selection);
  analysis::PassTracer tracer(direction, key, prekey, selected, command.mix);
  const std::unique_ptr<char[]> buffer(new char[kStudyChunkSize]);
  const std::optional<std::uint64_t>& last = selection.letters.last;
  // The pass streams; once past the letters selected, the rest is not read.
  while (!(last && tracer.LettersHandled() >= *last)) {
    const std::size_t n = input.Read(buffer.get(), kStudyChunkSize);
    if (n == 0) break;
    // The last chunk may run past the selection; SelectedSteps drops the surplus letters.
    tracer.Feed({buffer.get(), n});
  }
  // With nothing shown, the input ran out before the first selected letter, so LettersHandled is
  // the length of the whole text. A whole pass over an empty text is no failure.
  if (!selection.whole && selected.shown() == 0) {
    throw RunFailure(Cat({"the text has ", Letters(tracer.LettersHandled()), ": ", selection.Text(),
                          " lie past its end"}));
  }
  if (table) table->Finish(tracer.LettersHandled());
  out.Finish();
}

}  // namespace tavlock::cli
