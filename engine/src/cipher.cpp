/*
 * Cleans keys, derives alphabets, and enciphers, deciphers and groups text. Each public pair of
 * overloads, one for narrow and one for UTF-16 text, forwards to one template, so both widths
 * follow the same rules. A derivation goes through a KeySchedule built for that call, and its
 * result is appended to the caller's log. A pass is handed the same log along with the key and the
 * starting alphabet.
 */
#include "tavlock/cipher.h"

#include "ascii.h"
#include "key_schedule.h"

namespace tavlock {
namespace {

template <typename CharT>
std::basic_string<CharT> CleanKeyUnits(std::basic_string_view<CharT> text) {
  // Setting bit 0x20 lowers an ASCII letter: "K" (0x4B) becomes "k" (0x6B). Everything that is not
  // an ASCII letter is dropped, so a key without letters comes back empty rather than as an error.
  std::basic_string<CharT> cleaned;
  for (const CharT ch : text) {
    const unsigned code = detail::Code(ch);
    if (detail::IsAsciiLetter(code)) cleaned.push_back(static_cast<CharT>(code | 0x20u));
  }
  return cleaned;
}

template <typename KeyView>
Alphabet Mix(KeyView key, std::string_view alphabet, AlphabetLog& log) {
  // The schedule is built before the alphabet is looked at, so a key without letters throws
  // EmptyKeyError first. The log is touched only after the derivation has succeeded, so a call
  // that throws there adds no entry.
  const KeySchedule schedule(key);
  const Alphabet result = schedule.Mix(Alphabet(alphabet));
  log.Append(result.view());
  return result;
}

// Applies the same letter test as KeySchedule, so true here means a schedule can be built from the
// text. Stops at the first letter found.
template <typename CharT>
bool HasLetter(std::basic_string_view<CharT> text) {
  for (const CharT ch : text) {
    if (detail::IsAsciiLetter(detail::Code(ch))) return true;
  }
  return false;
}

template <typename KeyView>
Alphabet PreKey(KeyView prekey, AlphabetLog& log) {
  // A pre-key without letters, such as "12-3", is not an error: it gives the default alphabet and
  // logs nothing. Testing first keeps Mix from throwing EmptyKeyError.
  if (!HasLetter(prekey)) return Alphabet{};
  return Mix(prekey, PlainAlphabet, log);
}

template <typename CharT>
std::basic_string<CharT> Pass(CipherDirection direction, std::basic_string_view<CharT> text,
                              std::basic_string_view<CharT> key, std::string_view prekey_alphabet,
                              AlphabetLog& log) {
  // The running alphabet lives for this call alone, so nothing carries over between texts; the
  // whole text goes in as a single piece.
  RunningAlphabet pass(direction, key, prekey_alphabet, log);
  return pass.Feed(text);
}

template <typename CharT>
std::basic_string<CharT> Format(std::basic_string_view<CharT> text) {
  std::basic_string<CharT> out;
  // A new grouper for each call, so groups do not continue from an earlier text. A blank follows
  // every full group, so text that ends on a full group ends with a blank or a line break.
  CipherGrouper grouper;
  grouper.Feed(text, out);
  return out;
}

}  // namespace

std::string CleanKey(std::string_view text) { return CleanKeyUnits(text); }
std::u16string CleanKey(std::u16string_view text) { return CleanKeyUnits(text); }

Alphabet MixAlphabet(std::string_view key, std::string_view alphabet, AlphabetLog& log) {
  return Mix(key, alphabet, log);
}
Alphabet MixAlphabet(std::u16string_view key, std::string_view alphabet, AlphabetLog& log) {
  return Mix(key, alphabet, log);
}

Alphabet PreKeyAlphabet(std::string_view prekey, AlphabetLog& log) { return PreKey(prekey, log); }
Alphabet PreKeyAlphabet(std::u16string_view prekey, AlphabetLog& log) {
  return PreKey(prekey, log);
}

std::string EncipherText(std::string_view text, std::string_view key,
                         std::string_view prekey_alphabet, AlphabetLog& log) {
  return Pass(CipherDirection::Encipher, text, key, prekey_alphabet, log);
}
std::u16string EncipherText(std::u16string_view text, std::u16string_view key,
                            std::string_view prekey_alphabet, AlphabetLog& log) {
  return Pass(CipherDirection::Encipher, text, key, prekey_alphabet, log);
}
std::string DecipherText(std::string_view text, std::string_view key,
                         std::string_view prekey_alphabet, AlphabetLog& log) {
  return Pass(CipherDirection::Decipher, text, key, prekey_alphabet, log);
}
std::u16string DecipherText(std::u16string_view text, std::u16string_view key,
                            std::string_view prekey_alphabet, AlphabetLog& log) {
  return Pass(CipherDirection::Decipher, text, key, prekey_alphabet, log);
}

std::string FormatCipherText(std::string_view text) { return Format(text); }
std::u16string FormatCipherText(std::u16string_view text) { return Format(text); }

}  // namespace tavlock
