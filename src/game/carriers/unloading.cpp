#include "game/carriers/unloading.hpp"

#include "game/production/rollers.hpp"
#include "platform/core/scene.hpp"

namespace gy::unloading {

namespace {

template <class R, NodeRef R::*Anchor, int R::*Counter>
RollerStock stockOf(Node& zone) {
  R* r = zone.getComponentInParent<R>();
  if (!r) return {};
  return {&r->node(), &r->rollon, &r->numheight, &(r->*Counter), (r->*Anchor).get(), r->height};
}

}  // namespace

const RollerKind kRollers[kKindCount] = {
    {"chassisroller",
     &stockOf<chassisroller, &chassisroller::chassis, &chassisroller::chassisadded>,
     glm::vec3{0.0f, -90.0f, 0.0f}},
    {"tiresroller", &stockOf<tiresroller, &tiresroller::tires, &tiresroller::tiresadded>,
     std::nullopt},
    {"enginesroller",
     &stockOf<enginesroller, &enginesroller::engines, &enginesroller::enginesadded>,
     glm::vec3{-90.0f, -90.0f, 90.0f}},
    {"carbodyroller",
     &stockOf<carbodyroller, &carbodyroller::carbody, &carbodyroller::carbodyadded>,
     glm::vec3{0.0f, 0.0f, 0.0f}},
};

std::optional<Kind> kindOfZone(const Node& zone) {
  for (std::size_t k = 0; k < kKindCount; ++k)
    if (zone.compareTag(kRollers[k].tag)) return static_cast<Kind>(k);
  return std::nullopt;
}

std::vector<NodeRef> ownChildren(const Node& carrier) {
  std::vector<NodeRef> own;
  for (Node* c : carrier.children())
    own.push_back(c->handle());
  return own;
}

Node* topItem(const Node& carrier, const std::vector<NodeRef>& own) {
  if (carrier.childCount() == 0) return nullptr;
  Node* top = carrier.child(carrier.childCount() - 1);
  for (const NodeRef& mine : own)
    if (mine.get() == top) return nullptr;
  return top;
}

void warn(const Component& carrier, const std::string& what) {
  carrier.scene().log().write(std::string(carrier.type().name) + " " + carrier.node().path() + " " +
                              what);
}

}  // namespace gy::unloading
