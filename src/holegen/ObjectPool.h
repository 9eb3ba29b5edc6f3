#pragma once
// First-in first-out pool. An empty pool hands out a blank object made by its factory, which
// the caller can tell apart from a pooled one.
#include <deque>
#include <functional>

namespace kestrin {

template <typename T>
class ObjectPool {
 public:
  explicit ObjectPool(std::function<T()> makeBlank = [] { return T{}; }) : makeBlank(std::move(makeBlank)) {}

  T Get() {
    if (queue.empty()) return makeBlank();
    T front = std::move(queue.front());
    queue.pop_front();
    return front;
  }
  void Put(T item) { queue.push_back(std::move(item)); }
  int Count() const { return static_cast<int>(queue.size()); }

 private:
  std::deque<T> queue;
  std::function<T()> makeBlank;
};

}  // namespace kestrin
