// Fuzzes the cipher engine through its public header and checks what must
// hold for every key, pre-key and text, for byte strings and UTF-16 alike.
//
// Input layout: three length bytes, then the parts they measure, each cut
// short where the input ends:
//   [key length] [pre-key length] [cut count] key pre-key cuts text
// Each cut byte is the length of the next piece the text is fed in (0 is an
// empty piece); the cuts repeat until the text is used up. The UTF-16 text
// takes its units from pairs of text bytes (low byte first), so unpaired
// surrogates and units whose low byte is an ASCII letter turn up often.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "fuzz_check.h"
#include "reference_model.h"
#include "tavlock/cipher.h"

namespace {

template <typename CharT>
using Text = std::basic_string<CharT>;
template <typename CharT>
using View = std::basic_string_view<CharT>;

struct Input {
  std::string key;
  std::string prekey;
  std::vector<std::uint8_t> cuts;
  std::string text;
};

Input Split(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> rest(data, size);
  auto take = [&rest](std::size_t count) {
    count = std::min(count, rest.size());
    const std::span<const std::uint8_t> part = rest.first(count);
    rest = rest.subspan(count);
    return part;
  };
  const std::span<const std::uint8_t> lengths = take(3);
  auto length = [&lengths](std::size_t i) -> std::size_t {
    return i < lengths.size() ? lengths[i] : 0;
  };
  Input input;
  const auto key = take(length(0));
  const auto prekey = take(length(1));
  const auto cuts = take(length(2));
  input.key.assign(key.begin(), key.end());
  input.prekey.assign(prekey.begin(), prekey.end());
  input.cuts.assign(cuts.begin(), cuts.end());
  input.text.assign(rest.begin(), rest.end());
  return input;
}

unsigned Code(char ch) { return static_cast<unsigned char>(ch); }
unsigned Code(char16_t ch) { return ch; }

bool IsUpper(unsigned code) { return code >= 'A' && code <= 'Z'; }
bool IsLower(unsigned code) { return code >= 'a' && code <= 'z'; }

template <typename CharT>
std::size_t LetterCount(View<CharT> text) {
  std::size_t letters = 0;
  for (const CharT ch : text) letters += IsUpper(Code(ch)) || IsLower(Code(ch));
  return letters;
}

bool IsPermutationOfAtoZ(std::string_view alphabet) {
  if (alphabet.size() != tavlock::AlphabetSize) return false;
  std::uint32_t seen = 0;
  for (const char ch : alphabet) {
    if (!IsUpper(Code(ch))) return false;
    seen |= 1u << (ch - 'A');
  }
  return seen == (1u << tavlock::AlphabetSize) - 1;
}

// The pieces the cut bytes make of a text `size` units long, as offsets and
// lengths: at least one round of the cuts, then as many as the text needs;
// one piece when there are no cuts. Empty pieces are kept.
std::vector<std::pair<std::size_t, std::size_t>> Pieces(std::size_t size,
                                                        const std::vector<std::uint8_t>& cuts) {
  // Bounds the work for cuts that are mostly zero.
  constexpr std::size_t kMaxPieces = 4096;
  std::vector<std::pair<std::size_t, std::size_t>> pieces;
  std::size_t offset = 0;
  const bool advances = std::any_of(cuts.begin(), cuts.end(), [](std::uint8_t c) { return c; });
  for (std::size_t i = 0; advances && (offset < size || i < cuts.size()); ++i) {
    if (pieces.size() == kMaxPieces) break;
    const std::size_t length = std::min<std::size_t>(cuts[i % cuts.size()], size - offset);
    pieces.emplace_back(offset, length);
    offset += length;
  }
  if (!advances) pieces.assign(cuts.size(), {0, 0});
  if (offset < size || pieces.empty()) pieces.emplace_back(offset, size - offset);
  return pieces;
}

// `call` must refuse a letterless key with EmptyKeyError and log nothing.
template <typename Call>
void CheckRefusesEmptyKey(Call call) {
  tavlock::AlphabetCollector log;
  bool refused = false;
  try {
    call(log);
  } catch (const tavlock::EmptyKeyError&) {
    refused = true;
  }
  FUZZ_CHECK(refused);
  FUZZ_CHECK(log.size() == 0);
}

// The pre-key alphabet as the window's pre-key box and tavlock-cli derive it:
// the plain alphabet for a pre-key without letters, else one mix of it.
// The engine's PreKeyAlphabet must agree.
template <typename CharT>
std::string PrekeyAlphabet(const Text<CharT>& prekey) {
  const View<CharT> view(prekey);
  tavlock::AlphabetCollector engine_log;
  const tavlock::Alphabet engine = tavlock::PreKeyAlphabet(view, engine_log);
  if (tavlock::CleanKey(view).empty()) {
    CheckRefusesEmptyKey([&](tavlock::AlphabetLog& log) {
      (void)tavlock::MixAlphabet(view, tavlock::PlainAlphabet, log);
    });
    FUZZ_CHECK(engine.view() == tavlock::PlainAlphabet && engine_log.size() == 0);
    return std::string(tavlock::PlainAlphabet);
  }
  tavlock::AlphabetCollector log;
  const tavlock::Alphabet alphabet = tavlock::MixAlphabet(view, tavlock::PlainAlphabet, log);
  FUZZ_CHECK(IsPermutationOfAtoZ(alphabet.view()));
  FUZZ_CHECK(log.size() == 1 && log.alphabets()[0] == alphabet.view());
  FUZZ_CHECK(alphabet.view() ==
             refmodel::MixAlphabet(prekey, std::string(tavlock::PlainAlphabet)).r);
  FUZZ_CHECK(engine == alphabet && engine_log.alphabets() == log.alphabets());
  return alphabet.str();
}

template <typename CharT>
void CheckEngine(const Text<CharT>& key, const Text<CharT>& prekey, const Text<CharT>& text,
                 const std::vector<std::uint8_t>& cuts) {
  using tavlock::CipherDirection;
  const View<CharT> key_view(key);
  const View<CharT> text_view(text);
  const std::string prekey_alphabet = PrekeyAlphabet(prekey);
  FUZZ_CHECK(IsPermutationOfAtoZ(prekey_alphabet));

  // Grouping does not depend on the keys.
  const Text<CharT> grouped = tavlock::FormatCipherText(text_view);
  FUZZ_CHECK(tavlock::FormatCipherText(View<CharT>(grouped)) == grouped);
  const Text<CharT> crlf = {CharT('\r'), CharT('\n')};
  FUZZ_CHECK(grouped == refmodel::FormatCipherText(text, crlf));
  {
    tavlock::CipherGrouper grouper;
    Text<CharT> out;
    for (const auto& [offset, length] : Pieces(text.size(), cuts)) {
      grouper.Feed(text_view.substr(offset, length), out);
    }
    FUZZ_CHECK(out == grouped);
  }

  if (tavlock::CleanKey(key_view).empty()) {
    CheckRefusesEmptyKey(
        [&](tavlock::AlphabetLog& log) { (void)tavlock::MixAlphabet(key_view, prekey_alphabet, log); });
    CheckRefusesEmptyKey([&](tavlock::AlphabetLog& log) {
      (void)tavlock::EncipherText(text_view, key_view, prekey_alphabet, log);
    });
    CheckRefusesEmptyKey([&](tavlock::AlphabetLog& log) {
      (void)tavlock::DecipherText(text_view, key_view, prekey_alphabet, log);
    });
    CheckRefusesEmptyKey([&](tavlock::AlphabetLog& log) {
      tavlock::RunningAlphabet pass(CipherDirection::Encipher, key_view, prekey_alphabet, log);
    });
    CheckRefusesEmptyKey(
        [&](tavlock::AlphabetLog&) { tavlock::AlphabetChain(key_view, prekey_alphabet); });
    if constexpr (std::is_same_v<CharT, char>) {
      CheckRefusesEmptyKey([&](tavlock::AlphabetLog&) { tavlock::KeyMixer mixer(key_view); });
    }
    return;
  }

  // A whole pass each way.
  tavlock::AlphabetCollector enciphered_log;
  const Text<CharT> enciphered =
      tavlock::EncipherText(text_view, key_view, prekey_alphabet, enciphered_log);
  FUZZ_CHECK(enciphered.size() == text.size());
  const std::size_t letters = LetterCount(text_view);
  FUZZ_CHECK(enciphered_log.size() == 1 + letters / tavlock::RekeyPeriod);
  for (const std::string& alphabet : enciphered_log.alphabets()) {
    FUZZ_CHECK(IsPermutationOfAtoZ(alphabet));
  }
  // A letter stays a letter of its case; every other unit passes unchanged.
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned in = Code(text[i]);
    const unsigned out = Code(enciphered[i]);
    if (IsUpper(in)) {
      FUZZ_CHECK(IsUpper(out));
    } else if (IsLower(in)) {
      FUZZ_CHECK(IsLower(out));
    } else {
      FUZZ_CHECK(in == out);
    }
  }
  {
    std::vector<std::string> model_log;
    FUZZ_CHECK(enciphered == refmodel::Pass(refmodel::Direction::Encipher, text, key,
                                            prekey_alphabet, model_log));
    FUZZ_CHECK(enciphered_log.alphabets() == model_log);
  }
  // The same alphabets one by one from a KeyMixer, each from the one before.
  if constexpr (std::is_same_v<CharT, char>) {
    const tavlock::KeyMixer mixer(key_view);
    tavlock::Alphabet from(prekey_alphabet);
    for (const std::string& alphabet : enciphered_log.alphabets()) {
      from = mixer.Mix(from);
      FUZZ_CHECK(from.view() == alphabet);
    }
  }

  tavlock::AlphabetCollector deciphered_log;
  const Text<CharT> deciphered =
      tavlock::DecipherText(View<CharT>(enciphered), key_view, prekey_alphabet, deciphered_log);
  FUZZ_CHECK(deciphered == text);
  FUZZ_CHECK(deciphered_log.alphabets() == enciphered_log.alphabets());

  // The same passes fed in pieces: enciphering into new texts, deciphering
  // in place.
  {
    tavlock::AlphabetCollector log;
    tavlock::RunningAlphabet pass(CipherDirection::Encipher, key_view, prekey_alphabet, log);
    Text<CharT> out;
    for (const auto& [offset, length] : Pieces(text.size(), cuts)) {
      out += pass.Feed(text_view.substr(offset, length));
    }
    FUZZ_CHECK(out == enciphered);
    FUZZ_CHECK(log.alphabets() == enciphered_log.alphabets());
    FUZZ_CHECK(pass.LettersHandled() == letters);
  }
  {
    tavlock::AlphabetCollector log;
    tavlock::RunningAlphabet pass(CipherDirection::Decipher, key_view, prekey_alphabet, log);
    Text<CharT> buffer = enciphered;
    for (const auto& [offset, length] : Pieces(text.size(), cuts)) {
      pass.Transform(View<CharT>(buffer.data() + offset, length), buffer.data() + offset);
    }
    FUZZ_CHECK(buffer == text);
    FUZZ_CHECK(log.alphabets() == enciphered_log.alphabets());
  }
  // And both fed by an AlphabetChain in place of deriving their alphabets.
  for (const CipherDirection direction : {CipherDirection::Encipher, CipherDirection::Decipher}) {
    const bool encipher = direction == CipherDirection::Encipher;
    tavlock::AlphabetChain chain(key_view, prekey_alphabet);
    tavlock::AlphabetCollector log;
    tavlock::RunningAlphabet pass(direction, chain, log);
    Text<CharT> buffer = encipher ? text : enciphered;
    for (const auto& [offset, length] : Pieces(text.size(), cuts)) {
      pass.Transform(View<CharT>(buffer.data() + offset, length), buffer.data() + offset);
    }
    FUZZ_CHECK(buffer == (encipher ? enciphered : text));
    FUZZ_CHECK(log.alphabets() == enciphered_log.alphabets());
    FUZZ_CHECK(pass.LettersHandled() == letters);
  }

  // Grouping keeps the letters in order and adds only non-letters, so the
  // grouped cipher text deciphers to the grouped plain text.
  {
    tavlock::AlphabetCollector log;
    const Text<CharT> grouped_cipher = tavlock::FormatCipherText(View<CharT>(enciphered));
    FUZZ_CHECK(tavlock::DecipherText(View<CharT>(grouped_cipher), key_view, prekey_alphabet, log) ==
               grouped);
  }
}

// An alphabet argument that only an outside caller can get wrong: the raw
// pre-key bytes, refused unless they are a permutation of A to Z.
void CheckAlphabetArgument(const std::string& key, const std::string& candidate,
                           const std::string& text) {
  const bool valid = IsPermutationOfAtoZ(candidate);
  const bool has_key = !tavlock::CleanKey(key).empty();
  auto check = [&](auto call) {
    tavlock::AlphabetCollector log;
    try {
      call(log);
    } catch (const tavlock::InvalidAlphabetError&) {
      FUZZ_CHECK(!valid);
      FUZZ_CHECK(log.size() == 0);
      return;
    } catch (const tavlock::EmptyKeyError&) {
      FUZZ_CHECK(!has_key);
      FUZZ_CHECK(log.size() == 0);
      return;
    }
    FUZZ_CHECK(valid && has_key);
    FUZZ_CHECK(log.size() >= 1);
  };
  check([&](tavlock::AlphabetLog& log) {
    const tavlock::Alphabet mixed = tavlock::MixAlphabet(key, candidate, log);
    FUZZ_CHECK(mixed.view() == refmodel::MixAlphabet(key, candidate).r);
  });
  check([&](tavlock::AlphabetLog& log) { (void)tavlock::EncipherText(text, key, candidate, log); });
  check([&](tavlock::AlphabetLog& log) {
    tavlock::RunningAlphabet pass(tavlock::CipherDirection::Decipher, key, candidate, log);
  });
  check([&](tavlock::AlphabetLog& log) {
    tavlock::AlphabetChain chain(key, candidate);
    tavlock::RunningAlphabet pass(tavlock::CipherDirection::Encipher, chain, log);
  });
}

// Every byte as the UTF-16 unit of the same value.
std::u16string Widen(std::string_view text) {
  std::u16string units;
  for (const char ch : text) units.push_back(static_cast<char16_t>(Code(ch)));
  return units;
}

// Bytes below 128 stay as they are; a higher byte b becomes the unit with b
// as its high byte and b's low seven bits as its low byte: a unit beyond
// ASCII that a careless narrowing would read as an ASCII character.
std::u16string KeyUnits(std::string_view key) {
  std::u16string units;
  for (const char ch : key) {
    const unsigned code = Code(ch);
    units.push_back(static_cast<char16_t>(code < 0x80 ? code : (code << 8) | (code & 0x7f)));
  }
  return units;
}

std::u16string TextUnits(std::string_view text) {
  std::u16string units;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const unsigned low = Code(text[i]);
    const unsigned high = i + 1 < text.size() ? Code(text[i + 1]) : 0;
    units.push_back(static_cast<char16_t>(low | (high << 8)));
  }
  return units;
}

// The two overloads agree on a text whose units are all below 256.
void CheckOverloadsAgree(const Input& input) {
  if (tavlock::CleanKey(input.key).empty()) return;
  const std::string prekey_alphabet = PrekeyAlphabet(input.prekey);
  tavlock::AlphabetCollector narrow_log;
  tavlock::AlphabetCollector wide_log;
  const std::string narrow =
      tavlock::EncipherText(input.text, input.key, prekey_alphabet, narrow_log);
  const std::u16string wide =
      tavlock::EncipherText(std::u16string_view(Widen(input.text)),
                            std::u16string_view(Widen(input.key)), prekey_alphabet, wide_log);
  FUZZ_CHECK(wide == Widen(narrow));
  FUZZ_CHECK(wide_log.alphabets() == narrow_log.alphabets());
  FUZZ_CHECK(PrekeyAlphabet(Widen(input.prekey)) == prekey_alphabet);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Input input = Split(data, size);
  CheckEngine<char>(input.key, input.prekey, input.text, input.cuts);
  CheckEngine<char16_t>(KeyUnits(input.key), KeyUnits(input.prekey), TextUnits(input.text),
                        input.cuts);
  CheckOverloadsAgree(input);
  CheckAlphabetArgument(input.key, input.prekey, input.text);
  return 0;
}
