#pragma once
// Delayed calls: a call on a component after a delay in game seconds. A later call does not cancel
// an earlier one; calls of a destroyed node are dropped; calls of a hidden node still fire.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/handle.hpp"

namespace gy {

class Clock;

class DelayedCalls {
 public:
  explicit DelayedCalls(const Clock& clock) : clock_(clock) {}
  void add(Component& target, std::function<void(Component&)> call, float delay);
  // Fires, in order of due time (then of scheduling), every call due now.
  void fireDue();
  std::size_t pending() const { return calls_.size(); }

 private:
  struct Call {
    ComponentHandle target;
    std::function<void(Component&)> call;
    double due;
    std::uint64_t seq;
  };
  const Clock& clock_;
  std::vector<Call> calls_;
  std::uint64_t nextSeq_ = 0;
};

}  // namespace gy
