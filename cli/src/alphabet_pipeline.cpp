#include "alphabet_pipeline.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tavlock::cli {
namespace {

// How often the consumer looks again for alphabets before it sleeps. The
// producer hands over a batch every ten microseconds or so, sooner than a
// sleeping thread wakes, so the consumer waits awake for a while.
constexpr int LooksBeforeSleeping = 1 << 12;

// A pause between looks, which spares the core and the memory bus.
inline void Relax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#else
  std::this_thread::yield();
#endif
}

inline void Prefetch(const void* at) {
#if defined(__GNUC__)
  __builtin_prefetch(at);
#endif
}

// Copies whole 16-byte rows between 16-byte aligned places, where the
// machine has them with stores that bypass the caches: a plain store would
// first take its cache line back from the consumer's core, which read it
// last, and the chain would stall behind it.
void StreamRows(const void* from, void* to, std::size_t size) {
#if defined(__SSE2__)
  const auto* rows = static_cast<const __m128i*>(from);
  auto* into = static_cast<__m128i*>(to);
  for (std::size_t i = 0; i < size / sizeof(__m128i); ++i) {
    _mm_stream_si128(into + i, _mm_load_si128(rows + i));
  }
  _mm_sfence();  // streamed stores are ordered by a fence only
#else
  std::memcpy(to, from, size);
#endif
}

}  // namespace

AlphabetPipeline::AlphabetPipeline(AlphabetChain chain)
    : chain_(std::move(chain)),
      ring_(std::make_unique<Slot[]>(Capacity)),
      producer_([this] { Produce(); }) {}

AlphabetPipeline::~AlphabetPipeline() {
  closed_.store(true);
  // A producer waiting for room wakes only when the count it waits on
  // changes; once closed_ is set it no longer reads it as a count.
  consumed_.fetch_add(1);
  consumed_.notify_one();
  producer_.join();
}

void AlphabetPipeline::Produce() noexcept {
  std::uint32_t produced = 0;
  std::uint32_t consumed = 0;  // as last seen
  // Each batch is derived aside and copied in at once, so that each of the
  // ring's cache lines moves to the producer's core once, not once per
  // alphabet it holds.
  std::array<Slot, Batch> batch;
  while (!closed_.load(std::memory_order_acquire)) {
    if (produced - consumed > Capacity - Batch) {
      // Full as far as the producer knows: look again, and sleep until the
      // consumer frees room or closes.
      consumed = consumed_.load(std::memory_order_acquire);
      if (produced - consumed > Capacity - Batch) {
        consumed_.wait(consumed, std::memory_order_acquire);
      }
      continue;
    }
    for (Slot& slot : batch) slot.alphabet = chain_.Next();
    StreamRows(batch.data(), &ring_[produced % Capacity], sizeof batch);
    produced += Batch;
    // Sequentially consistent, so that the count is visible before
    // notify_one looks for a sleeping consumer.
    produced_.store(produced, std::memory_order_seq_cst);
    produced_.notify_one();
  }
}

Alphabet AlphabetPipeline::Next() {
  if (taken_ == available_) WaitForAlphabets();
  if (taken_ % FetchStep == 0) Fetch(FetchStep);
  const Alphabet alphabet = ring_[taken_ % Capacity].alphabet;
  if (++taken_ % ReleaseEvery == 0) Release();
  return alphabet;
}

void AlphabetPipeline::Release() {
  consumed_.store(taken_, std::memory_order_seq_cst);  // as in Produce
  consumed_.notify_one();
}

void AlphabetPipeline::WaitForAlphabets() {
  available_ = produced_.load(std::memory_order_acquire);
  for (int look = 0; look < LooksBeforeSleeping && available_ == taken_; ++look) {
    Relax();
    available_ = produced_.load(std::memory_order_acquire);
  }
  if (available_ == taken_) {
    // Before sleeping, free all the room taken, so that the producer cannot
    // be asleep waiting for it.
    Release();
    produced_.wait(taken_, std::memory_order_acquire);
    available_ = produced_.load(std::memory_order_acquire);
  }
  Fetch(0);
}

// The FetchStep alphabets `ahead` places on, if they have been handed over.
// They were streamed to memory past the caches: fetched a step ahead, their
// cache lines arrive together, not one miss at a time.
void AlphabetPipeline::Fetch(std::uint32_t ahead) const {
  if (available_ - taken_ < ahead + FetchStep) return;
  for (std::uint32_t i = 0; i < FetchStep; i += 2) {
    Prefetch(&ring_[(taken_ + ahead + i) % Capacity]);
  }
}

}  // namespace tavlock::cli
