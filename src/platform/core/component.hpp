#pragma once
// A behaviour attached to a node. The lifecycle, as the frame loop calls it:
//   constructor   the defaults
//   live()        once, the first time the node is active in the loaded scene, before any start
//   onEnable()    each time the node becomes active (right after live() the first time)
//   start()       once, before the component's first update; for a node first shown later, in
//                 the first frame it is active
//   update()      each frame;  fixedUpdate() each physics step (only once started)
//   onDisable()   each time the node becomes inactive; its timed routines are stopped
// Trigger and contact callbacks arrive after each physics step, for the node's colliders.

#include <memory>
#include <string_view>

#include "platform/core/reflect.hpp"
#include "platform/core/routine.hpp"

namespace gy {

class Node;
class Scene;
class Collider;

class Component {
 public:
  virtual ~Component() = default;
  Component& operator=(const Component&) = delete;

  static const TypeInfo& staticType();
  virtual const TypeInfo& type() const = 0;
  // A copy of this component with the same field values, not attached to any node.
  virtual std::unique_ptr<Component> clone() const = 0;

  Node& node() const { return *node_; }
  Scene& scene() const;
  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  // Enabled and on a node that is active in the hierarchy.
  bool isActiveAndEnabled() const;
  bool started() const { return started_; }

  // Timed routines and delayed calls of this component.
  void startRoutine(Routine routine);
  // Starts a routine by its reflected name; returns false when there is none of that name.
  bool startRoutine(std::string_view name);
  void stopAllRoutines();
  // Calls the reflected operation `name` on this component after `delay` seconds of game time.
  // A later call does not cancel an earlier one.
  void invoke(std::string_view name, float delay);
  // Calls a reflected operation now; false when there is none of that name.
  bool call(std::string_view name);

  virtual void live() {}
  virtual void onEnable() {}
  virtual void start() {}
  virtual void update() {}
  virtual void fixedUpdate() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}

  virtual void onTriggerEnter(Collider& /*other*/) {}
  virtual void onTriggerStay(Collider& /*other*/) {}
  virtual void onTriggerExit(Collider& /*other*/) {}
  virtual void onContactBegin(Collider& /*other*/) {}
  virtual void onContactEnd(Collider& /*other*/) {}

 protected:
  Component() = default;
  // Copies carry the field values only; the copy is not yet on a node, live or started.
  Component(const Component& other) : enabled_(other.enabled_) {}

 private:
  friend class Node;
  friend class Scene;
  Node* node_ = nullptr;
  bool enabled_ = true;
  bool lived_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool onActiveNode_ = false;  // activation callbacks delivered for the node's current state
};

}  // namespace gy

// Declares the reflection and cloning of a component class. Put it first in the class body and
// define `const gy::TypeInfo& T::staticType()` in the class's source file.
#define GY_COMPONENT(T)                                     \
 public:                                                    \
  static const ::gy::TypeInfo& staticType();                \
  const ::gy::TypeInfo& type() const override {             \
    return staticType();                                    \
  }                                                         \
  std::unique_ptr<::gy::Component> clone() const override { \
    return std::make_unique<T>(*this);                      \
  }

// For abstract component classes (a collider base, say): the table only, no cloning.
#define GY_ABSTRACT_COMPONENT(T) \
 public:                         \
  static const ::gy::TypeInfo& staticType();
