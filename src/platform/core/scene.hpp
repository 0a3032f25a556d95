#pragma once
// The scene owns every node, the engine's facilities and the frame loop. Nothing is freed by hand:
// destroy() retires a node at the end of the frame and its slot is recycled, so memory stays flat.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/core/clock.hpp"
#include "platform/core/delayed.hpp"
#include "platform/core/log.hpp"
#include "platform/core/node.hpp"
#include "platform/core/random.hpp"
#include "platform/core/reflect.hpp"
#include "platform/core/routine.hpp"
#include "platform/core/service.hpp"

namespace gy {

class Camera;

// Which node of a clone copies which node of its model.
class CloneMap {
 public:
  // The copy of a node of the model; nullptr for a node outside it.
  Node* copyOf(const Node* model) const {
    const auto it = copies_.find(model);
    return it == copies_.end() ? nullptr : it->second;
  }

 private:
  friend class Scene;
  std::vector<Node*> made_;  // the copies, in the order they were made
  std::unordered_map<const Node*, Node*> copies_;
};

class Scene {
 public:
  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // [SECTION] Nodes
  Node& createNode(std::string name, Node* parent = nullptr);
  // A model node outside the live scene; its children are created with createNode(name, it).
  Node& createTemplate(std::string name);
  // A deep copy of `model` (a template or any node) with its components and field values.
  // References inside the copied subtree point to the copies. The copy is live at once. With
  // `copies`, it also says which node copies which (for references set later, by path).
  Node& instantiate(const Node& model, Node* parent = nullptr, CloneMap* copies = nullptr);
  // Retires the node and its descendants at the end of the frame.
  void destroy(Node& node);

  // Makes the loaded scene live: live() then onEnable() for every component of every active node,
  // in hierarchy order. Nodes created later become live as they become active.
  void makeLive();
  bool isLive() const { return live_; }
  // True while the scene is being destroyed: components hear onDestroy, but nothing they would
  // tell other nodes (exit events, say) can reach anyone any more.
  bool isClosing() const { return closing_; }

  std::span<Node* const> roots() const { return roots_; }
  std::span<Node* const> templates() const { return templates_; }
  // Visits the live hierarchy depth-first in child order (templates excluded); see Node::walk.
  template <class F>
  void forEachNode(F&& visit) const {
    for (std::size_t i = 0; i < roots_.size(); ++i)
      roots_[i]->walk(visit);
  }
  // The first node of that name in hierarchy order, or nullptr.
  Node* findByName(std::string_view name) const;
  Node* findTemplate(std::string_view name) const;
  // "root/child/grandchild".
  Node* findPath(std::string_view path) const;
  template <class T>
  T* findComponent() const {
    for (Node* r : roots_)
      if (auto* t = r->getComponentInChildren<T>(true)) return t;
    return nullptr;
  }
  // Visits every component of type T (or of a type derived from it) that has gone live, hidden
  // or not, until its node is recycled: in the order they went live, type by type. What the
  // game watches every frame (its cars) is found without walking the scene.
  template <class T, class F>
  void forEachLived(F&& visit) const {
    for (const LivedOfType& lived : livedByType_)
      if (lived.type->derivesFrom(T::staticType()))
        for (Component* c : lived.components)
          visit(*static_cast<T*>(c));
  }
  std::size_t nodeCount() const { return liveNodes_; }
  // Changes whenever the set of colliders, bodies and agents in play may have changed: one of
  // them switched on or off (also by its node shown, hidden or destroyed), or a node moved to
  // another parent or place among its siblings. Poses are not counted: a node's
  // transformVersion tells those. What is worked out from the colliders in play (the
  // navigation's obstacles) is kept while it stays.
  std::uint64_t layoutVersion() const { return layoutVersion_; }
  void layoutChanged() { ++layoutVersion_; }
  // The cameras switched on (enabled, on an active node), in the order they were switched on.
  std::span<Camera* const> cameras() const { return cameras_; }
  std::size_t slotCount() const { return slots_.size(); }

  // [SECTION] The frame loop
  // One frame, its phases in this order (each named in the loop, scene.cpp):
  //   input latched; the overlay (button clicks); the physics steps due, each of them the fixed
  //   updates then the world step with its trigger and contact events; starts; updates;
  //   routines; delayed calls; navigation; animation; audio; the store's commit; recycling of the
  //   nodes destroyed this frame.
  void runFrame(float frameTime);

  // The component classes this scene's files may name (see TypeRegistry).
  TypeRegistry& types() { return types_; }
  const TypeRegistry& types() const { return types_; }

  Clock& clock() { return clock_; }
  const Clock& clock() const { return clock_; }
  Log& log() { return log_; }
  Random& random() { return random_; }
  RoutineScheduler& routines() { return routines_; }
  DelayedCalls& delayedCalls() { return delayed_; }

  // [SECTION] Facilities, one of each type
  // addService<Input>() or, to plug an implementation in under its interface,
  // addService<AdsSdk, NullAdsSdk>(); lookups use the first type. A facility that runs in a phase
  // of the frame takes that phase for itself: a second one for the same phase is a programming
  // error (the frame would then depend on the order they were added in).
  template <class S, class Impl = S, class... Args>
  Impl& addService(Args&&... args) {
    auto s = std::make_unique<Impl>(std::forward<Args>(args)...);
    Impl& ref = *s;
    claimPhase(ref, typeid(Impl).name());
    services_.push_back({&serviceKey<S>, std::move(s)});
    return ref;
  }
  template <class S>
  S* findService() const {
    for (const auto& e : services_)
      if (e.key == &serviceKey<S>) return static_cast<S*>(e.service.get());
    return nullptr;
  }
  template <class S>
  S& service() const {
    S* s = findService<S>();
    if (!s) missingService(typeid(S).name());
    return *s;
  }

 private:
  friend class Node;
  friend class Component;
  friend class Camera;
  void cameraOn(Camera& camera);
  void cameraOff(Camera& camera);
  template <class S>
  static constexpr char serviceKey = 0;
  [[noreturn]] static void missingService(const char* name);
  void claimPhase(Service& service, const char* name);
  // The facility of a phase does its work, if the scene has one.
  void runPhase(FramePhase phase);
  void runFixedUpdates();
  void runUpdates();

  Node& allocate();
  // The list a node sits in: its parent's children, the templates or the live roots.
  std::vector<Node*>& siblingsOf(const Node& node);
  void attach(Node& node, Node* parent);
  void detach(Node& node);
  Node& cloneTree(const Node& model, Node* parent, CloneMap& map);
  // Lifecycle transitions, called by Node when activeInHierarchy changes.
  void activated(Component& c);
  // An enabled component on an active node: onEnable, and its start queued if it has none yet.
  void enabled(Component& c);
  void deactivated(Component& c);
  void runStarts();
  // Tells the components of a destroyed subtree they go, and appends its nodes to `dead`.
  void retire(Node& root, std::vector<Node*>& dead);
  void recycleRetired();

  struct LivedOfType {
    const TypeInfo* type;
    std::vector<Component*> components;
  };
  struct ServiceEntry {
    const char* key;
    std::unique_ptr<Service> service;
  };

  TypeRegistry types_;
  Clock clock_;
  Log log_;
  Random random_;
  RoutineScheduler routines_{clock_};
  DelayedCalls delayed_{clock_};
  std::vector<ServiceEntry> services_;
  std::array<Service*, kFramePhaseCount> phases_{};

  std::vector<std::unique_ptr<Node>> slots_;
  std::vector<Node*> free_;
  std::vector<Node*> roots_;
  std::vector<Node*> templates_;
  std::vector<Node*> retired_;
  std::size_t liveNodes_ = 0;
  // The components that have been made live, in order: those whose types have an update, those
  // with a fixed update, and all of them by type. Those of recycled nodes leave in one pass per
  // batch.
  std::vector<Component*> updateList_;
  std::vector<Component*> fixedUpdateList_;
  std::vector<LivedOfType> livedByType_;
  std::vector<Component*> startQueue_;
  std::vector<Camera*> cameras_;
  std::uint64_t layoutVersion_ = 0;
  bool live_ = false;
  bool closing_ = false;
};

}  // namespace gy
