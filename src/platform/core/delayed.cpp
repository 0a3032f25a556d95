/*
 * Keeps calls stamped with their due game time and runs those that have come due.
 */
#include "platform/core/delayed.hpp"

#include <algorithm>

#include "platform/core/clock.hpp"
#include "platform/core/component.hpp"

namespace gy {

void DelayedCalls::add(Component& target, std::function<void(Component&)> call, float delay) {
  calls_.push_back(
      Call{ComponentHandle(&target), std::move(call), clock_.time() + delay, nextSeq_++});
}

void DelayedCalls::fireDue() {
  const double now = clock_.time() + 1e-6;  // the same tolerance as timed routines
  // Taken out before any runs: a call may add to calls_, and what it adds waits for the next
  // fireDue().
  std::vector<Call> due;
  std::erase_if(calls_, [&](const Call& c) {
    if (c.due > now) return false;
    due.push_back(c);
    return true;
  });
  std::sort(due.begin(), due.end(), [](const Call& a, const Call& b) {
    return a.due != b.due ? a.due < b.due : a.seq < b.seq;
  });
  // Resolved at its turn, as an earlier call may have destroyed the target.
  for (const Call& c : due)
    if (Component* target = c.target.get()) c.call(*target);
}

}  // namespace gy
