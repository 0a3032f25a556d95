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

#include <functional>
#include <memory>
#include <string_view>
#include <type_traits>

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

  // The one type test: this component's class is `type` or derives from it.
  bool is(const TypeInfo& t) const { return type().derivesFrom(t); }
  template <class T>
  T* as() {
    return is(T::staticType()) ? static_cast<T*>(this) : nullptr;
  }
  template <class T>
  const T* as() const {
    return is(T::staticType()) ? static_cast<const T*>(this) : nullptr;
  }

  // [SECTION] Timed routines and delayed calls
  // Game code names its own member functions, so a misspelt name does not compile:
  //   startRoutine(unload());                 a routine of this component
  //   invoke(&cameramovement::matoff, 4.0f);  a call after 4 s of game time
  // A later delayed call does not cancel an earlier one. A hidden node starts no routine.
  void startRoutine(Routine routine);
  template <class T>
  void invoke(void (T::*op)(), float delay) {
    static_assert(std::is_base_of_v<Component, T>);
    invokeLater([op](Component& c) { (static_cast<T&>(c).*op)(); }, delay);
  }
  void stopAllRoutines();
  // By reflected name, for what scene files and scripts bind: starts the routine or calls the
  // operation `name` now; false when the class has none of that name.
  bool call(std::string_view name);
  // By reflected name, later; an unknown name is logged to the scene's log and nothing is queued.
  void invoke(std::string_view name, float delay);
  // Starts the routine `name`; false when there is no routine of that name.
  bool startRoutine(std::string_view name);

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
  void invokeLater(std::function<void(Component&)> call, float delay);

  Node* node_ = nullptr;
  bool enabled_ = true;
  bool lived_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool onActiveNode_ = false;  // activation callbacks delivered for the node's current state
};

}  // namespace gy

// Declares a component class: its reflection table and its copy. Put it first in the class body,
// naming the class and its direct base, and list the fields and operations in `describe`, defined
// in the class's source file:
//
//   class towcar : public gy::Component {
//     GY_COMPONENT(towcar, gy::Component)
//    public:
//     float speed = 5.0f;
//     void puton();
//   };
//
//   void towcar::describe(gy::TypeBuilder<towcar>& t) {
//     t.field("speed", &towcar::speed).op("puton", &towcar::puton);
//   }
//
// Register the class with its folder's register function (see TypeRegistry).
#define GY_COMPONENT(T, Base)                               \
  GY_COMPONENT_TABLE(T, Base)                               \
  std::unique_ptr<::gy::Component> clone() const override { \
    return std::make_unique<T>(*this);                      \
  }                                                         \
                                                            \
 private:                                                   \
  friend class ::gy::TypeBuilder<T>;                        \
  static void describe(::gy::TypeBuilder<T>& type);         \
                                                            \
 public:

// For abstract component classes (a collider base, say): the table only, no copy.
#define GY_ABSTRACT_COMPONENT(T, Base)              \
  GY_COMPONENT_TABLE(T, Base)                       \
                                                    \
 private:                                           \
  friend class ::gy::TypeBuilder<T>;                \
  static void describe(::gy::TypeBuilder<T>& type); \
                                                    \
 public:

#define GY_COMPONENT_TABLE(T, Base)                                     \
 public:                                                                \
  using Super = Base;                                                   \
  static const ::gy::TypeInfo& staticType() {                           \
    static const ::gy::TypeInfo info = ::gy::TypeBuilder<T>::build(#T); \
    return info;                                                        \
  }                                                                     \
  const ::gy::TypeInfo& type() const override {                         \
    return staticType();                                                \
  }
