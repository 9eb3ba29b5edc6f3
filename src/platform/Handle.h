#pragma once
// Weak handles: they read "gone" the moment their object is destroyed, although its memory is
// only reclaimed at the end of the frame.
#include <memory>

namespace kestrin {

// Base of everything a handle can point to.
class Lifetime {
 public:
  Lifetime() : alive(std::make_shared<bool>(true)) {}
  Lifetime(const Lifetime&) = delete;
  Lifetime& operator=(const Lifetime&) = delete;
  virtual ~Lifetime() { *alive = false; }
  bool IsAlive() const { return *alive; }
  const std::shared_ptr<bool>& AliveFlag() const { return alive; }

 protected:
  void MarkGone() { *alive = false; }

 private:
  std::shared_ptr<bool> alive;
};

template <typename T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* object) : ptr(object), alive(object ? object->AliveFlag() : nullptr) {}
  template <typename U>
  Handle(const Handle<U>& other) : ptr(other.Raw()), alive(other.Flag()) {}

  T* Get() const { return alive && *alive ? ptr : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Handle& other) const { return Get() == other.Get(); }
  void Reset() {
    ptr = nullptr;
    alive.reset();
  }

  T* Raw() const { return ptr; }
  const std::shared_ptr<bool>& Flag() const { return alive; }

 private:
  T* ptr = nullptr;
  std::shared_ptr<bool> alive;
};

}  // namespace kestrin
