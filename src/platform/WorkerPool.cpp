#include "platform/WorkerPool.h"

#include <algorithm>
#include <utility>

namespace kestrin {

int WorkerPool::DefaultThreads() {
  const unsigned cores = std::thread::hardware_concurrency();
  return std::clamp(static_cast<int>(cores), 1, 8);
}

void WorkerPool::BandRows(int rows, int bands, int band, int& first, int& last) {
  const int64_t n = std::max(rows, 0), b = std::max(bands, 1);
  first = static_cast<int>(n * band / b);
  last = static_cast<int>(n * (band + 1) / b);
}

void WorkerPool::RunRows(int rows, const std::function<void(int, int)>& band) {
  const int bands = std::clamp((rows + 15) / 16, 1, 32);
  Run(bands, [&](int k) {
    int first = 0, last = 0;
    BandRows(rows, bands, k, first, last);
    if (first < last) band(first, last);
  });
}

WorkerPool::WorkerPool(int threads) {
  if (threads < 1) threads = DefaultThreads();
  workers.reserve(static_cast<size_t>(threads - 1));
  for (int i = 1; i < threads; ++i) workers.emplace_back([this, i] { Work(i); });
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard<std::mutex> lock(mutex);
    stopping = true;
  }
  wake.notify_all();
  for (std::thread& t : workers) t.join();
}

void WorkerPool::Participate(int index) {
  try {
    if (together) {
      (*job)(index);
    } else {
      for (int b = nextBand.fetch_add(1); b < bandCount; b = nextBand.fetch_add(1)) (*job)(b);
    }
  } catch (...) {
    std::lock_guard<std::mutex> lock(mutex);
    if (!failure) failure = std::current_exception();
    nextBand = bandCount;  // the other threads take no new band
  }
}

void WorkerPool::Work(int index) {
  uint64_t seen = 0;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mutex);
      wake.wait(lock, [&] { return stopping || generation != seen; });
      if (stopping) return;
      seen = generation;
    }
    Participate(index);
    {
      std::lock_guard<std::mutex> lock(mutex);
      if (--busy == 0) done.notify_one();
    }
  }
}

void WorkerPool::Run(int bands, const std::function<void(int)>& band) {
  if (bands <= 0) return;
  if (workers.empty() || bands == 1) {
    for (int b = 0; b < bands; ++b) band(b);
    return;
  }
  Dispatch(band, false, bands);
}

void WorkerPool::RunTogether(const std::function<void(int)>& part) {
  if (workers.empty()) {
    part(0);
    return;
  }
  Dispatch(part, true, 0);
}

void WorkerPool::Dispatch(const std::function<void(int)>& work, bool allTogether, int bands) {
  {
    std::lock_guard<std::mutex> lock(mutex);
    job = &work;
    together = allTogether;
    bandCount = bands;
    nextBand = 0;
    failure = nullptr;
    busy = static_cast<int>(workers.size());
    ++generation;
  }
  wake.notify_all();
  Participate(0);
  std::unique_lock<std::mutex> lock(mutex);
  done.wait(lock, [&] { return busy == 0; });
  job = nullptr;
  if (failure) std::rethrow_exception(std::exchange(failure, nullptr));
}

}  // namespace kestrin
