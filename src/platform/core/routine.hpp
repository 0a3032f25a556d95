#pragma once
// Timed routines: C++20 coroutines owned by one component.
//
//   gy::Routine towcar::unload() {
//     while (count > 0) { puton(); co_await gy::seconds(0.1f); }
//     one = false;
//   }
//
// A routine runs at once up to its first wait when it is started, then resumes in the frame's
// routine phase (after the updates) once its wait is over. Stopping a routine from inside itself
// takes effect at its next suspension: the code up to there still runs, and no coroutine frame is
// destroyed while it executes.

#ifdef __EMSCRIPTEN__
#include "platform/compat/coroutine.hpp"  // emscripten's libc++ has only <experimental/coroutine>
#else
#include <coroutine>
#endif
#include <cstdint>
#include <string_view>
#include <vector>

namespace gy {

class Component;
class Clock;
class RoutineScheduler;

class Routine {
 public:
  struct promise_type {
    enum class Wait : std::uint8_t { None, Frame, Seconds };
    RoutineScheduler* scheduler = nullptr;
    Wait wait = Wait::None;
    std::uint64_t wakeFrame = 0;
    double wakeTime = 0.0;

    Routine get_return_object() { return Routine{Handle::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  // Hands the coroutine over to the scheduler.
  Handle release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  Handle handle_;
};

// `co_await nextFrame();` resumes in the next frame's routine phase.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};
inline NextFrame nextFrame() {
  return {};
}

// `co_await seconds(s);` resumes in the first routine phase at least `s` seconds of game time on.
struct WaitSeconds {
  float duration;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};
inline WaitSeconds seconds(float s) {
  return {s};
}

class RoutineScheduler {
 public:
  explicit RoutineScheduler(const Clock& clock) : clock_(clock) {}
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // Runs the routine up to its first wait and keeps it if it did not finish.
  void start(Component& owner, Routine routine);
  // Stops every routine of one component; a running one ends at its next suspension.
  void stopAll(const Component& owner);
  // Resumes every routine whose wait is over (the frame's routine phase).
  void resumeDue();

  // Destroys every routine (the scene going away).
  void clear();

  std::size_t count() const;
  const Clock& clock() const { return clock_; }

 private:
  struct Entry {
    Routine::Handle handle;
    const Component* owner;
    bool stopped = false;
    bool running = false;
  };
  bool due(const Entry& e) const;
  // Resumes entry `index`; returns false once it is finished or stopped (and destroyed).
  bool resume(std::size_t index);
  void compact();

  const Clock& clock_;
  std::vector<Entry> entries_;
  int depth_ = 0;  // nesting of resumes: a routine may start another from inside itself
};

}  // namespace gy
