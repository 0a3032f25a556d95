#pragma once
// Handles from components to nodes and components. A handle holds the node's generation: when
// the node is destroyed (and its slot recycled) the handle goes stale and resolves to nullptr,
// never to a dangling object. Node objects live as long as their scene, so the check is safe.

#include <cstdint>

namespace gy {

class Node;
class Component;

class NodeRef {
 public:
  NodeRef() = default;
  NodeRef(Node* node);  // NOLINT: a node converts to its handle
  Node* get() const;
  explicit operator bool() const { return get() != nullptr; }
  Node* operator->() const { return get(); }
  bool operator==(const NodeRef& o) const {
    return node_ == o.node_ && generation_ == o.generation_;
  }
  // True when the handle was never set (as opposed to gone stale).
  bool empty() const { return node_ == nullptr; }

 private:
  Node* node_ = nullptr;
  std::uint32_t generation_ = 0;
};

// A component of any type together with the handle of its node.
class ComponentHandle {
 public:
  ComponentHandle() = default;
  ComponentHandle(Component* component);  // NOLINT
  Component* get() const { return node_ ? component_ : nullptr; }
  NodeRef node() const { return node_; }
  bool operator==(const ComponentHandle& o) const = default;
  bool empty() const { return node_.empty(); }

 private:
  NodeRef node_;
  Component* component_ = nullptr;
};

// A typed component handle, the form component fields use: `Ref<cameramovement> cam;`.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(T* component) : handle_(component) {}  // NOLINT
  T* get() const { return static_cast<T*>(handle_.get()); }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  const ComponentHandle& handle() const { return handle_; }
  bool operator==(const Ref& o) const = default;

 private:
  ComponentHandle handle_;
};

}  // namespace gy
