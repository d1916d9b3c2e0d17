#include "worker_pool.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/resource.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <vector>

namespace {

using tavlock::analysis::internal::PoolOptions;
using tavlock::analysis::internal::RunBlocks;

// The default stack of a new thread, in bytes.
std::size_t ThreadStackSize() {
  pthread_attr_t attributes;
  std::size_t size = 0;
  if (pthread_getattr_default_np(&attributes) != 0) return 0;
  pthread_attr_getstacksize(&attributes, &size);
  pthread_attr_destroy(&attributes);
  return size;
}

// In a child of the test: caps this process's address space `spare` bytes
// above what it maps now, so that few threads or none find room for a
// stack, then has eight workers run 4,000 blocks. Exits 0 when every block
// ran once and RunBlocks said so (and, with `none_start`, all on this
// thread).
[[noreturn]] void RunWithRoomFor(std::size_t spare, bool none_start) {
  constexpr std::uint64_t kBlocks = 4000;
  std::vector<std::atomic<int>> runs(kBlocks);
  std::atomic<bool> elsewhere{false};
  const std::thread::id caller = std::this_thread::get_id();
  PoolOptions options;
  options.threads = 8;

  std::size_t pages = 0;
  std::ifstream("/proc/self/statm") >> pages;
  const rlimit limit{pages * 4096 + spare, RLIM_INFINITY};
  if (pages == 0 || setrlimit(RLIMIT_AS, &limit) != 0) std::_Exit(3);

  const bool all = RunBlocks(options, kBlocks, [&](unsigned, std::uint64_t block) {
    runs[block].fetch_add(1, std::memory_order_relaxed);
    if (std::this_thread::get_id() != caller) elsewhere.store(true, std::memory_order_relaxed);
  });
  if (!all) std::_Exit(4);
  for (const std::atomic<int>& count : runs) {
    if (count.load() != 1) std::_Exit(5);
  }
  std::_Exit(none_start && elsewhere.load() ? 6 : 0);
}

// A process limit or a full address space refuses a thread: the pool's
// blocks still all run, on the workers that started or on the caller,
// where a thread that could not start once ended the process.
TEST(WorkerPoolDeathTest, RunsEveryBlockWhenTheSystemStartsFewerThreads) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers' shadow memory cannot live under an address-space limit";
#endif
  const std::size_t stack = ThreadStackSize();
  ASSERT_GE(stack, 1u << 20) << "the stack of a new thread is too small to be refused";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(RunWithRoomFor(stack / 4, true), ::testing::ExitedWithCode(0), "") << "no thread";
  EXPECT_EXIT(RunWithRoomFor(stack + stack / 2, false), ::testing::ExitedWithCode(0), "")
      << "about one thread";
}

}  // namespace
