// The Tavlock cipher engine: key cleaning, alphabet mixing, the
// running-alphabet cipher and cipher text grouping.
//
// Texts are byte strings (UTF-8 in practice) or UTF-16 code units, as the
// window's boxes hold them. Only the 52 ASCII letters are ever letters: every
// other unit, including each byte of a multi-byte character and each half of
// a surrogate pair, is copied or dropped and never counts. Case mapping is
// ASCII-only and never depends on the locale.
//
// Reading the engine: this header first, then alphabet.h (the value types
// and the log), running_alphabet.h (one pass fed in pieces),
// alphabet_chain.h, key_mixer.h and cipher_grouper.h. Behind them, in src/:
// derivation.h is the derivation itself, its turns and the joining of the
// pieces, and key_schedule.h what a key contributes to every derivation;
// cipher.cpp ties the calls below to them. running_alphabet.cpp is the
// pass: its portable loop first (TransformPortable), then the vector loop
// (TransformRows, with vector_rows.h), which does the same by rows, written
// once over the byte steps of x86 (vector_x86.h) or of WebAssembly
// (vector_wasm.h).
// cipher_rules.h spells the same rules out one letter and one turn at a time,
// for the code that takes the cipher apart (the trace and the attacks).
#pragma once

#include <string>
#include <string_view>

#include "tavlock/alphabet.h"
#include "tavlock/alphabet_chain.h"
#include "tavlock/cipher_grouper.h"
#include "tavlock/key_mixer.h"
#include "tavlock/running_alphabet.h"

namespace tavlock {

// The ASCII letters of `text`, in lower case, in their order.
[[nodiscard]] std::string CleanKey(std::string_view text);
[[nodiscard]] std::u16string CleanKey(std::u16string_view text);

// Derives a new alphabet from `key` (raw; cleaned inside) and `alphabet`, and
// appends it to `log` before returning it. Throws EmptyKeyError when the key
// has no letter and InvalidAlphabetError when `alphabet` is not a permutation
// of A to Z; nothing is logged then.
[[nodiscard]] Alphabet MixAlphabet(std::string_view key, std::string_view alphabet,
                                   AlphabetLog& log);
[[nodiscard]] Alphabet MixAlphabet(std::u16string_view key, std::string_view alphabet,
                                   AlphabetLog& log);

// The inverse derivation: the alphabet B such that MixAlphabet(key, B) is
// `alphabet`. For a fixed key the derivation is one-to-one, so B is unique.
// Logs nothing; throws as MixAlphabet does.
[[nodiscard]] Alphabet UnmixAlphabet(std::string_view key, std::string_view alphabet);

// The pre-key alphabet of `prekey` (raw): PlainAlphabet when the pre-key has
// no letter, nothing logged; otherwise MixAlphabet(prekey, PlainAlphabet,
// log).
[[nodiscard]] Alphabet PreKeyAlphabet(std::string_view prekey, AlphabetLog& log);
[[nodiscard]] Alphabet PreKeyAlphabet(std::u16string_view prekey, AlphabetLog& log);

// A whole pass: the text with every ASCII letter enciphered (deciphered) in
// its own case; the result has the same length. The log receives the first
// alphabet, then one alphabet per RekeyPeriod letters. Throws as MixAlphabet
// does, before anything is logged.
[[nodiscard]] std::string EncipherText(std::string_view text, std::string_view key,
                                       std::string_view prekey_alphabet, AlphabetLog& log);
[[nodiscard]] std::u16string EncipherText(std::u16string_view text, std::u16string_view key,
                                          std::string_view prekey_alphabet, AlphabetLog& log);
[[nodiscard]] std::string DecipherText(std::string_view text, std::string_view key,
                                       std::string_view prekey_alphabet, AlphabetLog& log);
[[nodiscard]] std::u16string DecipherText(std::u16string_view text, std::u16string_view key,
                                          std::string_view prekey_alphabet, AlphabetLog& log);

// The grouped form of `text`: upper-case letters in groups of five, each
// followed by a blank, 25 letters to a line, lines ending in CR LF.
[[nodiscard]] std::string FormatCipherText(std::string_view text);
[[nodiscard]] std::u16string FormatCipherText(std::u16string_view text);

}  // namespace tavlock
