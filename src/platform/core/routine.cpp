/*
 * Owns suspended coroutines and resumes them once their frame or time has come. start takes over
 * the handle and runs the routine to its first wait; the awaiters record the wake condition in the
 * promise, which resumeDue later tests through due. Finished or stopped routines leave an empty
 * slot, and compact removes the slots only when no index is in use.
 */
#include "platform/core/routine.hpp"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "platform/core/clock.hpp"

namespace gy {

void Routine::promise_type::unhandled_exception() {
  // Routines are game logic on the frame thread; an exception escaping one is a bug.
  std::fprintf(stderr, "a timed routine threw an exception\n");
  std::terminate();
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (handle_) handle_.destroy();
    handle_ = o.handle_;
    // Emptied so that the frame has one owner and is not destroyed twice.
    o.handle_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
  auto& p = h.promise();
  p.wait = Routine::promise_type::Wait::Frame;
  // From frame 10 the routine wakes at frame 11, even if resumeDue is still to run in frame 10.
  p.wakeFrame = p.scheduler->clock().frameCount() + 1;
}

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
  auto& p = h.promise();
  p.wait = Routine::promise_type::Wait::Seconds;
  p.wakeTime = p.scheduler->clock().time() + static_cast<double>(duration);
}

RoutineScheduler::~RoutineScheduler() {
  clear();
}

void RoutineScheduler::clear() {
  for (auto& e : entries_)
    if (e.handle) e.handle.destroy();
  entries_.clear();
}

void RoutineScheduler::start(Component& owner, Routine routine) {
  Routine::Handle h = routine.release();
  if (!h) return;
  // Must precede the first resume, because the awaiters read the clock through this pointer.
  h.promise().scheduler = this;
  entries_.push_back(Entry{h, &owner});
  resume(entries_.size() - 1);
}

bool RoutineScheduler::resume(std::size_t index) {
  Routine::Handle h = entries_[index].handle;
  // While this is set, stopAll only marks the entry; destroying a coroutine that is executing
  // would be undefined, so the frame is destroyed below once control has returned.
  entries_[index].running = true;
  ++depth_;
  h.resume();
  --depth_;
  // The vector may have grown while the routine ran; index stays valid, references do not.
  Entry& e = entries_[index];
  e.running = false;
  if (h.done() || e.stopped) {
    h.destroy();
    e.handle = {};
    return false;
  }
  return true;
}

bool RoutineScheduler::due(const Entry& e) const {
  const auto& p = e.handle.promise();
  switch (p.wait) {
    case Routine::promise_type::Wait::Frame:
      return clock_.frameCount() >= p.wakeFrame;
    case Routine::promise_type::Wait::Seconds:
      // A hair of tolerance so that 6 frames of 1/60 s make 0.1 s.
      return clock_.time() + 1e-6 >= p.wakeTime;
    case Routine::promise_type::Wait::None:
      return true;
  }
  return true;
}

void RoutineScheduler::stopAll(const Component& owner) {
  for (auto& e : entries_) {
    if (!e.handle || e.owner != &owner) continue;
    e.stopped = true;
    if (!e.running) {
      e.handle.destroy();
      e.handle = {};
    }
  }
  // Inside a running routine, compacting would shift the index that resume still holds.
  if (depth_ == 0) compact();
}

void RoutineScheduler::resumeDue() {
  // Routines started during this phase have already run to their first wait.
  const std::size_t n = entries_.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (!entries_[i].handle || entries_[i].stopped || !due(entries_[i])) continue;
    resume(i);
  }
  compact();
}

void RoutineScheduler::compact() {
  std::erase_if(entries_, [](const Entry& e) { return !e.handle; });
}

// Emptied slots awaiting compact are left out; a routine stopped while running still counts until
// it returns.
std::size_t RoutineScheduler::count() const {
  return static_cast<std::size_t>(
      std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.handle; }));
}

}  // namespace gy
