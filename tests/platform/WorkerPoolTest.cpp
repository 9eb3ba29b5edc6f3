#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/WorkerPool.h"

using namespace kestrin;

TEST(WorkerPoolTest, EveryBandRunsOnceWhateverTheThreadCount) {
  for (int threads : {1, 2, 4, 8}) {
    WorkerPool pool(threads);
    EXPECT_EQ(pool.Threads(), threads);
    for (int bands : {0, 1, 3, 64}) {
      SCOPED_TRACE(testing::Message() << threads << " threads, " << bands << " bands");
      std::vector<std::atomic<int>> runs(static_cast<size_t>(bands));
      pool.Run(bands, [&](int b) { ++runs[static_cast<size_t>(b)]; });
      for (auto& r : runs) EXPECT_EQ(r.load(), 1);
    }
  }
}

TEST(WorkerPoolTest, RunTogetherGivesEachPartAThreadOfItsOwn) {
  WorkerPool pool(4);
  std::atomic<int> arrived{0};
  std::vector<std::thread::id> ids(4);
  // Each part waits for all four: this only ends when they run at the same time.
  pool.RunTogether([&](int part) {
    ids[static_cast<size_t>(part)] = std::this_thread::get_id();
    ++arrived;
    while (arrived.load() < 4) std::this_thread::yield();
  });
  EXPECT_EQ(std::set<std::thread::id>(ids.begin(), ids.end()).size(), 4u);
}

TEST(WorkerPoolTest, ABandsFailureReachesTheCallerAndThePoolGoesOn) {
  WorkerPool pool(3);
  EXPECT_THROW(pool.Run(20, [](int b) {
    if (b == 7) throw std::runtime_error("band 7");
  }),
               std::runtime_error);
  std::atomic<int> sum{0};
  pool.Run(10, [&](int b) { sum += b; });
  EXPECT_EQ(sum.load(), 45);
}

TEST(WorkerPoolTest, BandsCoverTheRowsWithoutGapOrOverlap) {
  for (int rows : {0, 1, 7, 513}) {
    for (int bands : {1, 4, 16}) {
      int next = 0;
      for (int b = 0; b < bands; ++b) {
        int first = 0, last = 0;
        WorkerPool::BandRows(rows, bands, b, first, last);
        EXPECT_EQ(first, next);
        EXPECT_LE(first, last);
        next = last;
      }
      EXPECT_EQ(next, rows);
    }
  }
}

// Bands are handed out in order, so a band that waits for the one before it to finish always
// finds it in a running thread's hands, however few threads the pool has (a pipeline of passes
// relies on it). A wait that runs out marks a failure instead of hanging.
TEST(WorkerPoolTest, ABandMayWaitOnTheBandBeforeIt) {
  for (int threads : {1, 2, 3, 8}) {
    SCOPED_TRACE(threads);
    WorkerPool pool(threads);
    constexpr int kBands = 12;
    std::vector<std::atomic<int>> finished(kBands);
    std::atomic<bool> stuck{false};
    pool.Run(kBands, [&](int b) {
      if (b > 0) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!finished[static_cast<size_t>(b - 1)].load() && !stuck.load())
          if (std::chrono::steady_clock::now() > giveUp) stuck = true;
      }
      finished[static_cast<size_t>(b)] = 1;
    });
    EXPECT_FALSE(stuck.load());
  }
}

// The work beside the bands runs once, on the caller's thread, and every band still runs; a
// failure in it reaches the caller after the bands stop, and the pool goes on.
TEST(WorkerPoolTest, WorkAlongsideTheBandsRunsOnTheCallersThread) {
  for (int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    WorkerPool pool(threads);
    std::vector<std::atomic<int>> runs(40);
    int beside = 0;
    std::thread::id where;
    pool.Run(
        40, [&](int b) { ++runs[static_cast<size_t>(b)]; },
        [&] {
          ++beside;
          where = std::this_thread::get_id();
        });
    EXPECT_EQ(beside, 1);
    EXPECT_EQ(where, std::this_thread::get_id());
    for (auto& r : runs) EXPECT_EQ(r.load(), 1);
    EXPECT_THROW(pool.Run(
                     8, [](int) {}, [] { throw std::runtime_error("beside"); }),
                 std::runtime_error);
    std::atomic<int> sum{0};
    pool.RunRows(100, [&](int first, int last) { sum += last - first; }, [] {});
    EXPECT_EQ(sum.load(), 100);
  }
}
