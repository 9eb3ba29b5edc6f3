#pragma once
// Multicast events. Raising takes a snapshot: a handler added during a raise first runs in the
// next raise, a handler removed during a raise is not called again, even in that raise.
#include <functional>
#include <memory>
#include <vector>

namespace kestrin {

using EventToken = int;

template <typename... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  EventToken Add(Handler handler) {
    entries.push_back(Entry{++lastToken, std::make_shared<Handler>(std::move(handler)), std::make_shared<bool>(true)});
    return lastToken;
  }

  void Remove(EventToken token) {
    for (auto it = entries.begin(); it != entries.end(); ++it) {
      if (it->token == token) {
        *it->live = false;
        entries.erase(it);
        return;
      }
    }
  }

  void Clear() {
    for (auto& e : entries) *e.live = false;
    entries.clear();
  }

  // Raising with no handler does nothing.
  void Raise(Args... args) const {
    auto snapshot = entries;
    for (auto& e : snapshot)
      if (*e.live) (*e.handler)(args...);
  }

  size_t Count() const { return entries.size(); }

 private:
  struct Entry {
    EventToken token;
    std::shared_ptr<Handler> handler;
    std::shared_ptr<bool> live;
  };
  std::vector<Entry> entries;
  EventToken lastToken = 0;
};

}  // namespace kestrin
