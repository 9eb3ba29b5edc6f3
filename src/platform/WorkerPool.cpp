#include "platform/WorkerPool.h"

#include <algorithm>
#include <chrono>
#include <utility>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace kestrin {

namespace {
// A hole build hands out its jobs back to back, and a thread asleep on the condition takes tens
// of microseconds to run again: between jobs a thread first watches for the next for this long.
constexpr auto kSpin = std::chrono::microseconds(60);

inline void Relax() {
#if defined(__x86_64__) || defined(__i386__)
  _mm_pause();
#else
  std::this_thread::yield();
#endif
}

// Spins until `ready()` or the spin time is up; true when ready.
template <typename Ready>
bool SpinFor(Ready ready) {
  const auto until = std::chrono::steady_clock::now() + kSpin;
  for (;;) {
    for (int i = 0; i < 64; ++i) {
      if (ready()) return true;
      Relax();
    }
    if (std::chrono::steady_clock::now() >= until) return ready();
  }
}
}  // namespace

int WorkerPool::DefaultThreads() {
  const unsigned cores = std::thread::hardware_concurrency();
  return std::clamp(static_cast<int>(cores), 1, 8);
}

void WorkerPool::BandRows(int rows, int bands, int band, int& first, int& last) {
  const int64_t n = std::max(rows, 0), b = std::max(bands, 1);
  first = static_cast<int>(n * band / b);
  last = static_cast<int>(n * (band + 1) / b);
}

void WorkerPool::RunRows(int rows, const std::function<void(int, int)>& band) { RunRows(rows, band, {}); }

void WorkerPool::RunRows(int rows, const std::function<void(int, int)>& band, const std::function<void()>& alongside) {
  const int bands = std::clamp((rows + 15) / 16, 1, 32);
  Run(
      bands,
      [&](int k) {
        int first = 0, last = 0;
        BandRows(rows, bands, k, first, last);
        if (first < last) band(first, last);
      },
      alongside);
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
    ++generation;
    posted.store(generation, std::memory_order_release);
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
    SpinFor([&] { return posted.load(std::memory_order_acquire) != seen; });
    {
      std::unique_lock<std::mutex> lock(mutex);
      wake.wait(lock, [&] { return stopping || generation != seen; });
      if (stopping) return;
      seen = generation;
      // A worker woken after the caller has closed the job stays out of it: the bands are
      // done already, and the caller does not wait for a thread the machine was slow to run.
      if (!open) continue;
      ++active;
      ++joined;
    }
    Participate(index);
    {
      std::lock_guard<std::mutex> lock(mutex);
      --active;
    }
    done.notify_one();
  }
}

void WorkerPool::Run(int bands, const std::function<void(int)>& band) { Run(bands, band, {}); }

void WorkerPool::Run(int bands, const std::function<void(int)>& band, const std::function<void()>& alongside) {
  if (workers.empty() || bands <= 1) {
    if (alongside) alongside();
    for (int b = 0; b < bands; ++b) band(b);
    return;
  }
  Dispatch(band, false, bands, alongside ? &alongside : nullptr);
}

void WorkerPool::RunTogether(const std::function<void(int)>& part) {
  if (workers.empty()) {
    part(0);
    return;
  }
  Dispatch(part, true, 0);
}

void WorkerPool::Dispatch(const std::function<void(int)>& work, bool allTogether, int bands,
                          const std::function<void()>* alongside) {
  {
    std::lock_guard<std::mutex> lock(mutex);
    job = &work;
    together = allTogether;
    bandCount = bands;
    nextBand = 0;
    failure = nullptr;
    active = 0;
    joined = 0;
    open = true;
    ++generation;
    posted.store(generation, std::memory_order_release);
  }
  wake.notify_all();
  if (alongside) try {
      (*alongside)();
    } catch (...) {
      std::lock_guard<std::mutex> lock(mutex);
      if (!failure) failure = std::current_exception();
      nextBand = bandCount;
    }
  Participate(0);
  std::unique_lock<std::mutex> lock(mutex);
  // Bands: once the caller finds none left, every band is done or in the hands of a worker
  // that joined, so only those are waited for. Parts: every worker must have run its own.
  const int all = static_cast<int>(workers.size());
  if (!together) open = false;
  if (active != 0 && !together) {
    // The last bands are usually a few microseconds from done: watch for them before sleeping.
    lock.unlock();
    SpinFor([&] { return active.load(std::memory_order_acquire) == 0; });
    lock.lock();
  }
  done.wait(lock, [&] { return active == 0 && (!together || joined == all); });
  open = false;
  job = nullptr;
  if (failure) std::rethrow_exception(std::exchange(failure, nullptr));
}

}  // namespace kestrin
