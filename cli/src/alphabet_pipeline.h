// A pass's alphabets derived on a thread of their own, ahead of the letters.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

#include "tavlock/alphabet_chain.h"

namespace tavlock::cli {

// Each alphabet of a pass is derived from the one before, a long chain of
// dependent steps. A producer thread runs that chain into a bounded ring of
// alphabets, and the pass on the calling thread takes them from it, so that
// the chain no longer waits while the caller transforms letters, reads and
// writes.
//
// The producer sleeps while the ring is full, and it ends when the pipeline
// is destroyed, on every path out of a run. Memory is the ring's, whatever
// the input's size.
class AlphabetPipeline final : public AlphabetSource {
 public:
  // Starts the producer; throws std::system_error when no thread can start.
  explicit AlphabetPipeline(AlphabetChain chain);
  // Stops the producer and waits for it to end.
  ~AlphabetPipeline() override;
  AlphabetPipeline(const AlphabetPipeline&) = delete;
  AlphabetPipeline& operator=(const AlphabetPipeline&) = delete;

  // The next alphabet of the chain; waits for the producer when it has none
  // ready. Called by one thread only.
  Alphabet Next() override;

 private:
  // An alphabet to a half cache line, so that none straddles two.
  struct alignas(32) Slot {
    Alphabet alphabet;
  };
  // About 256 KB: enough to ride out the consumer's pauses for I/O and the
  // time it takes to wake a producer that slept on a full ring.
  static constexpr std::uint32_t Capacity = 8192;
  // The producer hands alphabets over this many at a time, and the consumer
  // frees room this many at a time: each hand-over costs cache lines moving
  // between the two threads' cores.
  static constexpr std::uint32_t Batch = 256;
  static constexpr std::uint32_t ReleaseEvery = 1024;
  // The consumer fetches the ring's cache lines this many alphabets at a
  // time, that far ahead of those it takes.
  static constexpr std::uint32_t FetchStep = 32;
  static_assert(Capacity % ReleaseEvery == 0 && ReleaseEvery % Batch == 0 && Batch % FetchStep == 0,
                "batches, releases and fetches never wrap around the ring");

  void Produce() noexcept;
  void WaitForAlphabets();
  void Release();
  void Fetch(std::uint32_t ahead) const;

  // What one thread writes is kept off the cache lines (64 bytes) the other
  // reads: a line written on one core and read on the other moves between
  // them at every turn.
  alignas(64) AlphabetChain chain_;  // the producer's alone once it runs
  alignas(64) const std::unique_ptr<Slot[]> ring_;
  // Counts of alphabets, wrapping; a slot's index is its count modulo
  // Capacity.
  alignas(64) std::atomic<std::uint32_t> produced_{0};
  alignas(64) std::atomic<std::uint32_t> consumed_{0};
  std::atomic<bool> closed_{false};
  // The consumer's own: alphabets taken, and the count last seen produced.
  alignas(64) std::uint32_t taken_ = 0;
  std::uint32_t available_ = 0;
  std::thread producer_;  // last: it starts once everything else is ready
};

}  // namespace tavlock::cli
