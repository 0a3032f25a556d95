#pragma once
// The physics world's record behind a body or collider component. Components hold it through a
// SlotPtr, which a copy (a clone of the node) does not carry over: a copy gets its own record when
// it becomes active.

#include <cstdint>

namespace gy::physics_detail {

struct BodySlot;
struct ColliderSlot;

template <class T>
class SlotPtr {
 public:
  SlotPtr() = default;
  SlotPtr(const SlotPtr&) {}
  SlotPtr& operator=(const SlotPtr&) { return *this; }
  SlotPtr& operator=(T* p) {
    p_ = p;
    return *this;
  }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  T* p_ = nullptr;
};

// A number the physics keeps on a component and that a copy does not carry over: a collider's
// place in the order of creation (given when it is first switched on and kept for good), and the
// like.
struct Ordinal {
  std::uint64_t value = 0;
  Ordinal() = default;
  Ordinal(const Ordinal&) {}
  Ordinal& operator=(const Ordinal&) { return *this; }
};

}  // namespace gy::physics_detail
