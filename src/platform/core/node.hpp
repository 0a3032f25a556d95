#pragma once
// A node of the scene: name, tag, active flag, transform, parent, ordered children and
// components. Nodes are created and destroyed by their scene only; everything else holds
// NodeRef handles.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/component.hpp"
#include "platform/core/handle.hpp"

namespace gy {

class Scene;

class Node {
 public:
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;
  ~Node();

  Scene& scene() const { return *scene_; }
  NodeRef handle() { return NodeRef(this); }
  std::uint32_t generation() const { return generation_; }

  const std::string& name() const { return own_.name; }
  void setName(std::string name) { own_.name = std::move(name); }
  const std::string& tag() const { return own_.tag; }
  void setTag(std::string tag) { own_.tag = std::move(tag); }
  bool compareTag(std::string_view tag) const { return own_.tag == tag; }

  // Shown or hidden. Active in the hierarchy: shown, and every ancestor shown, in the live scene.
  bool activeSelf() const { return own_.activeSelf; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool active);
  // A template: a model node outside the live scene, never updated, cloned by the game.
  bool isTemplate() const { return template_; }

  // [SECTION] Transform
  // World poses are cached: a change of a local pose or of the parent marks the node and its
  // subtree dirty, and the next read recomputes them from the nearest clean ancestor down.
  glm::vec3 localPosition() const { return own_.localPosition; }
  glm::quat localRotation() const { return own_.localRotation; }
  glm::vec3 localScale() const { return own_.localScale; }
  void setLocalPosition(glm::vec3 p) {
    own_.localPosition = p;
    markMoved();
  }
  void setLocalRotation(glm::quat q) {
    own_.localRotation = glm::normalize(q);
    markMoved();
  }
  void setLocalScale(glm::vec3 s) {
    own_.localScale = s;
    markMoved();
  }
  // Changes whenever the world pose may have changed (the node or an ancestor moved, turned,
  // scaled or was re-parented) since the version was last read: equal versions, same pose.
  std::uint64_t transformVersion() const {
    refreshPose();
    return transformVersion_;
  }
  glm::vec3 position() const;
  glm::quat rotation() const;
  glm::vec3 lossyScale() const;
  void setPosition(glm::vec3 world);
  void setRotation(glm::quat world);
  glm::vec3 forward() const;
  glm::vec3 right() const;
  glm::vec3 up() const;
  // World and local Euler angles in degrees (see math.hpp for the order).
  glm::vec3 eulerAngles() const;
  glm::vec3 localEulerAngles() const;
  void setEulerAngles(glm::vec3 degrees);
  void setLocalEulerAngles(glm::vec3 degrees);
  // Turns the node about one of its own axes (`axis` in local space) by `degrees`.
  void rotateLocal(glm::vec3 axis, float degrees);
  // World point of a local point, and back.
  glm::vec3 transformPoint(glm::vec3 local) const;
  glm::vec3 inverseTransformPoint(glm::vec3 world) const;

  // [SECTION] Hierarchy
  Node* parent() const { return parent_; }
  // Re-parents the node; with keepWorldPose the world position, rotation and scale stay.
  // A null parent makes the node a root. Re-parenting under a descendant is refused.
  bool setParent(Node* parent, bool keepWorldPose = true);
  std::span<Node* const> children() const { return children_; }
  std::size_t childCount() const { return children_.size(); }
  Node* child(std::size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
  std::size_t siblingIndex() const;
  void setSiblingIndex(std::size_t index);
  bool isDescendantOf(const Node& ancestor) const;
  // Visits this node and then its descendants, depth-first in child order, without recursion (a
  // deep hierarchy cannot overflow the stack). `visit(Node&)` may return false to skip the
  // children of the node it was given. Do not add or remove nodes of the subtree while walking.
  template <class F>
  void walk(F&& visit) const {
    std::vector<Node*> stack{const_cast<Node*>(this)};
    while (!stack.empty()) {
      Node* n = stack.back();
      stack.pop_back();
      if constexpr (std::is_same_v<decltype(visit(*n)), bool>) {
        if (!visit(*n)) continue;
      } else {
        visit(*n);
      }
      stack.insert(stack.end(), n->children_.rbegin(), n->children_.rend());
    }
  }
  // Finds a node by a path of names relative to this one, "arm/hand/finger": "." is the node
  // itself and ".." its parent ("../door/handle"); nullptr where a step leads nowhere.
  Node* find(std::string_view path) const;
  // The slash-joined names from the root down to this node, for messages.
  std::string path() const;

  // [SECTION] Components
  template <class T, class... Args>
  T& addComponent(Args&&... args) {
    return static_cast<T&>(addComponent(std::make_unique<T>(std::forward<Args>(args)...)));
  }
  Component& addComponent(std::unique_ptr<Component> component);
  std::span<const std::unique_ptr<Component>> components() const { return components_; }

  template <class T>
  T* getComponent() const {
    for (const auto& c : components_)
      if (auto* t = c->as<T>()) return t;
    return nullptr;
  }
  // This node first, then its descendants depth-first; inactive nodes only when asked.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    T* found = nullptr;
    walk([&](Node& n) {
      if (found || (!includeInactive && !n.activeInHierarchy_ && !n.template_)) return false;
      found = n.getComponent<T>();
      return !found;
    });
    return found;
  }
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    collect<T>(out, includeInactive);
    return out;
  }
  // This node first, then its ancestors.
  template <class T>
  T* getComponentInParent() const {
    for (const Node* n = this; n; n = n->parent_)
      if (auto* t = n->getComponent<T>()) return t;
    return nullptr;
  }

 private:
  friend class Scene;
  friend class NodeRef;
  explicit Node(Scene& scene) : scene_(&scene) {}

  template <class T>
  void collect(std::vector<T*>& out, bool includeInactive) const {
    walk([&](Node& n) {
      if (!includeInactive && !n.activeInHierarchy_ && !n.template_) return false;
      for (const auto& c : n.components_)
        if (auto* t = c->as<T>()) out.push_back(t);
      return true;
    });
  }
  // Recomputes activeInHierarchy below and including this node, calling the lifecycle.
  void refreshActive();
  bool parentActive() const;
  // The world pose of this node changed: dirty marks down the subtree, a new version for each
  // node that was clean. A dirty node's subtree is dirty already, so the walk stops there.
  void markMoved();
  void refreshPose() const;
  // Makes the node a new one in the same slot, for the scene to hand out again: every member
  // back to its default, but a newer generation (every handle to the old node goes stale) and a
  // newer transform version (no cache keyed by the slot takes the new node's pose for the old).
  void resetForReuse();

  Scene* scene_;
  std::uint32_t generation_ = 1;
  // What the node is in itself: what a clone copies from its model.
  struct Own {
    std::string name;
    std::string tag = "Untagged";
    bool activeSelf = true;
    glm::vec3 localPosition{0.0f};
    glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale{1.0f};
  };
  Own own_;
  bool activeInHierarchy_ = false;
  bool template_ = false;
  bool pendingDestroy_ = false;
  bool retiring_ = false;  // in the batch that the scene is recycling now
  // The cached world pose; clean only under clean ancestors.
  mutable bool poseDirty_ = true;
  mutable glm::vec3 worldPosition_{0.0f};
  mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  mutable glm::vec3 worldScale_{1.0f};
  std::uint64_t transformVersion_ = 0;
  Node* parent_ = nullptr;
  std::vector<Node*> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

// Whether `a` comes before `b` in the hierarchy order of their scene (its roots in order, each
// depth-first in child order): a node comes before its descendants. False for the same node.
bool inHierarchyOrder(const Node& a, const Node& b);

// Shows or hides the referenced node; a reference whose node is gone does nothing.
inline void setActive(NodeRef node, bool on) {
  if (Node* n = node.get()) n->setActive(on);
}

}  // namespace gy
