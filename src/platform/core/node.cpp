#include "platform/core/node.hpp"

#include <algorithm>
#include <new>

#include "platform/core/math.hpp"
#include "platform/core/scene.hpp"

namespace gy {

NodeRef::NodeRef(Node* node) : node_(node), generation_(node ? node->generation_ : 0) {}

// The comparison reads the node itself, so a Node's memory must outlast the references to it; a
// changed generation_ makes older references give null.
Node* NodeRef::get() const {
  return node_ && node_->generation_ == generation_ ? node_ : nullptr;
}

ComponentHandle::ComponentHandle(Component* component)
    : node_(component ? NodeRef(&component->node()) : NodeRef()), component_(component) {}

Node::~Node() = default;

void Node::resetForReuse() {
  Scene& scene = *scene_;
  const std::uint32_t generation = generation_;
  const std::uint64_t version = transformVersion_;
  this->~Node();
  ::new (static_cast<void*>(this)) Node(scene);
  generation_ = generation + 1;
  transformVersion_ = version + 1;
}

// [SECTION] Active flag

void Node::setActive(bool active) {
  if (own_.activeSelf == active) return;
  own_.activeSelf = active;
  refreshActive();
}

bool Node::parentActive() const {
  return parent_ ? parent_->activeInHierarchy_ : scene_->isLive();
}

void Node::refreshActive() {
  // First settle the flags of the whole subtree, then run the callbacks, so that a component's
  // onEnable already sees its children active (and onDisable sees them inactive).
  std::vector<Node*> changed;
  walk([&](Node& n) {
    const bool now = !n.template_ && n.own_.activeSelf && n.parentActive();
    if (now == n.activeInHierarchy_) return false;
    n.activeInHierarchy_ = now;
    changed.push_back(&n);
    return true;
  });
  for (Node* n : changed) {
    const bool now = n->activeInHierarchy_;
    for (std::size_t i = 0; i < n->components_.size(); ++i) {
      // A callback may have flipped the node back; then the later transition does the work.
      if (n->activeInHierarchy_ != now) break;
      Component& c = *n->components_[i];
      if (now)
        scene_->activated(c);
      else
        scene_->deactivated(c);
    }
  }
}

// [SECTION] Transform

namespace {
// An axis scaled to zero has no inverse; it gives 0 instead of an infinity or NaN that would
// spread into local values.
glm::vec3 safeDivide(glm::vec3 v, glm::vec3 s) {
  auto d = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
  return {d(v.x, s.x), d(v.y, s.y), d(v.z, s.z)};
}
}  // namespace

void Node::markMoved() {
  // Relies on no clean node lying under a dirty one. Several moves between two reads raise the
  // version once.
  if (poseDirty_) return;
  poseDirty_ = true;
  ++transformVersion_;
  for (Node* c : children_)
    c->markMoved();
}

void Node::refreshPose() const {
  if (!poseDirty_) return;
  if (parent_) {
    parent_->refreshPose();
    const Node& p = *parent_;
    worldPosition_ = p.worldPosition_ + p.worldRotation_ * (p.worldScale_ * own_.localPosition);
    worldRotation_ = p.worldRotation_ * own_.localRotation;
    worldScale_ = p.worldScale_ * own_.localScale;
  } else {
    worldPosition_ = own_.localPosition;
    worldRotation_ = own_.localRotation;
    worldScale_ = own_.localScale;
  }
  poseDirty_ = false;
}

glm::vec3 Node::position() const {
  refreshPose();
  return worldPosition_;
}
glm::quat Node::rotation() const {
  refreshPose();
  return worldRotation_;
}
glm::vec3 Node::lossyScale() const {
  refreshPose();
  return worldScale_;
}

void Node::setPosition(glm::vec3 world) {
  own_.localPosition = parent_ ? parent_->inverseTransformPoint(world) : world;
  markMoved();
}

void Node::setRotation(glm::quat world) {
  own_.localRotation =
      glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * world : glm::normalize(world));
  markMoved();
}

glm::vec3 Node::forward() const {
  return forwardOf(rotation());
}
glm::vec3 Node::right() const {
  return rightOf(rotation());
}
glm::vec3 Node::up() const {
  return rotation() * kWorldUp;
}
glm::vec3 Node::eulerAngles() const {
  return quatToEuler(rotation());
}
glm::vec3 Node::localEulerAngles() const {
  return quatToEuler(own_.localRotation);
}
void Node::setEulerAngles(glm::vec3 degrees) {
  setRotation(eulerToQuat(degrees));
}
void Node::setLocalEulerAngles(glm::vec3 degrees) {
  own_.localRotation = eulerToQuat(degrees);
  markMoved();
}

void Node::rotateLocal(glm::vec3 axis, float degrees) {
  own_.localRotation = glm::normalize(own_.localRotation *
                                      glm::angleAxis(glm::radians(degrees), glm::normalize(axis)));
  markMoved();
}

glm::vec3 Node::transformPoint(glm::vec3 local) const {
  refreshPose();
  return worldPosition_ + worldRotation_ * (worldScale_ * local);
}

glm::vec3 Node::inverseTransformPoint(glm::vec3 world) const {
  refreshPose();
  return safeDivide(glm::inverse(worldRotation_) * (world - worldPosition_), worldScale_);
}

// [SECTION] Hierarchy

bool Node::isDescendantOf(const Node& ancestor) const {
  for (const Node* n = parent_; n; n = n->parent_)
    if (n == &ancestor) return true;
  return false;
}

bool Node::setParent(Node* parent, bool keepWorldPose) {
  if (parent == this || (parent && parent->isDescendantOf(*this))) return false;
  if (parent == parent_) return true;
  const glm::vec3 position = this->position();
  const glm::quat rotation = this->rotation();
  const glm::vec3 scale = lossyScale();
  scene_->detach(*this);
  scene_->attach(*this, parent);
  scene_->layoutChanged();
  if (keepWorldPose) {
    setPosition(position);
    setRotation(rotation);
    own_.localScale = parent ? safeDivide(scale, parent->lossyScale()) : scale;
    markMoved();
  }
  return true;
}

std::size_t Node::siblingIndex() const {
  const auto& list = scene_->siblingsOf(*this);
  return static_cast<std::size_t>(std::find(list.begin(), list.end(), this) - list.begin());
}

void Node::setSiblingIndex(std::size_t index) {
  auto& list = scene_->siblingsOf(*this);
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  list.erase(it);
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(std::min(index, list.size())), this);
  scene_->layoutChanged();
}

Node* Node::find(std::string_view path) const {
  const Node* n = this;
  while (!path.empty() && n) {
    const std::size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      n = n->parent_;
      continue;
    }
    const Node* next = nullptr;
    for (Node* c : n->children_)
      if (c->own_.name == part) {
        next = c;
        break;
      }
    n = next;
  }
  return const_cast<Node*>(n);
}

std::string Node::path() const {
  std::string p = own_.name;
  for (const Node* n = parent_; n; n = n->parent_)
    p = n->own_.name + "/" + p;
  return p;
}

// [SECTION] Components

Component& Node::addComponent(std::unique_ptr<Component> component) {
  Component& c = *component;
  // Set before activated(), so that the component already knows its node there. On an inactive
  // node, activation is left to refreshActive.
  c.node_ = this;
  components_.push_back(std::move(component));
  if (activeInHierarchy_) scene_->activated(c);
  return c;
}

namespace {
// The nodes from the root down to `n`.
std::vector<const Node*> lineOf(const Node& n) {
  std::vector<const Node*> line;
  for (const Node* p = &n; p; p = p->parent())
    line.push_back(p);
  std::reverse(line.begin(), line.end());
  return line;
}
}  // namespace

bool inHierarchyOrder(const Node& a, const Node& b) {
  if (&a == &b) return false;
  const std::vector<const Node*> la = lineOf(a), lb = lineOf(b);
  std::size_t i = 0;
  while (i < la.size() && i < lb.size() && la[i] == lb[i])
    ++i;
  if (i == la.size()) return true;  // a is above b
  if (i == lb.size()) return false;
  return la[i]->siblingIndex() < lb[i]->siblingIndex();
}

}  // namespace gy
