#pragma once
// Staged routines: C++20 coroutines owned by a component. A routine runs at once up to its
// first wait, then resumes at the point of the frame its wait names.
//
//   Routine Blink() { while (true) { Show(); co_await Seconds(0.5); Hide(); co_await NextFrame(); } }
//   RoutineHandle h = StartRoutine(Blink());
//
// Stopping marks the routine; a routine stopped from inside itself is reclaimed once it
// suspends, so a running coroutine frame is never destroyed.
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>

namespace kestrin {

class Component;

struct RoutineState {
  enum class Wait { Start, NextFrame, EndOfFrame, Seconds, Until, Done };
  std::coroutine_handle<> handle;
  Component* owner = nullptr;
  std::shared_ptr<bool> ownerAlive;
  Wait wait = Wait::Start;
  long long readyFrame = 0;
  double wakeTime = 0;
  std::function<bool()> predicate;
  bool stopped = false;
  bool running = false;
  bool finished = false;
  std::exception_ptr exception;
};

class Routine {
 public:
  struct promise_type {
    std::shared_ptr<RoutineState> state = std::make_shared<RoutineState>();
    Routine get_return_object() {
      state->handle = std::coroutine_handle<promise_type>::from_promise(*this);
      return Routine(state);
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { state->exception = std::current_exception(); }
  };

  explicit Routine(std::shared_ptr<RoutineState> s) : state(std::move(s)) {}
  Routine(Routine&&) = default;
  Routine& operator=(Routine&&) = default;
  // A routine that was never started is reclaimed with its last owner.
  ~Routine();

  std::shared_ptr<RoutineState> Release() { return std::move(state); }

 private:
  std::shared_ptr<RoutineState> state;
};

class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::weak_ptr<RoutineState> s) : state(std::move(s)) {}
  // Still waiting or running: not finished and not stopped.
  bool IsRunning() const;
  void Stop() const;
  explicit operator bool() const { return !state.expired(); }

 private:
  std::weak_ptr<RoutineState> state;
};

namespace detail {
template <typename Setup>
struct WaitAwaiter {
  Setup setup;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h) { setup(*h.promise().state); }
  void await_resume() const noexcept {}
};
template <typename Setup>
WaitAwaiter<Setup> MakeWait(Setup s) {
  return WaitAwaiter<Setup>{std::move(s)};
}
}  // namespace detail

// Resume on the next frame, after the per-frame step.
inline auto NextFrame() {
  return detail::MakeWait([](RoutineState& s) { s.wait = RoutineState::Wait::NextFrame; });
}
// Resume at the end of this frame, after rendering.
inline auto EndOfFrame() {
  return detail::MakeWait([](RoutineState& s) { s.wait = RoutineState::Wait::EndOfFrame; });
}
// Resume once `seconds` of game time have passed.
auto Seconds(double seconds) -> decltype(detail::MakeWait(std::function<void(RoutineState&)>{}));
// Resume on the first frame at which `predicate` holds.
auto Until(std::function<bool()> predicate) -> decltype(detail::MakeWait(std::function<void(RoutineState&)>{}));
// Resume once another routine has finished or been stopped.
auto WaitFor(RoutineHandle other) -> decltype(detail::MakeWait(std::function<void(RoutineState&)>{}));

}  // namespace kestrin
