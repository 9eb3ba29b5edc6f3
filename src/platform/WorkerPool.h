#pragma once
// A few threads for work that is a pure function of its inputs: the caller splits it into
// bands that write disjoint outputs, and Run returns only when every band is done. Workers
// must touch no scene object, no log and no generator shared with the main thread; everything
// they read is left alone by the caller until Run returns, so nothing needs a lock.
//
// A band's result must not depend on which thread runs it or on how many there are: split by
// the size of the data, never by the thread count.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kestrin {

class WorkerPool {
 public:
  // `threads` counts the caller: 1 runs everything on the calling thread. Below 1 means the
  // default (the cores, up to 8).
  explicit WorkerPool(int threads = 0);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  int Threads() const { return static_cast<int>(workers.size()) + 1; }

  // band(i) for every i < bands, spread over the threads. The bands are handed out in
  // increasing order, so a band may wait on the progress of one before it: that one is already
  // in a running thread's hands. The first exception a band throws is thrown again here once
  // all have stopped.
  void Run(int bands, const std::function<void(int)>& band);
  // The same, with the caller first running `alongside` (which may touch what the bands do not)
  // while the workers start on the bands; then it joins them. With no workers: alongside, then
  // the bands. An exception from it stops the bands like a band's own.
  void Run(int bands, const std::function<void(int)>& band, const std::function<void()>& alongside);
  // part(i) for every i < Threads(), all at the same time, each on a thread of its own: for a
  // pipeline whose parts wait on each other's progress.
  void RunTogether(const std::function<void(int)>& part);

  // band(first, last) over rows [0, rows), cut into bands of about 16 rows (at most 32 bands):
  // by the row count alone, never by the thread count.
  void RunRows(int rows, const std::function<void(int first, int last)>& band);
  void RunRows(int rows, const std::function<void(int first, int last)>& band, const std::function<void()>& alongside);

  // The cores the machine has, between 1 and 8.
  static int DefaultThreads();
  // Rows [first, last) of band `band` when `rows` rows are cut into `bands` nearly equal bands.
  static void BandRows(int rows, int bands, int band, int& first, int& last);

 private:
  void Work(int index);
  // Hands `work` to every worker and the caller, then waits for all and rethrows a failure.
  void Dispatch(const std::function<void(int)>& work, bool allTogether, int bands,
                const std::function<void()>* alongside = nullptr);
  void Participate(int index);

  std::vector<std::thread> workers;
  std::mutex mutex;
  std::condition_variable wake, done;
  uint64_t generation = 0;
  bool stopping = false;
  bool open = false;  // workers may still join the job in hand
  std::atomic<int> active{0};  // workers inside the job (changed under the lock, read without it)
  std::atomic<uint64_t> posted{0};  // generation, readable without the lock
  int joined = 0;     // workers that joined it
  // The job in hand.
  const std::function<void(int)>* job = nullptr;
  bool together = false;
  int bandCount = 0;
  std::atomic<int> nextBand{0};
  std::exception_ptr failure;
};

}  // namespace kestrin
