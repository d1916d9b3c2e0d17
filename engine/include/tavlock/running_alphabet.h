// One enciphering or deciphering pass, fed a text in pieces of any size.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tavlock/alphabet.h"
#include "tavlock/key_schedule.h"

namespace tavlock {

enum class CipherDirection { Encipher, Decipher };

// The state of one pass: the key, the current alphabet and the count of
// letters since the last re-mix. Feeding a text in pieces gives exactly the
// output of feeding it whole, wherever the pieces are cut.
//
// The constructor derives the first alphabet from the key and the pre-key
// alphabet (and appends it to `log`); the pass then appends one alphabet per
// RekeyPeriod letters. `log` must outlive the pass.
//
// A pass may instead take its alphabets from an AlphabetSource, such as an
// AlphabetChain derived on another thread: the output and the log are the
// same, alphabet for alphabet and call for call.
class RunningAlphabet {
 public:
  // Throws EmptyKeyError for a key without letters and InvalidAlphabetError
  // for a pre-key alphabet that is not a permutation of A to Z; nothing is
  // logged then.
  RunningAlphabet(CipherDirection direction, std::string_view key, std::string_view prekey_alphabet,
                  AlphabetLog& log);
  RunningAlphabet(CipherDirection direction, std::u16string_view key,
                  std::string_view prekey_alphabet, AlphabetLog& log);
  // Takes the first cipher alphabet from `source` (and appends it to `log`),
  // then one alphabet per re-mix. The pass takes up to two alphabets ahead
  // of the one in use, so the source gives more than the log hears of; the
  // log hears of each just when a self-deriving pass's would. Should the
  // source throw, the exception leaves the pass, which must not be fed
  // again. `source` and `log` must outlive the pass.
  RunningAlphabet(CipherDirection direction, AlphabetSource& source, AlphabetLog& log);

  // Transforms the piece into out[0 .. piece.size()). `out` may be
  // piece.data() itself (in place); otherwise the two must not overlap.
  void Transform(std::string_view piece, char* out);
  void Transform(std::u16string_view piece, char16_t* out);

  // Convenience: the transformed piece as a new text.
  std::string Feed(std::string_view piece);
  std::u16string Feed(std::u16string_view piece);

  // Letters transformed so far in this pass.
  std::uint64_t LettersHandled() const { return periods_ * RekeyPeriod + period_count_; }
  // The alphabet the next letter is transformed with.
  std::string_view CurrentAlphabet() const { return {Slot(0).letters.data(), AlphabetSize}; }

 private:
  // An alphabet with the lookup tables its letters are transformed with,
  // each padded to whole 16-byte rows.
  struct Period {
    // The letters in the order the derivation chose them (see KeySchedule).
    alignas(16) std::array<char, 32> work{};
    alignas(16) std::array<char, 32> letters{};  // [26, 32) stay 0
    // Letter numbers, 1 for "A" to 26 for "Z": numbers[pos] is
    // letters[pos] & 31.
    alignas(16) std::array<std::uint8_t, 32> numbers{};
    // Deciphering looks letters up by number: positions[n] is the zero-based
    // position of letter number n.
    alignas(16) std::array<std::uint8_t, 32> positions{};
    // shifts[j] is the number of the letter that shifts the j-th letter
    // counted from the period's start (the shift plus one) for j below 25,
    // and past that the next alphabet's letters themselves, so that the
    // letters of a row, from any point inside the period on, find their
    // shifts in one run of entries.
    alignas(16) std::array<std::uint8_t, 64> shifts{};
  };
  // Alphabets are derived ahead of use: the sequence of alphabets does not
  // depend on the text, and a derivation is a long chain of dependent steps,
  // best spread over the letters transformed meanwhile. Each alphabet moves
  // through the ring one stage a period, its tables made from letters written
  // a period before (reading bytes back as a 16-byte row right after storing
  // them one by one has to wait for the stores). By places after the current
  // alphabet, the stages are:
  //   0, 1  the current and the next alphabet, with all their tables;
  //   2     letters in position order;
  //   3     letters in turn order, as derived;
  //   4     being derived, a few turns at a time.
  // A pass fed by a source takes each alphabet from it into stage 2 and
  // leaves stages 3 and 4 unused. The log still hears of each alphabet only
  // when the pass reaches it.
  static constexpr std::size_t RingSize = 5;

  template <typename CharT>
  void TransformUnits(const CharT* in, std::size_t size, CharT* out);
  template <typename CharT>
  void TransformPortable(const CharT* in, std::size_t size, CharT* out);
  template <typename CharT>
  void TransformVector(const CharT* in, std::size_t size, CharT* out);
  // The vector path's loop over whole rows; returns the units done.
  // `Derives` is false for a pass fed by a source.
  template <CipherDirection Direction, bool Derives, typename CharT>
  std::size_t TransformRows(const CharT* in, std::size_t size, CharT* out);
  void Start(std::string_view prekey_alphabet);
  void StartFromSource();
  // Moves every alphabet on by one stage once a period's letters are done.
  void NextPeriod();
  void Rotate();
  void FlushLog();
  // The tables of the alphabet `ahead` places on, from its letters and
  // those of the one after it.
  void FillTables(std::size_t ahead);
  void FillPositions(Period& period) const;
  void TakeFromSource(Period& period);
  void BeginDerivation();
  Period& Slot(std::size_t ahead) {
    const std::size_t at = current_ + ahead;
    return ring_[at < RingSize ? at : at - RingSize];
  }
  const Period& Slot(std::size_t ahead) const {
    const std::size_t at = current_ + ahead;
    return ring_[at < RingSize ? at : at - RingSize];
  }

  CipherDirection direction_;
  std::optional<KeySchedule> schedule_;  // empty when a source gives the alphabets
  AlphabetSource* source_ = nullptr;
  AlphabetLog& log_;
  bool vector_;  // whether this machine runs the vector path
  std::array<Period, RingSize> ring_{};
  std::size_t current_ = 0;       // ring_[current_] holds the current alphabet
  detail::Progress progress_;     // of the derivation into Slot(4), if any
  std::size_t period_count_ = 0;  // letters since the last re-mix, 0 to 24
  std::uint64_t periods_ = 0;     // periods completed
  // Alphabets the vector path has reached but not yet handed to the log.
  std::array<std::array<char, 32>, 8> pending_{};
  std::size_t pending_count_ = 0;
};

}  // namespace tavlock
