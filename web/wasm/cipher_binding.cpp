// The window's cipher actions for the page: the pre-key alphabet of
// PreKey_Change, key cleaning, the pass of Encrypt_Click and Decrypt_Click on
// a box's text or a file's bytes, and Format Output.
#include <emscripten/bind.h>

#include <algorithm>
#include <string>

#include "tavlock/cipher.h"
#include "tavlock_version.h"
#include "typed_arrays.h"

namespace tavlock::web {
namespace {

using emscripten::val;

// The alphabet log as the log box shows it: one alphabet a line.
class LogText final : public AlphabetLog {
 public:
  LogText() = default;
  // Room for the log of a pass over `units` characters: one alphabet per
  // RekeyPeriod letters at most, and the first.
  explicit LogText(std::size_t units) {
    text_.reserve((units / RekeyPeriod + 2) * (AlphabetSize + 1));
  }
  void Append(std::string_view alphabet) override {
    text_.append(alphabet);
    text_ += '\n';
    ++lines_;
  }
  const std::string& text() const { return text_; }
  std::size_t lines() const { return lines_; }

 private:
  std::string text_;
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
  LogText log;
  const Alphabet alphabet = PreKeyAlphabet(prekey, log);
  val result = val::object();
  result.set("alphabet", alphabet.str());
  result.set("log", log.text());
  return result;
}

std::u16string CleanKeyOf(const std::u16string& text) { return CleanKey(text); }

// One pass over a box's text (Uint16Array) or a file's bytes (Uint8Array),
// transformed in place and handed back in the same kind of array: {text,
// log (its lines as bytes), alphabets, letters}, or {error} for a key
// without letters.
template <typename CharT>
val Pass(CipherDirection direction, std::basic_string<CharT> text, const std::u16string& key,
         const std::string& prekey_alphabet) {
  LogText log(text.size());
  RunningAlphabet pass(direction, key, prekey_alphabet, log);
  // Fed in pieces: the browser runs a WebAssembly function in its quick
  // baseline code until it has compiled its optimised code, and a call
  // already running keeps the code it started in, so one call over 10 MB
  // would run slow to its end.
  constexpr std::size_t kPiece = 256 * 1024;
  const std::basic_string_view<CharT> whole(text);
  for (std::size_t at = 0; at < whole.size(); at += kPiece) {
    pass.Transform(whole.substr(at, kPiece), text.data() + at);
  }
  val result = val::object();
  result.set("text", TextOut(text));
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
    if (IsUnits(text)) return Pass(direction, UnitsIn(text), key, prekey_alphabet);
    return Pass(direction, BytesIn(text), key, prekey_alphabet);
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
