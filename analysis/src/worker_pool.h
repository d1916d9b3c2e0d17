// Work shared out among threads, as the attacks need it: numbered blocks of
// work, taken one at a time from one counter by every worker, progress
// reported on the calling thread, and a stop asked for from outside honoured
// between blocks.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>

namespace tavlock::analysis::internal {

struct PoolOptions {
  unsigned threads = 0;  // 0: one per processor
  // When set and it becomes true, no further block is started.
  const std::atomic<bool>* cancel = nullptr;
  // Called on the calling thread every `interval` while blocks run.
  std::function<void()> tick;
  std::chrono::milliseconds interval{200};
};

// How many workers RunBlocks starts for `blocks` blocks: the threads asked
// for (every processor for 0), never more than there are blocks, at least 1.
unsigned WorkerCount(const PoolOptions& options, std::uint64_t blocks);

// Runs work(worker, block) once for each block from 0 to blocks - 1, each
// worker (numbered from 0 to WorkerCount - 1) taking the next block from one
// counter, until all have run or `cancel` stops them. With one worker it
// runs on the calling thread and starts none (a WebAssembly build has no
// threads), calling `tick` between blocks. When the system starts fewer
// threads than that, the blocks go to those that started (or, when none did,
// to the calling thread, as worker 0). Whether every block ran.
bool RunBlocks(const PoolOptions& options, std::uint64_t blocks,
               const std::function<void(unsigned worker, std::uint64_t block)>& work);

}  // namespace tavlock::analysis::internal
