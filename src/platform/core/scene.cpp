#include "platform/core/scene.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace gy {

Scene::Scene() = default;

Scene::~Scene() {
  // Set before the callbacks, so that isClosing() already reads true inside onDestroy.
  closing_ = true;
  // Components may reach facilities when they go (a collider removes its body), so every
  // component is told first, then the nodes go, then the facilities.
  for (auto& slot : slots_)
    for (auto& c : slot->components_)
      if (c->lived_) c->onDestroy();
  // Suspended routines may still refer to components, so their frames go before the nodes do.
  routines_.clear();
  slots_.clear();
  services_.clear();
}

void Scene::cameraOn(Camera& camera) {
  if (std::find(cameras_.begin(), cameras_.end(), &camera) == cameras_.end())
    cameras_.push_back(&camera);
}

void Scene::cameraOff(Camera& camera) {
  std::erase(cameras_, &camera);
}

void Scene::missingService(const char* name) {
  std::fprintf(stderr, "the scene has no facility of type %s; add it with addService first\n",
               name);
  std::abort();
}

// [SECTION] Nodes

Node& Scene::allocate() {
  Node* n;
  if (!free_.empty()) {
    n = free_.back();
    free_.pop_back();
  } else {
    // Growth of slots_ moves only the owning pointers; Node addresses stay fixed, which the raw
    // pointers in the other lists depend on.
    slots_.push_back(std::unique_ptr<Node>(new Node(*this)));
    n = slots_.back().get();
  }
  ++liveNodes_;
  return *n;
}

void Scene::attach(Node& node, Node* parent) {
  node.parent_ = parent;
  if (parent)
    parent->children_.push_back(&node);
  else if (node.template_)
    templates_.push_back(&node);
  else
    roots_.push_back(&node);
  // A node takes the template status of where it goes.
  const bool templ = parent ? parent->template_ : node.template_;
  // A plain node created under a template takes the flag here, along with its whole subtree; the
  // walk is skipped when nothing changes.
  if (templ != node.template_) node.walk([&](Node& n) { n.template_ = templ; });
  node.markMoved();
  node.refreshActive();
}

// The answer depends on parent_ and template_, so ask before changing either.
std::vector<Node*>& Scene::siblingsOf(const Node& node) {
  if (node.parent_) return node.parent_->children_;
  return node.template_ ? templates_ : roots_;
}

void Scene::detach(Node& node) {
  std::erase(siblingsOf(node), &node);
  node.parent_ = nullptr;
}

Node& Scene::createNode(std::string name, Node* parent) {
  Node& n = allocate();
  n.own_.name = std::move(name);
  attach(n, parent);
  return n;
}

Node& Scene::createTemplate(std::string name) {
  Node& n = allocate();
  n.own_.name = std::move(name);
  n.template_ = true;
  attach(n, nullptr);
  return n;
}

Node& Scene::cloneTree(const Node& model, Node* parent, CloneMap& map) {
  Node& n = allocate();
  map.made_.push_back(&n);
  map.copies_.emplace(&model, &n);
  n.own_ = model.own_;
  n.parent_ = parent;
  for (const auto& c : model.components_) {
    std::unique_ptr<Component> copy = c->clone();
    copy->node_ = &n;
    n.components_.push_back(std::move(copy));
  }
  for (const Node* child : model.children_)
    n.children_.push_back(&cloneTree(*child, &n, map));
  return n;
}

namespace {
// Points a reference into the copied subtree at the copy.
Value remap(const Value& v, const CloneMap& map) {
  if (auto r = v.as<NodeRef>()) {
    if (Node* to = map.copyOf(r->get())) return NodeRef(to);
  } else if (auto h = v.as<ComponentHandle>()) {
    Component* c = h->get();
    if (Node* to = c ? map.copyOf(&c->node()) : nullptr) {
      const auto& from = c->node().components();
      for (std::size_t i = 0; i < from.size(); ++i)
        if (from[i].get() == c) return ComponentHandle(to->components()[i].get());
    }
  } else if (auto list = v.as<ValueList>()) {
    ValueList out;
    out.reserve(list->size());
    for (const Value& e : *list)
      out.push_back(remap(e, map));
    return out;
  }
  return v;
}

}  // namespace

Node& Scene::instantiate(const Node& model, Node* parent, CloneMap* copies) {
  CloneMap own;
  CloneMap& map = copies ? *copies : own;
  map = {};
  Node& root = cloneTree(model, nullptr, map);
  root.template_ = false;
  for (Node* to : map.made_) {
    to->template_ = false;
    for (auto& c : to->components_)
      for (const FieldInfo* f : c->type().allFields())
        if (f->holdsReferences()) f->set(*c, remap(f->get(*c), map));
  }
  attach(root, parent);
  return root;
}

// A repeated call does nothing, nor does destroying a child after its parent, since the walk has
// marked it already.
void Scene::destroy(Node& node) {
  if (node.pendingDestroy_) return;
  node.walk([](Node& n) { n.pendingDestroy_ = true; });
  retired_.push_back(&node);
}

// Nodes are gathered before any callback runs, so callbacks cannot disturb the walk. `first` skips
// the nodes that earlier roots of the batch put in `dead`.
void Scene::retire(Node& root, std::vector<Node*>& dead) {
  const std::size_t first = dead.size();
  root.walk([&](Node& n) { dead.push_back(&n); });
  for (std::size_t i = first; i < dead.size(); ++i) {
    Node* n = dead[i];
    n->retiring_ = true;
    n->activeInHierarchy_ = false;
    for (auto& c : n->components_) {
      // An active, enabled component hears onDisable before onDestroy; one that never became live
      // hears neither.
      deactivated(*c);
      if (c->lived_) c->onDestroy();
      // Needed as well as the stop in deactivated(), which returns early on an inactive node and
      // runs before onDestroy.
      routines_.stopAll(*c);
    }
  }
}

void Scene::recycleRetired() {
  // A batch costs one pass over each list it touches, however many nodes it holds.
  while (!retired_.empty()) {
    std::vector<Node*> batch;
    batch.swap(retired_);
    std::vector<std::vector<Node*>*> lists;
    for (Node* n : batch) {
      n->retiring_ = true;
      lists.push_back(&siblingsOf(*n));
      n->parent_ = nullptr;
    }
    std::sort(lists.begin(), lists.end());
    lists.erase(std::unique(lists.begin(), lists.end()), lists.end());
    for (auto* list : lists)
      std::erase_if(*list, [](const Node* n) { return n->retiring_; });

    std::vector<Node*> dead;
    for (Node* n : batch)
      retire(*n, dead);
    auto dying = [](const Component* c) { return c->node().retiring_; };
    std::erase_if(updateList_, dying);
    std::erase_if(fixedUpdateList_, dying);
    for (LivedOfType& lived : livedByType_)
      std::erase_if(lived.components, dying);
    std::erase_if(startQueue_, dying);
    for (Node* n : dead) {
      n->resetForReuse();
      free_.push_back(n);
      --liveNodes_;
    }
  }
}

// [SECTION] Lifecycle

void Scene::makeLive() {
  if (live_) return;
  live_ = true;
  // A copy, because callbacks may add roots while the loop runs.
  const std::vector<Node*> roots(roots_.begin(), roots_.end());
  for (Node* r : roots)
    r->refreshActive();
}

void Scene::activated(Component& c) {
  if (c.onActiveNode_) return;
  c.onActiveNode_ = true;
  if (!c.lived_) {
    c.lived_ = true;
    if (c.type().updates) updateList_.push_back(&c);
    if (c.type().fixedUpdates) fixedUpdateList_.push_back(&c);
    const TypeInfo* type = &c.type();
    auto of = std::find_if(livedByType_.begin(), livedByType_.end(),
                           [type](const LivedOfType& l) { return l.type == type; });
    if (of == livedByType_.end()) of = livedByType_.insert(livedByType_.end(), {type, {}});
    of->components.push_back(&c);
    c.live();
  }
  if (c.enabled_) enabled(c);
}

void Scene::enabled(Component& c) {
  c.onEnable();
  // Switching a component off and on before its start leaves a single queue entry.
  if (!c.started_ && !c.startQueued_) {
    c.startQueued_ = true;
    startQueue_.push_back(&c);
  }
}

void Scene::deactivated(Component& c) {
  if (!c.onActiveNode_) return;
  c.onActiveNode_ = false;
  if (c.enabled_) c.onDisable();
  routines_.stopAll(c);
}

void Scene::runStarts() {
  // The size is read again each time, so components queued by a start() are started in this same
  // pass.
  for (std::size_t i = 0; i < startQueue_.size(); ++i) {
    Component* c = startQueue_[i];
    // Cleared before the test, so that a component skipped as inactive can be queued again when
    // next enabled.
    c->startQueued_ = false;
    if (c->started_ || !c->isActiveAndEnabled()) continue;
    c->started_ = true;
    c->start();
  }
  startQueue_.clear();
}

// [SECTION] The frame loop

void Scene::runFrame(float frameTime) {
  clock_.beginFrame(frameTime);
  runPhase(FramePhase::Input);    // the pointer's events for this frame are latched
  runPhase(FramePhase::Overlay);  // button presses and clicks, before anything moves

  while (clock_.takePhysicsStep()) {
    clock_.setInPhysicsStep(true);
    runFixedUpdates();
    runPhase(FramePhase::Physics);  // the world step, then its trigger and contact events
    clock_.setInPhysicsStep(false);
  }

  runStarts();  // components made active since the last frame, before their first update
  runUpdates();
  routines_.resumeDue();
  delayed_.fireDue();
  runPhase(FramePhase::Navigation);
  runPhase(FramePhase::Animation);
  runPhase(FramePhase::Audio);   // after everything that moved: the listener hears this frame
  runPhase(FramePhase::Commit);  // the store keeps what this frame wrote, delayed calls included
  // Last: anything that ran this frame may still have expected a destroyed node to exist.
  recycleRetired();
}

void Scene::runPhase(FramePhase phase) {
  if (Service* s = phases_[static_cast<std::size_t>(phase)]) s->run(*this);
}

void Scene::claimPhase(Service& service, const char* name) {
  // Facilities without a phase take no slot, so there may be several.
  if (service.phase() == FramePhase::None) return;
  Service*& slot = phases_[static_cast<std::size_t>(service.phase())];
  if (slot) {
    std::fprintf(stderr,
                 "the scene already has a facility for the frame phase of %s; a phase runs one "
                 "facility (declare a phase of its own for it in service.hpp)\n",
                 name);
    std::abort();
  }
  slot = &service;
}

// Only started components: a component made live in a physics step waits for its start. Whether
// it is active and enabled is read off the component itself (the activation the scene delivered
// follows its node's), so the pass over every live component touches no node.
void Scene::runFixedUpdates() {
  const std::size_t n = fixedUpdateList_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = fixedUpdateList_[i];
    if (c->started_ && c->enabled_ && c->onActiveNode_) c->fixedUpdate();
  }
}

void Scene::runUpdates() {
  const std::size_t n = updateList_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = updateList_[i];
    if (c->started_ && c->enabled_ && c->onActiveNode_) c->update();
  }
}

// [SECTION] Lookups

Node* Scene::findByName(std::string_view name) const {
  Node* found = nullptr;
  forEachNode([&](Node& n) {
    // The visit goes on after a match, so the test on found keeps the first one.
    if (!found && n.name() == name) found = &n;
  });
  return found;
}

Node* Scene::findTemplate(std::string_view name) const {
  for (Node* t : templates_)
    if (t->name() == name) return t;
  return nullptr;
}

Node* Scene::findPath(std::string_view path) const {
  // "car/wheel/rim" splits into the root "car" and the rest "wheel/rim"; without a slash the whole
  // path is the root's name.
  const std::size_t slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (Node* r : roots_)
    if (r->name() == head)
      return slash == std::string_view::npos ? r : r->find(path.substr(slash + 1));
  return nullptr;
}

}  // namespace gy
