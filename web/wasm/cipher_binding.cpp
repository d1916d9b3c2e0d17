// The window's cipher actions for the page: the pre-key alphabet of
// PreKey_Change, key cleaning, the pass of Encrypt_Click and Decrypt_Click on
// a box's text or a file's bytes, and Format Output.
#include <emscripten/bind.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "pass_texts.h"
#include "tavlock/cipher.h"
#include "tavlock_version.h"
#include "typed_arrays.h"

namespace tavlock::web {
namespace {

using emscripten::val;

// The alphabet log as the log box shows it: one alphabet a line, in room
// for as many alphabets as the log is made for.
class LogText final : public AlphabetLog {
 public:
  explicit LogText(std::size_t most_alphabets)
      : room_(new char[most_alphabets * kLine]), most_(most_alphabets) {}
  // Room for the log of a pass over `units` characters: the first alphabet,
  // then one per RekeyPeriod letters.
  static LogText ForPass(std::size_t units) { return LogText(units / RekeyPeriod + 1); }

  void Append(std::string_view alphabet) override {
    if (lines_ == most_) throw std::length_error("more alphabets than the log has room for");
    char* const line = room_.get() + lines_ * kLine;
    std::memcpy(line, alphabet.data(), AlphabetSize);
    line[AlphabetSize] = '\n';
    ++lines_;
  }
  std::string_view text() const { return {room_.get(), lines_ * kLine}; }
  std::size_t lines() const { return lines_; }

 private:
  static constexpr std::size_t kLine = AlphabetSize + 1;
  std::unique_ptr<char[]> room_;
  std::size_t most_;
  std::size_t lines_ = 0;
};

val Failure(const char* reason) {
  val result = val::object();
  result.set("error", std::string(reason));
  return result;
}

// PreKey_Change: the pre-key alphabet of the pre-key box, and the log line
// it adds (none for a pre-key without letters, whose alphabet is the plain
// one).
val PreKeyAlphabetOf(const std::u16string& prekey) {
  LogText log(1);
  const Alphabet alphabet = PreKeyAlphabet(prekey, log);
  val result = val::object();
  result.set("alphabet", alphabet.str());
  result.set("log", std::string(log.text()));
  return result;
}

std::u16string CleanKeyOf(const std::u16string& text) { return CleanKey(text); }

// One pass over a box's text (Uint16Array) or a file's bytes (Uint8Array),
// which is transformed in place and handed back: {text (the same array),
// log (its lines as bytes), alphabets, letters}, or {error} for a key
// without letters. The text comes into the module a piece at a time, goes
// back into its array, and is kept for the calls that study the pass
// (LastPass), its input as each piece came and its output as it went.
template <typename CharT>
val Pass(CipherDirection direction, const val& text, const std::u16string& key,
         const std::string& prekey_alphabet) {
  const auto size = text["length"].as<std::size_t>();
  LogText log = LogText::ForPass(size);
  RunningAlphabet pass(direction, key, prekey_alphabet, log);  // throws before anything is kept
  PassTexts& kept = LastPass();
  kept.input.clear();
  kept.output.clear();
  kept.input.reserve(size);
  kept.output.reserve(size);
  // Pieces, rather than the whole text at once: the browser runs a
  // WebAssembly function in its quick baseline code until it has compiled
  // its optimised code, and a call already running keeps the code it started
  // in, so one call over 10 MB would run slow to its end. A piece also stays
  // in the processor's cache on its way in, through the pass and out.
  constexpr std::size_t kPiece = 256 * 1024;
  std::vector<CharT> piece(std::min(size, kPiece));
  for (std::size_t at = 0; at < size; at += kPiece) {
    const std::size_t units = std::min(kPiece, size - at);
    const val part = text.call<val>("subarray", at, at + units);
    // Views made where they are used: one made before the module's memory
    // grows would be empty after.
    const val room = MemoryView(piece.data(), units);
    room.call<void>("set", part);
    const std::basic_string_view<CharT> in(piece.data(), units);
    AppendLetterBytes(kept.input, in);
    pass.Transform(in, piece.data());
    AppendLetterBytes(kept.output, in);
    const val done = MemoryView(piece.data(), units);
    part.call<void>("set", done);
  }
  val result = val::object();
  result.set("text", text);
  // A long text's log runs to megabytes: bytes cost the page far less to
  // take than a string.
  result.set("log", TextOut(log.text()));
  result.set("alphabets", static_cast<double>(log.lines()));
  result.set("letters", static_cast<double>(pass.LettersHandled()));
  return result;
}

val CipherPass(bool decipher, const val& text, const std::u16string& key,
               const std::string& prekey_alphabet) {
  const CipherDirection direction =
      decipher ? CipherDirection::Decipher : CipherDirection::Encipher;
  try {
    if (IsUnits(text)) return Pass<char16_t>(direction, text, key, prekey_alphabet);
    return Pass<char>(direction, text, key, prekey_alphabet);
  } catch (const EmptyKeyError&) {
    return Failure("empty-key");
  } catch (const InvalidAlphabetError&) {
    return Failure("invalid-alphabet");
  }
}

// Format Output: {text} in groups of five letters, 25 to a line, and the
// {letters} grouped. Lines end in LF, as a browser's text box holds them and
// as tavlock-cli format writes them by default.
template <typename CharT>
val Grouped(const std::basic_string<CharT>& text) {
  CipherGrouper grouper("\n");
  std::basic_string<CharT> out;
  grouper.Feed(text, out);
  val result = val::object();
  result.set("text", TextOut(out));
  // The grouped text holds letters, blanks and line breaks only.
  const auto letters =
      std::count_if(out.begin(), out.end(), [](CharT ch) { return ch != ' ' && ch != '\n'; });
  result.set("letters", static_cast<double>(letters));
  return result;
}

val FormatOutput(const val& text) {
  if (IsUnits(text)) return Grouped(UnitsIn(text));
  return Grouped(BytesIn(text));
}

std::string Version() { return TAVLOCK_VERSION; }

}  // namespace

EMSCRIPTEN_BINDINGS(tavlock_cipher) {
  emscripten::function("preKeyAlphabet", &PreKeyAlphabetOf);
  emscripten::function("cleanKey", &CleanKeyOf);
  emscripten::function("cipherPass", &CipherPass);
  emscripten::function("formatOutput", &FormatOutput);
  emscripten::function("version", &Version);
}

}  // namespace tavlock::web
