#include "worker_pool.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <system_error>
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
  std::atomic<std::uint64_t> next_block{0};
  const auto on_this_thread = [&] {
    using Clock = std::chrono::steady_clock;
    Clock::time_point next_tick = Clock::now() + options.interval;
    for (;;) {
      if (cancelled()) return false;
      const std::uint64_t block = next_block.fetch_add(1, std::memory_order_relaxed);
      if (block >= blocks) return true;
      work(0, block);
      if (options.tick && Clock::now() >= next_tick) {
        options.tick();
        next_tick = Clock::now() + options.interval;
      }
    }
  };
  const unsigned workers = WorkerCount(options, blocks);
  if (workers == 1) return on_this_thread();

  std::mutex mutex;
  std::condition_variable finished;
  unsigned running = workers;
  std::vector<std::thread> threads;
  threads.reserve(workers);
  for (unsigned w = 0; w < workers; ++w) {
    try {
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
    } catch (const std::system_error&) {
      // The system gives no more threads (a process limit, or no memory for
      // a stack): the blocks go to those that started, or to this thread.
      const std::lock_guard lock(mutex);
      running -= workers - w;
      break;
    }
  }
  if (threads.empty()) return on_this_thread();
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
