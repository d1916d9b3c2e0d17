// What the page's teaching view, derivation stepper and charts show: a pass
// traced letter by letter (analysis::PassTracer), one derivation turn by turn
// (analysis::TraceMix), and a text's letter statistics.
#include <emscripten/bind.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "pass_texts.h"
#include "tavlock/analysis/english.h"
#include "tavlock/analysis/stats.h"
#include "tavlock/analysis/trace.h"
#include "tavlock/cipher.h"
#include "typed_arrays.h"

namespace tavlock::web {
namespace {

using emscripten::val;

std::string Letter(char ch) { return std::string(1, ch); }

val Numbers(const std::uint8_t* first, std::size_t count) {
  val list = val::array();
  for (std::size_t i = 0; i < count; ++i) list.call<void>("push", first[i]);
  return list;
}

val Ic(const std::optional<double>& ic) { return ic ? val(*ic) : val::null(); }

// Keeps the steps of the periods [first, first + count) of a pass, and the
// pre-key alphabet, which every period goes back to.
class PeriodWindow final : public analysis::TraceSink {
 public:
  PeriodWindow(std::uint64_t first, std::uint64_t count)
      : first_(first), end_(first + count), alphabets_(val::array()), letters_(val::array()) {}

  void OnAlphabet(const analysis::AlphabetStep& step) override {
    if (step.index != 0 && (step.index < first_ || step.index >= end_)) return;
    val alphabet = val::object();
    alphabet.set("index", static_cast<double>(step.index));
    alphabet.set("from", step.from.str());
    alphabet.set("alphabet", step.alphabet.str());
    alphabets_.call<void>("push", alphabet);
  }

  void OnLetter(const analysis::LetterStep& step) override {
    if (step.period < first_ || step.period >= end_) return;
    val letter = val::object();
    letter.set("count", static_cast<double>(step.count));
    letter.set("period", static_cast<double>(step.period));
    letter.set("j", step.j);
    letter.set("shift", Letter(step.shift));
    letter.set("shiftValue", step.shift_value);
    letter.set("in", Letter(step.in));
    letter.set("position", step.position);
    letter.set("out", Letter(step.out));
    letters_.call<void>("push", letter);
  }

  // Letters that must be fed to reach the end of the window.
  std::uint64_t LettersNeeded() const { return (end_ - 1) * RekeyPeriod; }
  val Result() const {
    val result = val::object();
    result.set("alphabets", alphabets_);
    result.set("letters", letters_);
    return result;
  }

 private:
  std::uint64_t first_;
  std::uint64_t end_;
  val alphabets_;
  val letters_;
};

// The steps of periods [first, first + count) of the last pass (Encrypt's
// or Decrypt's), traced again over its input with the two key boxes as they
// were: {alphabets, letters} with the numbers `tavlock-cli trace --json`
// gives, or {error} for a key without letters. The input is fed only as far
// as the window reaches.
val TracePeriods(bool decipher, const std::u16string& key, const std::u16string& prekey,
                 double first, double count) {
  const std::string cleaned_key = CleanedKeyBytes(key);
  if (cleaned_key.empty()) {
    val failure = val::object();
    failure.set("error", std::string("empty-key"));
    return failure;
  }
  const auto first_period = std::max<std::uint64_t>(1, static_cast<std::uint64_t>(first));
  PeriodWindow window(first_period, std::max<std::uint64_t>(1, static_cast<std::uint64_t>(count)));
  analysis::PassTracer tracer(decipher ? CipherDirection::Decipher : CipherDirection::Encipher,
                              cleaned_key, CleanedKeyBytes(prekey), window);
  const std::string_view input = LastPass().input;
  constexpr std::size_t kPiece = 4096;
  for (std::size_t at = 0; at < input.size() && tracer.LettersHandled() < window.LettersNeeded();
       at += kPiece) {
    tracer.Feed(input.substr(at, kPiece));
  }
  return window.Result();
}

// One derivation, turn by turn: MixAlphabet(key, from) as `tavlock-cli trace
// --mix --json` shows it: {key, keyLetters, from, turns (each with the value
// of the letter it reads), pieceLength, pieces (in the order cut), joined
// (last piece first), alphabet}, or {error}.
val TraceDerivation(const std::u16string& key, const std::string& from) {
  val result = val::object();
  try {
    const analysis::MixTrace trace = analysis::TraceMix(CleanedKeyBytes(key), Alphabet(from));
    result.set("key", trace.key);
    result.set("keyLetters", static_cast<double>(trace.key_letters));
    result.set("from", trace.from.str());
    val turns = val::array();
    for (const analysis::MixTurn& turn : trace.turns) {
      val step = val::object();
      step.set("driver", Letter(turn.driver));
      step.set("value", static_cast<unsigned>(turn.driver - 'A' + 1));
      step.set("start", turn.start);
      step.set("stepped", Numbers(turn.stepped.data(), turn.stepped_count));
      step.set("taken", turn.taken);
      step.set("letter", Letter(turn.letter));
      turns.call<void>("push", step);
    }
    result.set("turns", turns);
    result.set("pieceLength", static_cast<double>(trace.piece_length));
    val pieces = val::array();
    for (std::size_t i = 0; i < trace.PieceCount(); ++i) {
      pieces.call<void>("push", std::string(trace.Piece(i)));
    }
    result.set("pieces", pieces);
    val joined = val::array();
    for (std::size_t i = trace.PieceCount(); i-- > 0;) {
      joined.call<void>("push", std::string(trace.Piece(i)));
    }
    result.set("joined", joined);
    result.set("alphabet", trace.result.str());
  } catch (const EmptyKeyError&) {
    result.set("error", std::string("empty-key"));
  } catch (const InvalidAlphabetError&) {
    result.set("error", std::string("invalid-alphabet"));
  }
  return result;
}

val Counts(const analysis::LetterCounts& counts) {
  val list = val::array();
  for (const std::uint64_t n : counts) list.call<void>("push", static_cast<double>(n));
  return list;
}

// The letter statistics of the last pass's input, or of its output, as
// `tavlock-cli stats` counts them: {counts, letters, ic, chiSquared, periods
// (the first `max_periods`, each {period, letters, ic, tooShort, counts}),
// periodCount, trial (the index of coincidence by trial period length, 1 to
// `max_trial_length`: the test that finds a Vigenere key's length, and finds
// none here)}.
val LetterStatistics(bool output, double max_periods, double max_trial_length) {
  const std::string_view bytes = output ? LastPass().output : LastPass().input;
  analysis::TextStats stats;
  std::vector<analysis::PeriodStats> completed;
  val periods = val::array();
  const auto shown = static_cast<std::size_t>(max_periods);
  std::size_t period_count = 0;
  const auto keep = [&](const analysis::PeriodStats& period) {
    if (period_count++ >= shown) return;
    val entry = val::object();
    entry.set("period", static_cast<double>(period.period));
    entry.set("letters", period.letters);
    entry.set("ic", Ic(period.ic));
    entry.set("tooShort", period.TooShort());
    entry.set("counts", Counts(period.counts));
    periods.call<void>("push", entry);
  };
  constexpr std::size_t kPiece = 64 * 1024;
  for (std::size_t at = 0; at < bytes.size(); at += kPiece) {
    stats.Feed(bytes.substr(at, kPiece), completed);
    for (const analysis::PeriodStats& period : completed) keep(period);
    completed.clear();
  }
  if (const std::optional<analysis::PeriodStats> last = stats.Finish()) keep(*last);

  val result = val::object();
  result.set("counts", Counts(stats.counts()));
  result.set("letters", static_cast<double>(stats.letters()));
  result.set("ic", Ic(analysis::IndexOfCoincidence(stats.counts())));
  result.set("chiSquared", analysis::ChiSquaredFromEnglish(stats.counts()));
  result.set("periods", periods);
  result.set("periodCount", static_cast<double>(period_count));
  val trial = val::array();
  const std::vector<std::optional<double>> by_length = stats.IcByLength();
  for (std::size_t length = 1; length <= by_length.size() && length <= max_trial_length; ++length) {
    val entry = val::object();
    entry.set("length", static_cast<double>(length));
    entry.set("ic", Ic(by_length[length - 1]));
    trial.call<void>("push", entry);
  }
  result.set("trial", trial);
  return result;
}

// What the charts set a text against, as `tavlock-cli stats` does: {shares}
// of the letters A to Z in English prose, {ic} English's index of
// coincidence and {evenIc} that of letters drawn evenly, {icReference} the
// words that quote both, and {tooShort} those for a period too short to
// measure.
val English() {
  val shares = val::array();
  for (const double share : analysis::EnglishLetterFrequencies()) shares.call<void>("push", share);
  val result = val::object();
  result.set("shares", shares);
  result.set("ic", analysis::EnglishIc);
  result.set("evenIc", analysis::EvenIc);
  result.set("icReference", std::string(analysis::IcReference));
  result.set("tooShort", std::string(analysis::TooShortToMeasure));
  return result;
}

}  // namespace

EMSCRIPTEN_BINDINGS(tavlock_study) {
  emscripten::function("tracePeriods", &TracePeriods);
  emscripten::function("traceDerivation", &TraceDerivation);
  emscripten::function("letterStatistics", &LetterStatistics);
  emscripten::function("english", &English);
}

}  // namespace tavlock::web
