// A pass and its derivations taken apart into the steps a person does by
// hand: for every letter the shift and the position looked up, for every
// derivation its 26 turns and the pieces they are cut into.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tavlock/alphabet.h"
#include "tavlock/running_alphabet.h"

namespace tavlock::analysis {

// One turn of a derivation. Positions are numbered from 1.
struct MixTurn {
  char driver = 'A';       // the letter of the work string this turn reads
  std::uint8_t start = 0;  // its value plus the offset, wrapped once
  // The marked positions stepped over, in order, before a free one.
  std::array<std::uint8_t, AlphabetSize> stepped{};
  std::uint8_t stepped_count = 0;
  std::uint8_t taken = 0;  // the position marked
  char letter = 'A';       // the letter at that position, appended
};

// A whole derivation: the turns, then the letters they chose cut into pieces
// of the key's length and joined last piece first.
struct MixTrace {
  std::string key;              // the cleaned key in upper case, at most its first 26 letters
  std::size_t key_letters = 0;  // letters of the whole cleaned key
  Alphabet from;
  std::array<MixTurn, AlphabetSize> turns{};
  // The letters in the order the turns chose them.
  std::array<char, AlphabetSize> chosen{};
  // Letters per piece: the key's length, or 26 for a key that long or longer
  // (one piece).
  std::size_t piece_length = AlphabetSize;
  Alphabet result;

  std::size_t PieceCount() const { return (AlphabetSize + piece_length - 1) / piece_length; }
  // The i-th piece (from 0) of the chosen letters, in the order cut.
  std::string_view Piece(std::size_t i) const;
};

// Derives `from` with `key` step by step. The result is checked against
// MixAlphabet: should the two ever differ, std::logic_error is thrown rather
// than a wrong explanation shown. Throws EmptyKeyError for a key without
// letters.
[[nodiscard]] MixTrace TraceMix(std::string_view key, const Alphabet& from);

// One letter of a pass.
struct LetterStep {
  std::uint64_t count = 0;   // its number among the text's letters, from 1
  std::uint64_t period = 0;  // from 1; the number of the alphabet it used
  unsigned j = 0;            // its place in the period, 1 to 25
  char shift = 'A';          // the j-th letter of the alphabet
  unsigned shift_value = 0;  // that letter's code minus 65
  // Enciphering: the plain letter's number moved back by the shift; the
  // letter at this position is written. Deciphering: the position of the
  // cipher letter, moved forward by the shift to give the plain letter.
  unsigned position = 0;
  char in = 'a';  // as in the text; the case is kept
  char out = 'a';
};

// One derived alphabet. Index 0 is the pre-key alphabet (derived only for a
// pre-key with letters), index n the alphabet of period n: 1 is mixed from
// the key and the pre-key alphabet, each later one from the key and the one
// before it.
struct AlphabetStep {
  std::uint64_t index = 0;
  Alphabet from;
  Alphabet alphabet;
  const MixTrace* mix = nullptr;  // the derivation's steps, when asked for
};

// Receives a traced pass's steps in the order they happen.
class TraceSink {
 public:
  virtual ~TraceSink() = default;
  virtual void OnAlphabet(const AlphabetStep& step) = 0;
  virtual void OnLetter(const LetterStep& step) = 0;
};

// A pass, like RunningAlphabet, that reports every step to a sink instead of
// returning the text. Feeding a text in pieces gives the same steps as
// feeding it whole; the tracer keeps nothing of the text, so memory stays
// flat for any input. The alphabets are the engine's (MixAlphabet), and the
// letters follow them exactly as EncipherText and DecipherText do.
class PassTracer {
 public:
  // Reports the pre-key alphabet when `prekey` has letters (else the pass
  // starts from the plain alphabet), then the first cipher alphabet. With
  // `mix_detail`, each alphabet step carries its derivation's turns. Throws
  // EmptyKeyError for a key without letters, before reporting anything.
  PassTracer(CipherDirection direction, std::string_view key, std::string_view prekey,
             TraceSink& sink, bool mix_detail = false);

  // Reports each letter of the piece, and a new alphabet after every 25th.
  void Feed(std::string_view piece);

  std::uint64_t LettersHandled() const { return count_; }

 private:
  void Derive(const Alphabet& from, std::string_view key);

  CipherDirection direction_;
  std::string key_;  // cleaned
  TraceSink& sink_;
  bool mix_detail_;
  Alphabet current_;
  std::array<std::uint8_t, AlphabetSize> positions_{};  // of each letter in current_
  std::uint64_t index_ = 0;                             // of the current alphabet
  std::uint64_t count_ = 0;
  unsigned j_ = 0;
};

}  // namespace tavlock::analysis
