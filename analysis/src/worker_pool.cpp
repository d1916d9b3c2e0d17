#include "worker_pool.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace tavlock::analysis::internal {

unsigned WorkerCount(const PoolOptions& options, std::uint64_t blocks) {
  const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
  const unsigned wanted = options.threads ? options.threads : processors;
  return static_cast<unsigned>(std::clamp<std::uint64_t>(blocks, 1, wanted));
}

bool RunBlocks(const PoolOptions& options, std::uint64_t blocks,
               const std::function<void(unsigned worker, std::uint64_t block)>& work) {
  const auto cancelled = [&] {
    return options.cancel && options.cancel->load(std::memory_order_relaxed);
  };
  const unsigned workers = WorkerCount(options, blocks);
  if (workers == 1) {
    using Clock = std::chrono::steady_clock;
    Clock::time_point next_tick = Clock::now() + options.interval;
    for (std::uint64_t block = 0; block < blocks; ++block) {
      if (cancelled()) return false;
      work(0, block);
      if (options.tick && Clock::now() >= next_tick) {
        options.tick();
        next_tick = Clock::now() + options.interval;
      }
    }
    return true;
  }

  std::atomic<std::uint64_t> next_block{0};
  std::mutex mutex;
  std::condition_variable finished;
  unsigned running = workers;
  std::vector<std::thread> threads;
  threads.reserve(workers);
  for (unsigned w = 0; w < workers; ++w) {
    threads.emplace_back([&, w] {
      for (;;) {
        if (cancelled()) break;
        const std::uint64_t block = next_block.fetch_add(1, std::memory_order_relaxed);
        if (block >= blocks) break;
        work(w, block);
      }
      const std::lock_guard lock(mutex);
      if (--running == 0) finished.notify_all();
    });
  }
  {
    std::unique_lock lock(mutex);
    while (!finished.wait_for(lock, options.interval, [&] { return running == 0; })) {
      if (options.tick) {
        lock.unlock();
        options.tick();
        lock.lock();
      }
    }
  }
  for (std::thread& thread : threads) thread.join();
  // Every block handed out has run: all ran when all were handed out.
  return next_block.load() >= blocks;
}

}  // namespace tavlock::analysis::internal
